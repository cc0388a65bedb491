// "viewer", "dropdown" and "area": the picture viewer and the two pickers.
#include "KitDemoWindow.h"

#include "common/CommonData.h"
#include "resources/KitRes.h"
#include "ui/DataSelDropDlg.h"
#include "ui/ImageDialog.h"
#include "ui/SelectAreaDlg.h"

#include <memory>

namespace
{
class CViewerDemoDlg : public CImageDialog
{
public:
    CViewerDemoDlg()
        : m_pFirst(new Gdiplus::Image((GetExeDir() + L"image\\checkUserOk.png").GetString())),
          m_pSecond(new Gdiplus::Image((GetExeDir() + L"image\\NoPic.jpg").GetString()))
    {
        // The base class draws through these raw pointers; the unique_ptr members keep the
        // pictures alive.
        m_pImageFirst = m_pFirst.get();
        m_pImageSecond = m_pSecond.get();
    }
    ~CViewerDemoDlg() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow(); // the pictures outlive the window
    }

private:
    std::unique_ptr<Gdiplus::Image> m_pFirst;
    std::unique_ptr<Gdiplus::Image> m_pSecond;
};

CWnd* CreateViewerDemo()
{
    CViewerDemoDlg* pDlg = new CViewerDemoDlg;
    pDlg->Create(IDD_KV_IMAGEDLG, nullptr);
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CWnd* CreateDropDownDemo()
{
    CDataSelDropDlg* pDrop = new CDataSelDropDlg;
    const wchar_t* texts[] = {L"4.2米", L"5.2米", L"6.8米", L"7.6米", L"9.6米", L"13米", L"17.5米"};
    for (const wchar_t* psz : texts)
        pDrop->m_arrTexts.Add(psz);
    pDrop->m_nItemWidth = 55;
    pDrop->m_nColumns = 5;
    pDrop->m_nAnchorWidth = 80;
    // Centres a 325 by 75 box on the primary screen: 1920 wide gives left (1920 − 325) / 2 = 797.
    pDrop->m_nLeft = (::GetSystemMetrics(SM_CXSCREEN) - 325) / 2;
    pDrop->m_nTop = (::GetSystemMetrics(SM_CYSCREEN) - 75) / 2;
    // The picker's notifications go to the hidden owner, whose window procedure prints them.
    pDrop->m_hNotifyWnd = GetKitDemoOwner();
    pDrop->Create(IDD_KV_DATASELDROP, nullptr);
    pDrop->ShowWindow(SW_SHOW);
    pDrop->SetForegroundWindow();
    return pDrop;
}

CWnd* CreateAreaDemo()
{
    CSelectAreaDlg* pPicker = new CSelectAreaDlg;
    pPicker->m_bSingleChoice = 0;
    pPicker->m_nMaxLevel = 2;
    pPicker->m_nLeft = (::GetSystemMetrics(SM_CXSCREEN) - 494) / 2;
    pPicker->m_nTop = 150;
    // The right edge is 494 pixels past the centred left edge.
    pPicker->m_nRight = pPicker->m_nLeft + 494;
    pPicker->m_nAnchorWidth = 120;
    pPicker->m_hNotifyWnd = GetKitDemoOwner();
    pPicker->m_nSelector = 1;
    for (int nCode : {120000, 180100})
    {
        AreaInfo info;
        GetCommonData()->GetAreaRecord(nCode, info);
        // A code the table lacks is skipped: the returned record must carry the code that was
        // asked for.
        if (info.code == nCode)
            pPicker->m_listChosen.AddTail(AreaChoiceInfo(info));
    }
    pPicker->Create(IDD_KV_SELECTAREA, nullptr);
    pPicker->ShowWindow(SW_SHOW);
    pPicker->SetForegroundWindow();
    return pPicker;
}
} // namespace

KV_KITDEMO_WINDOW(L"viewer", L"picture viewer with two pictures", CreateViewerDemo);
KV_KITDEMO_WINDOW(L"dropdown", L"drop-down picker of vehicle lengths", CreateDropDownDemo);
KV_KITDEMO_WINDOW(L"area", L"area picker over the area table, two areas chosen", CreateAreaDemo);
