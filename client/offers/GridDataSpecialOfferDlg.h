// CGridDataSpecialOfferDlg: the special-offer tab of the information hall. A
// virtual-mode grid of the platform's special offers, newest first, kept
// current by a polling worker; each cycle also fetches the orders other users
// placed on the user's own offers (shown as notices, accept or reject) and
// the notices about the user's offers (a message box). A click on an open
// offer opens the order card in its special-offer mode.
//
// The feed's cycle, its filter, reset, paging, highlight and loading pop-up
// are those of CFeedGridDlg; here are the offers, their feed request, the
// pushed orders, the notices, the cells with their countdown and the card.
// The polls of a cycle report by posting WM_SPECIAL_OFFER_PUSH (a heap
// OrderDetailInfo the dialog frees) and WM_OFFER_NOTICE (a heap CString the
// dialog frees); once the dialog ends they post nothing more (heap results
// are posted under m_csWorker, and those still queued go with the window).
#pragma once

#include "client/hall/FeedGridDlg.h"
#include "client/offers/OrderDetailInfo.h"
#include "client/publish/SpecialOfferInfo.h"

#include <deque>
#include <map>
#include <vector>

class CGridDataSpecialOfferDlg : public CFeedGridDlg
{
    DECLARE_DYNAMIC(CGridDataSpecialOfferDlg)

public:
    CGridDataSpecialOfferDlg();
    ~CGridDataSpecialOfferDlg() override;

    // Column 1 of an offer: its wanted goods and price, then the bracketed
    // time left ("[%H:%M:%S]" or "[已过期]").
    static CString BuildOfferText(const SpecialOfferInfo& offer);

    // Copies of the list (tests, screenshots).
    int GetOfferCount();
    bool GetOfferAt(int nIndex, SpecialOfferInfo& offer);

    CList<SpecialOfferInfo> m_offers; // under m_csList
    int m_nNewestOfferId;             // under m_csList
    int m_nOldestOfferId;
    int m_nMaxOffers;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg LRESULT OnSpecialOfferPush(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOrderNoticeAnswer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOfferNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void OnGetCellInfo(GridCellInfo* pInfo) override;
    void OpenOrderCard(int nKey, bool bOpenOnly) override;
    void FillSampleRecords() override;
    // The route texts, from the area table (the sample's in the local test mode).
    void PrepareRows() override;
    // The order card of an offer, run modally (a seam for tests).
    virtual void RunOrderCard(const SpecialOfferInfo& offer);
    // The notice of a pushed order, run modally: IDOK accepts (a seam for
    // tests). The notice sends the answer as it is given, before it returns.
    virtual int RunOrderNotice(const OrderDetailInfo& order);
    // Sends the answer of an open notice unless it has gone already.
    void AnswerNoticeOnce(int nOrderId, int nAnswer);
    // Sends the answer to a pushed order and shows its result.
    void AnswerPushedOrder(int nOrderId, bool bAccept);

    int CountRecords() override { return GetOfferCount(); }
    int MaxRecords() const override { return m_nMaxOffers; }
    void DropRecords() override;
    void GetRecordIds(int& nNewestId, int& nOldestId) override;

    // ---- worker threads ----
    // The pushed orders, then the notices.
    void PollBeforeFeed(HWND hFeed) override;
    int SendFeedRequest(int nBefore, bool bNewer, int nFromNo, const CList<AreaInfo>& toAreas,
                        CString& strReply) override;
    bool ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows) override;
    void PollPushMessage(HWND hFeed);
    void PollOfferNotice(HWND hFeed);
    // Posts a heap result to the dialog unless it is ending; false: not
    // posted (the caller frees it).
    bool PostResult(HWND hFeed, UINT nMsg, WPARAM wParam);
    // Index of the list by row, rebuilt under m_csList after a change of shape.
    void RebuildRowIndex();

    std::vector<SpecialOfferInfo*> m_rowIndex; // under m_csList

    // UI thread: the pushed orders whose notice is open (1 once answered);
    // the notices waiting for the one shown to be closed.
    std::map<int, int> m_openNotices;
    std::deque<CString> m_pendingNotices;
    int m_bShowingNotice;
};
