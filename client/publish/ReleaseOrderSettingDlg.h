// CReleaseOrderSettingDlg: the publish form, one per kind in the publish
// frame: 0 truck order ("order/truckorders"), 1 cargo order
// ("order/cargoorders"), 2 special offer (POST "specialoffer"). One template
// and one class; the kind decides the visible rows, the checks and the
// request. Its implementation is split by concern:
//   ReleaseOrderSettingDlg.cpp      data, set-up, layout, required marks, colours
//   ReleaseOrderSettingInput.cpp    areas, distance, goods type, phrases, live
//                                   checks, phone, prefill, submit and its checks
//   ReleaseOrderSettingPublish.cpp  the three publishing requests and the re-send
//   ReleaseOrderSettingMatch.cpp    vehicle match, vehicle source, truck lists
//   ReleaseOrderSettingChooser.cpp  the truck chooser's run
//   ReleaseOrderSettingTips.cpp     the map service's input tips
//
// Threads: everything runs on the UI thread but the vehicle match and the
// two truck-list requests. Those get a job record (a copy of the form's
// fields), never touch the form, and post a heap result back
// (WM_MATCH_RESULT, WM_TRUCK_LIST_READY) through the form's shared result
// target; the form frees it, also when it goes before reading it (a late
// worker's post then fails and the worker frees it); a result of an older
// match than the newest one started is dropped. The publishing and
// input-tips requests block the UI thread while they run.
#pragma once

#include "client/publish/InputTipInfo.h"
#include "client/publish/PublishBody.h"
#include "client/publish/SpecialOfferInfo.h"
#include "client/publish/TruckInfo.h"
#include "client/publish/TruckMatchInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "ui/KVNumEdit.h"

#include <atomic>
#include <memory>

class CResultTarget;

// The route a truck list is asked for: the areas and the detailed addresses.
struct TruckRouteInfo
{
    int nFromArea = 0;
    int nToArea = 0;
    CString strFromPlace;
    CString strToPlace;

    bool operator==(const TruckRouteInfo& other) const
    {
        return nFromArea == other.nFromArea && nToArea == other.nToArea && strFromPlace == other.strFromPlace &&
               strToPlace == other.strToPlace;
    }
    bool operator!=(const TruckRouteInfo& other) const { return !(*this == other); }
};
class CSoftKeyboardDlg;
class CDataSelDropDlg;
class CSelectAreaDlg;
class CReleaseOrderSelCarDlg;

class CReleaseOrderSettingDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CReleaseOrderSettingDlg)

public:
    explicit CReleaseOrderSettingDlg(CWnd* pParent = nullptr);
    ~CReleaseOrderSettingDlg() override;

    // ---- operations of the frame and the chooser --------------------------
    void Prefill(SpecialOfferInfo offer);
    void Relayout();
    void UpdateRequiredMarks();
    void PublishByKind();
    BOOL CheckTruckOrder();
    void CloseFrame();
    void UpdateDistance();
    void ReplaceInMessage(const CString& strOld, const CString& strNew);
    // The form's fields as the requests and workers take them.
    PublishFormInfo GetFormInfo() const;

    // ---- vehicle match and truck lists (starters on the UI thread) ---------
    void MatchTrucks();
    void LoadOfficialTrucks();
    void LoadFriendTrucks();
    void ChooseTruck();
    void UpdateSubmitColours();

    // ---- input tips ---------------------------------------------------------
    void RequestInputTips(int nBox);

    // Worker threads of this class that have not ended yet (tests, shutdown).
    static int GetWorkersInFlight();

public:
    int m_nKind = 0;
    CKVButton m_btnFromArea;
    CKVButton m_btnFromAreaDrop;
    CKVButton m_btnToArea;
    CKVButton m_btnToAreaDrop;
    CKVButton m_btnSubmit;
    CKVButton m_btnGoodsType;
    CKVButton m_btnGoodsTypeDrop;
    CSoftKeyboardDlg* m_pKeypad = nullptr;          // owned
    CDataSelDropDlg* m_pGoodsTypeDrop = nullptr;    // owned
    CSelectAreaDlg* m_pAreaPicker = nullptr;        // owned
    CReleaseOrderSelCarDlg* m_pCarSourcePicker = nullptr; // owned; truck order only
    int m_bShowDetailAddress = 0;
    CStringArray m_goodsTypes;
    int m_nFromArea = 0;
    int m_nToArea = 0;
    CDateTimeCtrl m_loadTime;
    float m_fDistance = 0;
    float m_fFromLon = 0, m_fFromLat = 0, m_fToLon = 0, m_fToLat = 0;
    CString m_strPhone;
    CString m_strCargoText;
    CString m_strCarCountText;
    int m_bWholeTruck = 0;
    int m_nNeedVcoin = 0;
    SpecialOfferInfo m_offer;
    int m_bFromOffer = 0;
    // One tip list and filter city per place box (0 departure, 1 destination).
    CList<InputTipInfo> m_inputTips[2];
    CString m_strTipsCity[2];
    int m_nCarSource = 0;
    TruckMatchInfo m_match;
    CList<FriendTruckInfo> m_friendTrucks;
    CList<OfficialTruckInfo> m_officialTrucks;
    CRect m_rcCarSourceBox;
    int m_nForUserId = 0;
    int m_bMatchDone = 0;
    int m_bMatchFailed = 0;     // the newest match ended without a result; submit starts another
    int m_nMatchSequence = 0;   // number of the newest match started
    int m_bResendAccepted = 0;  // the request being made is the special offer's accepted re-send
    int m_bPublishing = 0;      // a publishing request is on its way
    int m_bSettingPhone = 0;    // the form itself is putting the saved phone in
    int m_bRestoringPhone = 0;  // the phone edit is getting its last valid text back
    int m_bFillingTips = 0;     // a place box's list is being refilled
    int m_nListSequence = 0;    // number of the newest truck-list request
    TruckRouteInfo m_listRoutes[2]; // the route each held list (0 official, 1 familiar) was asked for

    CComboBox m_comboFromPlace;   // 1080, with input tips
    CComboBox m_comboToPlace;     // 1083, with input tips
    CComboBox m_comboTruckType;   // 1076
    CComboBox m_comboTruckLength; // 1077
    CComboBox m_comboUnit;        // 1079: "吨", "方"
    CComboBox m_comboOfferGoods;  // 1082
    CKVNumEdit m_editAmount;
    CKVNumEdit m_editTrucks;
    CKVNumEdit m_editOfferAmount;
    CKVNumEdit m_editPrice;
    CKVNumEdit m_editReward;
    CKVNumEdit m_editValidity;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // set-up, layout, colours
    afx_msg void OnTruckTypeChanged();
    afx_msg void OnTruckLengthChanged();
    afx_msg void OnOfferGoodsTypeChanged();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnPaint();
    // input and submit
    afx_msg void OnBtnFromArea();
    afx_msg void OnBtnToArea();
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBtnGoodsType();
    afx_msg LRESULT OnGoodsTypeChosen(WPARAM wParam, LPARAM lParam);
    afx_msg void UpdateCargoText();
    afx_msg void OnCarCountChanged();
    afx_msg void OnPriceChanged();
    afx_msg void OnOfferAmountChanged();
    afx_msg void OnRewardChanged();
    afx_msg void OnValidityChanged();
    afx_msg void OnPhoneChanged();
    afx_msg void OnBtnSubmit();
    // publishing
    afx_msg LRESULT OnRepublishOrder(WPARAM wParam, LPARAM lParam);
    // vehicle match and truck lists
    afx_msg LRESULT OnMatchResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCarSourceChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTruckListReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPlaceKillFocus();
    afx_msg void OnDestroy();
    // input tips
    afx_msg void OnFromPlaceEditChange();
    afx_msg void OnToPlaceEditChange();
    afx_msg void OnFromPlaceSelChange();
    afx_msg void OnToPlaceSelChange();
    afx_msg LRESULT OnInputTipChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // ---- helpers ----------------------------------------------------------
    CString ControlText(int nId) const;
    void ShowControls(const int* pIds, int nCount, bool bShow);
    // Stacks one row: labels and marks 27, inputs 22 pixels below nBottom;
    // returns the new lower edge (nBottom when the row is hidden).
    int PlaceRow(const int* pIds, int nCount, int nBottom);
    void LayoutTruckOrder();
    void LayoutCargoOrder();
    void LayoutSpecialOffer();
    void SetMark(int nId, bool bFilled);
    void ShowInfo(const CString& strText);
    // The live range check of a field: false (message, field reset) when refused.
    bool CheckFieldRange(int nId, double fMin, double fMax, bool bCheckMin, const wchar_t* pszMessage,
                         const wchar_t* pszReset);
    void ResetField(int nId, const wchar_t* pszText);
    BOOL CheckCargoOrder();
    BOOL CheckSpecialOffer();
    BOOL CheckAreas();
    bool AskOutsideTrucks(bool bOfficial);
    void OpenAreaPicker(int nSelector, CKVButton& anchor);
    void BindKeypad(int nId);
    // publishing
    void PublishTruckOrder();
    void PublishCargoOrder();
    void PublishSpecialOffer();
    // Sends one body by the request convention with the submit held; returns
    // HttpSendOnce's result as OnceRequestResult reads it (bReadsReply: the
    // success's reply is needed).
    int SendPublishRequest(const wchar_t* pszPath, const Json::Value& body, bool bReadsReply, CString& strReply);
    // What a failed request shows: nothing on 401 (the main window takes it
    // over), the result code when no reply came, else the refusal's text.
    void ShowPublishFailure(int nResult, const CString& strReply);
    // vehicle match and truck lists
    bool CheckTruckQuery() const;
    // The list kind of the vehicle source (0 official, 1 familiar), -1 for
    // outside trucks, which have no list.
    int CurrentListKind() const;
    TruckRouteInfo CurrentTruckRoute() const;
    void ShowCarCount(const CString& strText);
    void ShowMatchCount();
    // input tips
    void FillTipList(int nBox);
    CComboBox* PlaceBox(int nBox);

    // The form as its workers post to it (made on first use, closed as the
    // window goes).
    std::shared_ptr<CResultTarget> ResultTarget();
    std::shared_ptr<CResultTarget> m_pResultTarget;

    CBrush m_brushWhite; // edits and statics, for the form's lifetime
    CBrush m_brushBox;   // the vehicle-source box behind the count line
};

// What the match worker posts to the form (WM_MATCH_RESULT, wParam the
// match's number); the form frees it.
struct TruckMatchResultInfo
{
    int nResult = 0;      // HttpSend's result
    CString strReply;
    bool bParsed = false; // the reply was read into match
    TruckMatchInfo match;
};

// What a truck-list worker posts (WM_TRUCK_LIST_READY, wParam the request's
// number); the form frees it.
struct TruckListResultInfo
{
    int nResult = 0;
    bool bParsed = false;
    int nListKind = 0;    // 0 official, 1 familiar trucks
    TruckRouteInfo route; // the route it was asked for
    CList<FriendTruckInfo> friends;
    CList<OfficialTruckInfo> officials;
};

// "数据解析失败" in the log and false when the text is not JSON.
bool ParsePublishReply(const CString& strReply, int& nNeedVcoin, int& nStatus, CString& strDisplay);
