// COrderBidsDlg: the modal card of one order of the information hall: route,
// goods, loading time, the publisher with a masked phone number, the message
// or voice message, two certificate pictures; grab, call the firm's details,
// complain. Opened by the feed grids and by the main window (an order of the
// subscription pop-up); tells its opener about a changed order state with
// WM_ORDER_STATE_CHANGED.
//
// Threads: the firm-details and grab requests run on detached workers that
// get a copy of what they send and share a reference-counted hand-over with
// the card (its window, an alive mark and the firm record read from a reply,
// under its lock). They report by posting WM_BIDS_RESULT, WM_GRAB_REFUSED
// and WM_ORDER_STATE_CHANGED; message boxes are shown here, on the UI
// thread. A card that closes first marks the hand-over dead: a late worker
// then posts nothing, and a refusal's text still queued goes with the window.
// The grab button is held while its request runs. The pictures and the voice message are in
// OrderBidsDlgMedia.cpp, the painting in OrderBidsDlgPaint.cpp.
#pragma once

#include "client/hall/FirmInfo.h"
#include "client/hall/SpecialOfferBidInfo.h"
#include "client/hall/VoicePlayer.h"
#include "client/publish/SpecialOfferInfo.h"
#include "common/AsyncDownloader.h"
#include "common/OrderInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVAnimPicture.h"
#include "ui/KVButton.h"

#include <memory>

class COrderBidsDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(COrderBidsDlg)

public:
    explicit COrderBidsDlg(CWnd* pParent = nullptr);
    ~COrderBidsDlg() override;

    CKVButton m_btnComplain;
    int m_bOrderGiven;
    CFont m_fontCard;  // "宋体" 16
    CFont m_fontPhone; // bold 22 / 20
    CFont m_fontSmall; // "宋体" 12
    Gdiplus::Image* m_pPicture1;
    Gdiplus::Image* m_pPicture2;
    CString m_strPicPath1;
    CString m_strPicPath2;
    CString m_strVoicePath;
    OrderInfo m_order;
    FirmInfo m_firm;
    SpecialOfferBidInfo m_bidInfo;
    CAsyncDownloader m_downloader;
    CKVButton m_btnGrab;
    int m_bGrabbed;
    CKVButton m_btnVoice;
    CVoicePlayer m_voicePlayer;
    int m_nVoiceElapsed;
    CKVButton* m_pPicButton1;
    CKVButton* m_pPicButton2;
    HWND m_hNotifyWnd;
    CKVAnimPicture m_picLoading1;
    CKVAnimPicture m_picLoading2;
    // Special-offer mode (set by the special-offer grid with m_offer): the
    // card bids on the offer at once, counts its time down and opens the
    // publish frame from its button. The offer's shown fields are copied
    // into m_order, which the rest of the card draws from.
    int m_bSpecialOffer;
    SpecialOfferInfo m_offer;
    CRect m_rcTimeText;
    // Signalled (auto-reset) once a bid reply has been read; owned by the
    // workers' hand-over.
    HANDLE m_hReplyEvent;

    // The phone number as the card shows it: a leading '2' dropped; an
    // 11-digit number masked "%s **** %s" until it may be shown in full
    // (three, four and four digits joined by '-'); other lengths unchanged.
    static CString FormatPhone(const CString& strPhone, bool bFull);
    // The goods text of the card's header: "重货%s吨", "泡货%s方" or the truck.
    static CString FormatGoodsText(const OrderInfo& order);
    // The same for an offer, with its price: " %d元/车", " %d元/吨", " %d元/方".
    static CString FormatOfferGoodsText(const SpecialOfferInfo& offer);
    // The fields of an offer the card shows, as an order record.
    static OrderInfo OrderViewOf(const SpecialOfferInfo& offer);
    // A voice name the service sent is used as a file name only when it is
    // a plain name (no folder, drive or "..").
    static bool IsPlainFileName(const CString& strName);
    // The address voice messages are fetched from (a test seam may move it).
    static CString GetSoundRecordBase();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnComplaint();
    afx_msg LRESULT OnBidsResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGrabRefused(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOfferBidRefused(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnPaint();
    afx_msg void OnGrabButton();
    afx_msg void OnVoiceButton();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void FillSampleOrder();
    void ShowPublisher();
    void RequestFirmInfo();
    // Starts the grab (or bid) worker; false when it could not be started.
    bool RequestGrab();
    // Runs the complaint dialog about a user (a seam for tests).
    virtual void RunComplaint(int nUserId);
    // Shows a box of the card (caption g_strMsgBoxCaption, information icon).
    void ShowBox(const CString& strText, bool bOwned = true);

    // ---- painting (OrderBidsDlgPaint.cpp) ----
    CRect GetPhoneRect();

    // ---- special-offer mode (OrderBidsDlgOffer.cpp) ----
    void InitSpecialOffer();
    void OpenSpecialOfferOrder();
    void OnCountdownTick();
    void DisableGrabButton();
    // m_bidInfo from the last bid reply the worker read.
    void TakeBidReply();
    // Runs the publish frame for the offer (a seam for tests).
    virtual void RunReleaseOrder(int nOfferUserType);

    // ---- pictures and voice message (OrderBidsDlgMedia.cpp) ----
    void StartVoiceDownload();
    void StartPictureDownloads();
    void ShowPicture(int nTag, bool bPresent);
    void SetVoiceButtonText(const CString& strText);
    void DeleteDownloads();

    class CHandOver;
    std::shared_ptr<CHandOver> m_pHandOver; // each worker holds a share
    CString m_strPlaceholder;
};
