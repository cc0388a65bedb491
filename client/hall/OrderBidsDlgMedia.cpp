// The order card's certificate pictures and voice message.
#include "client/hall/OrderBidsDlg.h"
#include "client/hall/CertificatePicture.h"

#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/Messages.h"
#include "common/PhotoTmpPaths.h"
#include "resources/OrdersRes.h"

namespace
{
const wchar_t g_strVoiceIdle[] = L"点击播放语音留言（%dS）";
const wchar_t g_strVoicePlaying[] = L"播放中...（%dS）";
const wchar_t g_strNoSoundDevice[] = L"无法播放语音留言：没有可用的声音设备。";
const wchar_t g_strBadVoiceName[] = L"语音文件名无效，已忽略：%s";

bool FileExists(const CString& strPath)
{
    return !strPath.IsEmpty() && ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

// Rejects empty, "." and ".." names, names over 200 characters, any character below 0x20 and any
// of the listed path or wildcard characters, then any name with ".." anywhere in it. So "a..b.amr"
// fails and "voice.amr" passes.
bool COrderBidsDlg::IsPlainFileName(const CString& strName)
{
    if (strName.IsEmpty() || strName == L"." || strName == L".." || strName.GetLength() > 200)
        return false;
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        wchar_t ch = strName[i];
        if (ch < 0x20 || wcschr(L"\\/:*?\"<>|", ch))
            return false;
    }
    return strName.Find(L"..") < 0;
}

CString COrderBidsDlg::GetSoundRecordBase()
{
    // Test seam: the stand-in service of a test runs on a port of its own.
    wchar_t szBase[512] = {};
    // The call returns 0 when the variable is unset, and the size it would need when the value
    // does not fit. Only a result from 1 to 511 means the whole value was read; anything else
    // leaves the base empty.
    DWORD n = ::GetEnvironmentVariableW(L"KV_SOUND_RECORD_BASE", szBase, 512);
    CString strBase = n > 0 && n < 512 ? CString(szBase) : CString();
    CString strScheme = strBase.Left(7);
    strScheme.MakeLower();
    if (strScheme == L"http://")
        return strBase;
    return g_strSoundRecordBase;
}

void COrderBidsDlg::SetVoiceButtonText(const CString& strText)
{
    m_btnVoice.SetButtonText(strText);
}

void COrderBidsDlg::StartVoiceDownload()
{
    // The voice name goes into both the local path and the URL, so it is checked before either is
    // built. A refused name is only logged, and m_strVoicePath stays as it was.
    if (!IsPlainFileName(m_order.voice_name))
    {
        CString strLog;
        strLog.Format(g_strBadVoiceName, m_order.voice_name.GetString());
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(strLog);
        return; // the voice button stays disabled
    }
    // m_strVoicePath is set before the download starts, because OnDownloadDone, OnVoiceButton and
    // DeleteDownloads all read it; tag 0 marks this download as the voice file.
    m_strVoicePath.Format(L"%s%s", GetAudioDir().GetString(), m_order.voice_name.GetString());
    CString strUrl;
    strUrl.Format(L"%s%s", GetSoundRecordBase().GetString(), m_order.voice_name.GetString());
    m_downloader.Start(strUrl, m_strVoicePath, 0);
}

void COrderBidsDlg::StartPictureDownloads()
{
    // Both temporary paths are made anew on each call; tags 1 and 2 tell OnDownloadDone which
    // picture finished.
    MakePhotoTmpPaths(m_strPicPath1, m_strPicPath2);
    // In special-offer mode the addresses come from the bid reply, otherwise from the firm record,
    // so the matching record must already be filled when this runs.
    const CString& strUrl1 = m_bSpecialOffer ? m_bidInfo.certimg1 : m_firm.certimg1;
    const CString& strUrl2 = m_bSpecialOffer ? m_bidInfo.certimg2 : m_firm.certimg2;
    m_downloader.Start(strUrl1, m_strPicPath1, 1);
    m_downloader.Start(strUrl2, m_strPicPath2, 2);
}

LRESULT COrderBidsDlg::OnDownloadDone(WPARAM wParam, LPARAM lParam)
{
    // wParam is the tag given to Start and lParam is read as whether the file arrived; any tag
    // other than 0, 1 or 2 is ignored.
    int nTag = (int)wParam;
    if (nTag == 1 || nTag == 2)
        ShowPicture(nTag, lParam != 0);
    else if (nTag == 0)
    {
        // The voice button is enabled only when the download reported success and the file really
        // exists; a button already enabled is left alone.
        if (FileExists(m_strVoicePath) && lParam && !m_btnVoice.IsWindowEnabled())
            m_btnVoice.EnableButton(true);
    }
    return 0;
}

void COrderBidsDlg::ShowPicture(int nTag, bool bPresent)
{
    CRect rcClient, rcLabel;
    GetClientRect(&rcClient);
    GetDlgItem(IDC_BIDS_PICTURES_LABEL)->GetWindowRect(&rcLabel);
    ScreenToClient(&rcLabel);
    // The space below the pictures label is split at the client's middle. For a client 600 wide at
    // left 0, nHalf is 300: picture 1 spans x 20 to 290 and picture 2 spans x 320 to 590.
    int nHalf = rcClient.left + rcClient.Width() / 2;
    CRect rc = nTag == 1 ? CRect(rcClient.left + 20, rcLabel.bottom + 20, nHalf - 10, rcClient.bottom - 20)
                         : CRect(nHalf + 20, rcLabel.bottom + 20, rcClient.right - 10, rcClient.bottom - 20);
    // Every per-picture member is picked by tag, so any tag other than 1 lands on picture 2;
    // OnDownloadDone passes only 1 or 2.
    ShowCertificatePicture(this, nTag == 1 ? IDC_BIDS_PICTURE_1 : IDC_BIDS_PICTURE_2, rc, bPresent, m_strPlaceholder,
                           nTag == 1 ? m_strPicPath1 : m_strPicPath2, nTag == 1 ? m_pPicture1 : m_pPicture2,
                           nTag == 1 ? m_pPicButton1 : m_pPicButton2, nTag == 1 ? m_picLoading1 : m_picLoading2);
}

BOOL COrderBidsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nId = LOWORD(wParam);
    // The two picture buttons are handled here and not in the message map. The viewer gets the
    // clicked picture first and the other one second; returning TRUE keeps the base class from
    // handling the click as well.
    if ((nId == IDC_BIDS_PICTURE_1 || nId == IDC_BIDS_PICTURE_2) && HIWORD(wParam) == BN_CLICKED)
    {
        if (nId == IDC_BIDS_PICTURE_1)
            ShowCertificateViewer(this, m_pPicture1, m_pPicture2);
        else
            ShowCertificateViewer(this, m_pPicture2, m_pPicture1);
        return TRUE;
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void COrderBidsDlg::OnVoiceButton()
{
    // With no sound device, the text, timer and button stay as they were. Any other result of Play
    // starts the seconds display.
    if (m_voicePlayer.Play(m_strVoicePath) == VOICE_PLAY_NO_DEVICE)
    {
        // Nothing can sound: say so and leave the button as it was.
        ShowBox(g_strNoSoundDevice);
        return;
    }
    CString strText;
    strText.Format(g_strVoicePlaying, m_order.voice_duration);
    SetVoiceButtonText(strText);
    m_btnVoice.EnableButton(false);
    // The count restarts on each play, and OnTimer raises it once a second against voice_duration.
    m_nVoiceElapsed = 0;
    SetTimer(IDT_VOICE_TICK, 1000, nullptr);
}

void COrderBidsDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Both timers of the card arrive here: the offer countdown and the voice progress.
    if (nIDEvent == IDT_COUNTDOWN_TICK)
        OnCountdownTick();
    else if (nIDEvent == IDT_VOICE_TICK)
    {
        ++m_nVoiceElapsed;
        CString strText;
        // With voice_duration 5, ticks 1 to 5 show 4, 3, 2, 1 and 0 seconds. Tick 6 exceeds the
        // duration, so it stops the timer, enables the button again and restores the idle text.
        if (m_nVoiceElapsed > m_order.voice_duration)
        {
            KillTimer(IDT_VOICE_TICK);
            if (!m_btnVoice.IsWindowEnabled())
                m_btnVoice.EnableButton(true);
            strText.Format(g_strVoiceIdle, m_order.voice_duration);
        }
        else
            strText.Format(g_strVoicePlaying, m_order.voice_duration - m_nVoiceElapsed);
        SetVoiceButtonText(strText);
    }
    Default();
}

// Clean-up of the card's files (destructor; the player has stopped).
void COrderBidsDlg::DeleteDownloads()
{
    // Downloads still running finish after the card: their files go too.
    m_downloader.RemoveLateFiles();
    ReleaseCertificatePicture(m_strPlaceholder, m_strPicPath1, m_pPicture1, m_pPicButton1);
    ReleaseCertificatePicture(m_strPlaceholder, m_strPicPath2, m_pPicture2, m_pPicButton2);
    // The path is still empty when the voice name was refused or no download was started, and then
    // nothing is deleted.
    if (!m_strVoicePath.IsEmpty())
        DeleteLocalFile(m_strVoicePath);
}
