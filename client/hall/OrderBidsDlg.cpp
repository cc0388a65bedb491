#include "client/hall/OrderBidsDlg.h"
#include "client/publish/ReleaseOrderDlg.h"

#include "client/base/PageUtil.h"
#include "client/base/ResultTarget.h"
#include "client/base/ServiceReply.h"
#include "client/hall/ComplaintDlg.h"
#include "client/hall/HallLooks.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "mfc/MessageBox.h"
#include "resources/OrdersRes.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

namespace
{
const wchar_t g_strCardTitle[] = L"详细信息";
const wchar_t g_strNoMessage[] = L"[无留言]";
const wchar_t g_strOwnOrder[] = L"这是您自己家的订单哦~~";
const wchar_t g_strOwnComplaint[] = L"您不可以投诉自己喔~~";
const wchar_t g_strGrabDone[] = L"抢单成功！";
const wchar_t g_strGrabFailed[] = L"抢单失败，错误码%d。";
// A grab or an offer's bid that went out and got no reply.
const wchar_t g_strGrabUnknown[] =
    L"网络中断，未收到抢单结果，可能已经抢单成功。请先到“我的订单”中查看，再决定是否重新抢单。";
const wchar_t g_strVoiceIdle[] = L"点击播放语音留言（%dS）";
// Between the publisher's value and the complaint button.
const int g_nPublisherGap = 6;

// The texts of a refused grab, by the code the service answered.
CString RefusalText(int nCode)
{
    switch (nCode)
    {
    case -1:
        return L"订单已被抢。";
    case -2:
        return L"订单已被锁定";
    case -3:
        return L"订单已经成交关闭";
    case -4:
        return L"订单已经超时关闭";
    default:
        return L"抢单错误";
    }
}

} // namespace

// Shared by the card and its workers.
class COrderBidsDlg::CHandOver
{
public:
    CHandOver() : m_hReplyEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~CHandOver()
    {
        if (m_hReplyEvent)
            ::CloseHandle(m_hReplyEvent);
    }
    // Posts to the card while it lives; false when it is gone.
    bool Post(UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CSingleLock lock(&m_cs);
        return m_bAlive && m_hCard && ::PostMessageW(m_hCard, nMsg, wParam, lParam);
    }

    CCriticalSection m_cs; // guards everything below
    HWND m_hCard = nullptr;
    bool m_bAlive = true;
    FirmInfo m_firm; // the last reply read, taken by the card on WM_BIDS_RESULT
    SpecialOfferBidInfo m_bid; // the same for a special-offer bid
    HANDLE m_hReplyEvent;      // set once a bid reply was read (auto-reset)
};

IMPLEMENT_DYNAMIC(COrderBidsDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(COrderBidsDlg, CBaseDialog)
ON_BN_CLICKED(IDC_BIDS_COMPLAIN, OnComplaint)
ON_MESSAGE(WM_BIDS_RESULT, OnBidsResult)
ON_MESSAGE(WM_GRAB_REFUSED, OnGrabRefused)
ON_MESSAGE(WM_OFFER_BID_REFUSED, OnOfferBidRefused)
ON_MESSAGE(WM_DOWNLOAD_DONE, OnDownloadDone)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_BIDS_GRAB, OnGrabButton)
ON_BN_CLICKED(IDC_BIDS_VOICE, OnVoiceButton)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

COrderBidsDlg::COrderBidsDlg(CWnd* pParent)
    : CBaseDialog(IDD_ORDER_BIDS, pParent), m_bOrderGiven(0), m_pPicture1(nullptr), m_pPicture2(nullptr),
      m_bGrabbed(0), m_nVoiceElapsed(0), m_pPicButton1(nullptr), m_pPicButton2(nullptr), m_hNotifyWnd(nullptr),
      m_bSpecialOffer(0), m_hReplyEvent(nullptr), m_pHandOver(std::make_shared<CHandOver>())
{
    m_bNoMinimize = 1;
    m_hReplyEvent = m_pHandOver->m_hReplyEvent;
}

void COrderBidsDlg::OnDestroy()
{
    {
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_bAlive = false;
    }
    // A refusal's text posted but not read yet goes with the window.
    FreeQueuedResults(m_hWnd, WM_OFFER_BID_REFUSED, [](WPARAM wParam, LPARAM) { delete (CString*)wParam; });
    CBaseDialog::OnDestroy();
}

COrderBidsDlg::~COrderBidsDlg()
{
    {
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_bAlive = false;
        m_pHandOver->m_hCard = nullptr;
    }
    m_pHandOver.reset();
    // The player goes first: the voice file is closed before it is deleted.
    m_voicePlayer.CloseFile();
    DeleteDownloads();
}

void COrderBidsDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BIDS_COMPLAIN, m_btnComplain);
    DDX_Control(pDX, IDC_BIDS_GRAB, m_btnGrab);
    DDX_Control(pDX, IDC_BIDS_VOICE, m_btnVoice);
    DDX_Control(pDX, IDC_BIDS_LOADING_1, m_picLoading1);
    DDX_Control(pDX, IDC_BIDS_LOADING_2, m_picLoading2);
}

void COrderBidsDlg::ShowBox(const CString& strText, bool bOwned)
{
    KvMessageBox(bOwned ? m_hWnd : nullptr, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

BOOL COrderBidsDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    CCommonData* pData = GetCommonData();
    bool bYaHei = pData && pData->m_bYaHeiFont;
    const BYTE nQuality = CLEARTYPE_QUALITY;
    m_fontCard.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, nQuality, 0x20, L"宋体");
    m_fontPhone.CreateFont(bYaHei ? 22 : 20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, nQuality, 0x20, bYaHei ? L"微软雅黑" : L"宋体");
    m_fontSmall.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, nQuality, 0x20, L"宋体");
    {
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_hCard = m_hWnd;
    }
    m_strPlaceholder = GetExeDir() + L"image\\NoPic.jpg";
    // The owner is set before the first download starts: the voice message's.
    m_downloader.m_hNotifyWnd = m_hWnd;
    m_btnComplain.ApplyFilledStyle();
    m_btnVoice.ApplyFilledStyle();

    if (pData && pData->m_bLocalMode && !m_bOrderGiven)
    {
        FillSampleOrder();
        return TRUE;
    }

    if (m_bSpecialOffer)
        m_order = OrderViewOf(m_offer);
    SetDlgItemText(IDC_BIDS_FROM_NAME, m_order.from_name);
    SetDlgItemText(IDC_BIDS_TO_NAME, m_order.to_name);

    bool bVoice = m_order.voice_duration > 0 && !m_order.voice_name.IsEmpty();
    if (bVoice)
    {
        GetDlgItem(IDC_BIDS_MSG)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_BIDS_MSG_LABEL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_BIDS_VOICE_LABEL)->ShowWindow(SW_SHOW);
        CString strText;
        strText.Format(g_strVoiceIdle, m_order.voice_duration);
        SetVoiceButtonText(strText);
        m_btnVoice.EnableWindow(FALSE);
        StartVoiceDownload();
    }
    else
    {
        m_btnVoice.ShowWindow(SW_HIDE);
        GetDlgItem(IDC_BIDS_MSG_LABEL)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_BIDS_VOICE_LABEL)->ShowWindow(SW_HIDE);
        SetDlgItemText(IDC_BIDS_MSG, m_order.msg.IsEmpty() ? CString(g_strNoMessage) : m_order.msg);
    }
    ShowPublisher();
    SetDlgItemText(IDC_BIDS_ADDRESS, m_order.org_address);
    SetTitleText(g_strCardTitle);

    CString strLoading = GetExeDir() + L"image\\loading.gif";
    if (m_picLoading1.Load(strLoading))
        m_picLoading1.Draw();
    if (m_picLoading2.Load(strLoading))
        m_picLoading2.Draw();

    CString strDir = GetExeDir();
    m_btnGrab.m_bImageMode = 1;
    m_btnGrab.m_strNormalImage = strDir + L"image\\orderBidsNormal.png";
    m_btnGrab.m_strHoverImage = strDir + L"image\\orderBidsOver.png";
    m_btnGrab.m_strDisabledImage = strDir + L"image\\orderBidsDisable.png";
    m_btnGrab.ShowWindow(m_order.order_status == 1 ? SW_SHOW : SW_HIDE);

    if (m_bSpecialOffer)
    {
        InitSpecialOffer();
        RequestGrab(); // the bid on the offer goes at once
    }
    else
        RequestFirmInfo();
    return TRUE;
}

void COrderBidsDlg::FillSampleOrder()
{
    m_order = MakeSampleOrder();
    SetDlgItemText(IDC_BIDS_FROM_NAME, m_order.from_name);
    SetDlgItemText(IDC_BIDS_TO_NAME, m_order.to_name);
    SetDlgItemText(IDC_BIDS_MSG, m_order.msg);
    ShowPublisher();
    SetDlgItemText(IDC_BIDS_ADDRESS, m_order.org_address);
    m_btnVoice.ShowWindow(SW_HIDE);
    GetDlgItem(IDC_BIDS_VOICE_LABEL)->ShowWindow(SW_HIDE);
    m_btnGrab.ShowWindow(SW_HIDE);
    SetTitleText(g_strCardTitle);
}

// The publisher's firm and name, on the row it shares with the complaint
// button. The value takes the row's width when the text fits it on one line.
// Otherwise the line breaks at the blank, so that the name stays whole on
// the second line: the width then holds the firm with the blank, and the
// name, but not the firm, the blank and the name's first character (the
// value wraps between any two Chinese characters).
void COrderBidsDlg::ShowPublisher()
{
    const CString& strFirm = m_order.org_name;
    const CString& strName = m_order.user_name;
    CString strPublisher;
    strPublisher.Format(L"%s %s", strFirm.GetString(), strName.GetString());
    SetDlgItemText(IDC_BIDS_PUBLISHER, strPublisher);
    CWnd* pValue = GetDlgItem(IDC_BIDS_PUBLISHER);
    CRect rcValue = ChildRect(this, IDC_BIDS_PUBLISHER);
    const int nRow = ChildRect(this, IDC_BIDS_COMPLAIN).left - g_nPublisherGap - rcValue.left;
    if (!pValue || nRow <= rcValue.Width())
        return;
    CClientDC dc(pValue);
    // measured in the font the value draws its text with
    CFont* pFont = pValue->GetFont();
    CFont* pOld = dc.SelectObject(pFont ? pFont : &m_fontNormal);
    int nWidth = nRow;
    if (dc.GetTextExtent(strPublisher).cx > nRow && !strName.IsEmpty())
    {
        // the blank stays on the first line: a break needs room for it there
        const int nTwoLines = std::max(dc.GetTextExtent(strFirm + L" ").cx, dc.GetTextExtent(strName).cx);
        if (nTwoLines < dc.GetTextExtent(strFirm + L" " + strName.Left(1)).cx && nTwoLines <= nRow)
            nWidth = nTwoLines;
    }
    dc.SelectObject(pOld);
    rcValue.right = rcValue.left + nWidth;
    pValue->MoveWindow(&rcValue, FALSE);
}

// ---- requests ---------------------------------------------------------------


void COrderBidsDlg::RequestFirmInfo()
{
    struct CFirmJob
    {
        std::shared_ptr<CHandOver> pHand;
        int nUserId;
    };
    struct CProc
    {
        static UINT __cdecl Run(LPVOID pParam)
        {
            std::unique_ptr<CFirmJob> pJob((CFirmJob*)pParam);
            CHandOver* pHand = pJob->pHand.get();
            CString strReply;
            int nResult = RequestFirmDetails(pJob->nUserId, strReply);
            if (nResult == 401)
                return 0;
            if (nResult == 0)
            {
                FirmInfo firm;
                bool bRead = ReadFirmReply(strReply, firm);
                if (bRead)
                {
                    CSingleLock lock(&pHand->m_cs);
                    pHand->m_firm = firm;
                }
                nResult = bRead ? 0 : -1;
            }
            pHand->Post(WM_BIDS_RESULT, (WPARAM)nResult, 0);
            return 0;
        }
    };
    CFirmJob* pJob = new CFirmJob{m_pHandOver, m_order.user_id};
    if (!KvStartDetachedThread(CProc::Run, pJob))
        delete pJob;
}

bool COrderBidsDlg::RequestGrab()
{
    struct CGrabJob
    {
        std::shared_ptr<CHandOver> pHand;
        int nOrderId; // the order, or in special-offer mode the offer
        HWND hNotifyWnd;
        bool bSpecialOffer;
    };
    struct CProc
    {
        static UINT __cdecl Run(LPVOID pParam)
        {
            std::unique_ptr<CGrabJob> pJob((CGrabJob*)pParam);
            CHandOver* pHand = pJob->pHand.get();
            int nOrderId = pJob->nOrderId;
            HWND hNotify = pJob->hNotifyWnd;
            const bool bSpecialOffer = pJob->bSpecialOffer;
            Json::Value request(Json::objectValue);
            request["CommonStr"] = (Json::Int64)nOrderId;
            CString strReply;
            // Sent once: a grab or bid acts in the user's name. Both read the
            // success's reply (the publisher's firm, the offer's publisher), so
            // a 200 whose reply is lost or unreadable leaves the outcome
            // unknown, never a failure to press again.
            int nResult = OnceRequestResult(
                PostServiceRequestOnce(bSpecialOffer ? g_strUrlSpecialOfferBid : g_strUrlOrderBidsBid, request,
                                       strReply),
                true);
            // The word null is an empty reply, whatever the status it came with.
            if (IsNullReply(strReply))
                pHand->Post(WM_BIDS_RESULT, (WPARAM)-99, 1);
            else if (nResult == 401)
                ; // the main window asks to sign in again
            else if (nResult == 400 && bSpecialOffer)
            {
                // the card shows the service's text, then counts the bid as failed
                CString* pText = new CString(ServiceRefusalText(strReply, RefusalText(0)));
                if (!pHand->Post(WM_OFFER_BID_REFUSED, (WPARAM)pText, 0))
                    delete pText;
            }
            else if (nResult == 400)
            {
                int nCode = 0;
                CString strText(strReply);
                strText.Trim();
                bool bNumber = !strText.IsEmpty() && ParseLeadingInt(strText, nCode) &&
                               (iswdigit(strText[0]) || ((strText[0] == L'-' || strText[0] == L'+') &&
                                                         strText.GetLength() > 1 && iswdigit(strText[1])));
                // The card shows the text; the state change follows there. A
                // refusal that is not a number changes no state.
                pHand->Post(WM_GRAB_REFUSED, (WPARAM)(bNumber ? nCode : 0), bNumber ? 1 : 0);
            }
            else if (nResult != 0)
                pHand->Post(WM_BIDS_RESULT, (WPARAM)nResult, 1);
            else if (bSpecialOffer)
            {
                SpecialOfferBidInfo bid;
                const bool bRead = ReadOfferBidReply(strReply, bid);
                if (bRead)
                {
                    CSingleLock lock(&pHand->m_cs);
                    pHand->m_bid = bid;
                    ::SetEvent(pHand->m_hReplyEvent);
                }
                pHand->Post(WM_BIDS_RESULT, (WPARAM)(bRead ? 0 : HTTP_OUTCOME_UNKNOWN), 1);
            }
            else
            {
                FirmInfo firm;
                if (ReadFirmReply(strReply, firm))
                {
                    {
                        CSingleLock lock(&pHand->m_cs);
                        pHand->m_firm = firm;
                    }
                    if (hNotify)
                        ::PostMessageW(hNotify, WM_ORDER_STATE_CHANGED, (WPARAM)nOrderId, (LPARAM)-1);
                    pHand->Post(WM_BIDS_RESULT, 0, 1);
                }
                else
                    pHand->Post(WM_BIDS_RESULT, (WPARAM)HTTP_OUTCOME_UNKNOWN, 1);
            }
            return 0;
        }
    };
    CGrabJob* pJob = new CGrabJob{m_pHandOver, m_bSpecialOffer ? m_offer.offer_id : m_order.order_id,
                                  m_hNotifyWnd, m_bSpecialOffer != 0};
    if (KvStartDetachedThread(CProc::Run, pJob))
        return true;
    delete pJob;
    return false;
}

void COrderBidsDlg::TakeBidReply()
{
    CSingleLock lock(&m_pHandOver->m_cs);
    m_bidInfo = m_pHandOver->m_bid;
}

void COrderBidsDlg::OnGrabButton()
{
    if (m_bSpecialOffer)
    {
        OpenSpecialOfferOrder();
        return;
    }
    CCommonData* pData = GetCommonData();
    if (pData && m_order.user_id == pData->GetSession().user_id)
    {
        ShowBox(g_strOwnOrder);
        return;
    }
    // One press, one grab: the button is held until the answer came.
    m_btnGrab.EnableButton(false);
    if (!RequestGrab())
        m_btnGrab.EnableButton(true);
}

LRESULT COrderBidsDlg::OnGrabRefused(WPARAM wParam, LPARAM lParam)
{
    int nCode = (int)wParam;
    m_btnGrab.EnableButton(true);
    ShowBox(RefusalText(lParam ? nCode : 0));
    if (lParam && m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_ORDER_STATE_CHANGED, (WPARAM)m_order.order_id, (LPARAM)nCode);
    return 0;
}

LRESULT COrderBidsDlg::OnBidsResult(WPARAM wParam, LPARAM lParam)
{
    int nCode = (int)wParam;
    if (nCode == 0)
    {
        if (m_bSpecialOffer)
            TakeBidReply();
        else
        {
            CSingleLock lock(&m_pHandOver->m_cs);
            m_firm = m_pHandOver->m_firm;
        }
    }
    if (lParam == 1 && nCode == HTTP_OUTCOME_UNKNOWN)
    {
        // never shown as a failure to press again, nor as success
        if (m_bSpecialOffer)
            DisableGrabButton();
        else
            m_btnGrab.EnableButton(true);
        CCommonData* pData = GetCommonData();
        if (!(pData && pData->m_bLocalMode))
            ShowBox(g_strGrabUnknown, false);
        if (pData)
            pData->WriteLog(g_strGrabUnknown);
    }
    else if (lParam == 1 && m_bSpecialOffer)
    {
        // the bid: the full phone number and the pictures, or no order button
        if (nCode == 0)
        {
            m_bGrabbed = 1;
            Invalidate(TRUE);
            StartPictureDownloads();
        }
        else
            DisableGrabButton();
    }
    else if (lParam == 1)
    {
        if (nCode == 0)
        {
            m_bGrabbed = 1;
            Invalidate(TRUE);
            if (m_btnGrab.IsWindowEnabled())
                m_btnGrab.EnableButton(false);
            ShowBox(g_strGrabDone, false);
        }
        else
        {
            m_btnGrab.EnableButton(true); // the user may try again
            CString strText;
            strText.Format(g_strGrabFailed, nCode);
            CCommonData* pData = GetCommonData();
            if (!(pData && pData->m_bLocalMode))
                ShowBox(strText, false);
            if (pData)
                pData->WriteLog(strText);
        }
    }
    else if (nCode == 0)
        StartPictureDownloads();
    return 0;
}

void COrderBidsDlg::OnComplaint()
{
    CCommonData* pData = GetCommonData();
    int nTarget = m_order.user_id;
    if (pData && nTarget == pData->GetSession().user_id)
    {
        ShowBox(g_strOwnComplaint, false);
        return;
    }
    RunComplaint(nTarget);
}

void COrderBidsDlg::RunComplaint(int nUserId)
{
    CComplaintDlg dlg;
    dlg.m_nTargetUserId = nUserId;
    dlg.DoModal();
}

HBRUSH COrderBidsDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_EDIT)
        return hbr;
    int nId = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if ((nId >= IDC_BIDS_FROM_LABEL && nId <= IDC_BIDS_PICTURES_LABEL) || nId == IDC_BIDS_VOICE_LABEL)
        pDC->SetTextColor(RGB(100, 100, 100));
    if (nId == IDC_BIDS_FROM_NAME || nId == IDC_BIDS_TO_NAME)
        pDC->SelectObject(&m_fontSmall);
    return hbr;
}
