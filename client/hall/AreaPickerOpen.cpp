/*
 * Builds and shows a modeless single-choice area picker placed under an anchor control, from a set
 * of options; HallAreaPickerOptions fills the set the hall uses.
 */
#include "client/hall/AreaPickerOpen.h"
#include "resources/KitRes.h"

CSelectAreaDlg* OpenAreaPicker(CWnd* pOwner, CWnd* pAnchor, const AreaPickerOptions& options)
{
    CRect rc;
    pAnchor->GetWindowRect(&rc);
    CSelectAreaDlg* pPicker = new CSelectAreaDlg;
    pPicker->m_bSingleChoice = 1;
    // Clamped on the left only: an anchor at x 100 with nMinLeft 200 puts the picker at 200.
    pPicker->m_nLeft = rc.left < options.nMinLeft ? options.nMinLeft : rc.left;
    // Top and bottom are both counted from one pixel above the anchor's bottom edge.
    pPicker->m_nTop = rc.bottom - 1;
    pPicker->m_nRight = pPicker->m_nLeft + 494;
    pPicker->m_nBottom = rc.bottom - 1 + options.nHeight;
    pPicker->m_nAnchorWidth = rc.Width();
    pPicker->m_nMinWholeLevel = options.nMinWholeLevel;
    pPicker->m_nMaxLevel = options.nMaxLevel;
    pPicker->m_bMunicipalityOneUp = options.bMunicipalityOneUp;
    pPicker->m_hNotifyWnd = pOwner->GetSafeHwnd();
    pPicker->m_nSelector = options.nSelector;
    if (!pPicker->Create(IDD_KV_SELECTAREA, pOwner))
    {
        // Not created: the object is freed and the caller gets null.
        delete pPicker;
        return nullptr;
    }
    pPicker->ShowWindow(SW_SHOW);
    if (options.bForeground)
        pPicker->SetForegroundWindow();
    return pPicker;
}

AreaPickerOptions HallAreaPickerOptions(int nSelector, bool bWholeCountry, int nMinLeft)
{
    AreaPickerOptions options;
    options.nSelector = nSelector;
    options.nMinWholeLevel = bWholeCountry ? 0 : 1;
    options.nMinLeft = nMinLeft;
    options.bForeground = 1;
    return options;
}
