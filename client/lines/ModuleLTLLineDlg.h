// CModuleLTLLineDlg: module 3 of the main window, the directory of
// less-than-truckload lines (零担专线): departure and arrival areas, a search
// text, and the matching lines one page at a time as a grid of cards.
//
// Every page shown is one "social/firms/search" on a worker thread of its
// own. StartSearch (UI thread) copies the search into a job numbered by
// m_nSearchSeq; the workers take turns on one request lock, and one whose
// search is no longer the newest when its turn comes sends nothing. The
// result travels as a LineSearchResultInfo in WM_LTL_LIST_READY (wParam the
// search number); OnLineListReady applies only the newest. The line list and
// the cards are touched on the UI thread only. While a search runs its cards
// are taken down but the lines kept: a search that fails shows them again,
// with the page and the search (areas and text) they belong to, and says so
// in a box; before any search has been shown, a failed one can be sent again
// as it stands.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "client/lines/LTLLineInfo.h"
#include "mfc/SyncObjects.h"
#include "ui/KVButton.h"

#include <atomic>
#include <memory>

class CLTLLineCardDlg;
class CSelectAreaDlg;

// A finished line search, owned by the message that carries it: the lines,
// or the code of its failure (nResult not 0: an HTTP status or HttpSend's
// code, -99 the reply "null", -1 a reply that could not be read).
struct LineSearchResultInfo
{
    int nResult = 0;
    CList<LTLLineInfo> lines;
    int nTotal = 0;
};

class CModuleLTLLineDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleLTLLineDlg)

public:
    CModuleLTLLineDlg();
    ~CModuleLTLLineDlg() override;

    void LayoutControls() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    struct LineEntry
    {
        LTLLineInfo line;
        CLTLLineCardDlg* pCard = nullptr; // owned while it shows the line
    };

    CList<LineEntry> m_lineList;
    int m_nFromArea = 120000;
    int m_nToArea = 120000;
    CCriticalSection m_csCards;
    int m_nPage = 0;
    int m_nShownPage = 0; // the page of the lines in m_lineList
    int m_nPageCount = 0;
    int m_nCardCols = 0;
    int m_nCardRows = 0;
    int m_nTotal = 0;
    int m_nCardWidth = 252;
    int m_nCardHeight = 143;
    int m_nCardGapX = 14;
    int m_nCardGapY = 18;
    CString m_strSearchText;
    CString m_strSearchHint;
    int m_bWheelBusy = 0;
    CSelectAreaDlg* m_pAreaPicker = nullptr; // owned
    int m_nSearchSeq = 0;
    // The search whose lines are on screen, noted when it is shown.
    int m_bSearchShown = 0;
    int m_bRetrySearch = 0; // the inputs' search failed with none shown before: sent again as it stands
    int m_nShownFromArea = 0;
    int m_nShownToArea = 0;
    CString m_strShownSearchText;

    CKVButton m_btnFromArea, m_btnFromArrow, m_btnToArea, m_btnToArrow, m_btnSearch, m_btnRelease,
        m_btnFirst, m_btnPrev, m_btnNext;
    CEdit m_editSearch;
    CFont m_fontSlogan; // made once, for every paint

    void StartSearch();
    void ShowLineCards();
    void ClearLineCards(bool bEmptyList);
    void LoadAreaSettings();
    void NoteShownSearch();
    void RestoreShownSearch();
    void SaveAreaSettings();

    afx_msg void OnFirstPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNextPage();
    afx_msg void OnReleaseOrder();
    afx_msg void OnFromAreaButton();
    afx_msg void OnToAreaButton();
    afx_msg void OnSearch();
    afx_msg LRESULT OnLineListReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);

    // What the worker needs; it reads nothing of the page.
    struct SearchJobInfo
    {
        HWND hPage = nullptr;
        HWND hMainWnd = nullptr; // loading pop-up; null: none shown
        int nSeq = 0;
        int nPage = 0;
        int nPageSize = 0;
        int nFromArea = 0;
        int nToArea = 0;
        CString strSearchText;
        std::shared_ptr<std::atomic<int>> pNewestSeq;
    };
    static UINT __cdecl SearchThreadProc(LPVOID pParam);
    static void RunSearch(const SearchJobInfo& job);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    void EnablePageButton(CKVButton& button, bool bEnable);
    void OpenPicker(int nSelector);
    void FillLocalSample();

    std::shared_ptr<std::atomic<int>> m_pNewestSeq;
};
