// CGridDataDlg: a live order feed of the information hall in a virtual-mode
// grid. Six exist: the hall's main feed and one per search tab. The feed's
// cycle, its filter, reset, paging, highlight and loading pop-up are those of
// CFeedGridDlg; here are the orders, their search, the state poll of the open
// orders (each polling cycle, before the search), their cells and the card.
// A search tab's feed sends nothing while its departure is 0, and stops when
// its search is cleared (ClearAndStop) until it is set again (ResumeFeed).
#pragma once

#include "client/hall/FeedGridDlg.h"
#include "common/OrderInfo.h"

#include <vector>

class CGridDataDlg : public CFeedGridDlg
{
    DECLARE_DYNAMIC(CGridDataDlg)

public:
    CGridDataDlg();
    ~CGridDataDlg() override;

    // Clears the stop mark of an earlier ClearAndStop and starts the polling
    // worker again when it has ended (a search tab that was set again).
    void ResumeFeed();
    // As CFeedGridDlg::SetFilter; kind 3 with an empty list is ClearAndStop.
    int SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas);
    void ClearAndStop();

    // Copies of the list (tests, screenshots).
    int GetOrderCount();
    bool GetOrderAt(int nIndex, OrderInfo& order);

    CList<OrderInfo> m_orders; // under m_csList
    int m_nNewestOrderId;      // under m_csList
    int m_nOldestOrderId;
    int m_bSearchTab;
    int m_nMaxOrders;

protected:
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnOrderStateChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void OnGetCellInfo(GridCellInfo* pInfo) override;
    void OpenOrderCard(int nKey, bool bClick) override;
    // Runs the order card for a copy of the order; the card tells this
    // dialog about a changed state.
    virtual void RunOrderCard(const OrderInfo& order);
    void FillSampleRecords() override;

    int CountRecords() override { return GetOrderCount(); }
    int MaxRecords() const override { return m_nMaxOrders; }
    void DropRecords() override;
    void GetRecordIds(int& nNewestId, int& nOldestId) override;

    // ---- worker thread ----
    // The state poll of the open orders.
    void PollBeforeFeed(HWND hFeed) override;
    int SendFeedRequest(int nBefore, bool bNewer, int nFromNo, const CList<AreaInfo>& toAreas,
                        CString& strReply) override;
    bool ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows) override;
    // Index of the list by row, rebuilt under m_csList after a change of shape.
    void RebuildRowIndex();

    std::vector<OrderInfo*> m_rowIndex; // under m_csList
};
