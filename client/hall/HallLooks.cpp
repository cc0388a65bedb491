/*
 * Sets the shared button looks through CKVButton members and repaints any button that already has
 * a window. Also reads and writes the saved area values: JoinAreaCodes writes them as "#a#b", and
 * ParseAreaCodes reads them back through AreaOf. Holds the signed-in checks as well.
 */
#include "client/hall/HallLooks.h"

#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "ui/KVButton.h"
#include "ui/SelectAreaDlg.h"

void ApplyBlueButtonLook(CKVButton& button)
{
    button.m_clrBack = 0xff2aa7d4;
    button.m_clrBackHover = 0xff2ac3d4;
    // A button styled before its window exists only receives the members, and its first paint then
    // uses them.
    if (::IsWindow(button.m_hWnd))
        button.Invalidate(TRUE);
}

void ApplyAreaButtonLook(CKVButton& button)
{
    button.m_bNoPressOffset = 1;
    button.m_bBorder = 1;
    button.m_clrBack = button.m_clrBackHover = 0xff2aa7d4;
    button.m_clrText = button.m_clrTextHover = 0xff000000;
    button.m_nTextAlign = 1;
    if (::IsWindow(button.m_hWnd))
        button.Invalidate(TRUE);
}

void ApplyPagingButtonLook(CKVButton& button)
{
    button.m_bBorder = 1;
    button.m_clrBack = button.m_clrText = 0xff2aa7d4;
    button.m_clrBackHover = button.m_clrTextHover = 0xff2ac3d4;
    if (::IsWindow(button.m_hWnd))
        button.Invalidate(TRUE);
}

void ApplyTabLook(CKVButton& button, bool bSelected)
{
    button.ApplyFilledStyle();
    if (bSelected)
    {
        // When selected, the inner and hover fills take the blue and the text turns white; when
        // not selected, only the inner fill is set, to white.
        button.m_clrBackHover = button.m_clrInner = 0xff2aa7d4;
        button.m_clrText = button.m_clrTextHover = 0xffffffff;
    }
    else
        button.m_clrInner = 0xffffffff;
    if (::IsWindow(button.m_hWnd))
        button.Invalidate(TRUE);
}

void CloseAreaPicker(CSelectAreaDlg*& pPicker)
{
    if (!pPicker)
        return;
    if (::IsWindow(pPicker->m_hWnd))
        pPicker->DestroyWindow();
    // The picker is owned through the pointer: it is destroyed, freed and nulled, so a second call
    // does nothing.
    delete pPicker;
    pPicker = nullptr;
}

CString JoinAreaCodes(const CList<AreaInfo>& list)
{
    CString str;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        str.AppendFormat(L"#%d", list.GetNext(pos).code);
    return str;
}

AreaInfo AreaOf(int nCode)
{
    AreaInfo info;
    if (CCommonData* pData = GetCommonData())
        pData->GetAreaRecord(nCode, info);
    if (info.code == -1)
        info.code = nCode; // not in the table: the filter still takes the code
    return info;
}

AreaInfo WholeCountryArea()
{
    return AreaOf(0);
}

CList<AreaInfo> ParseAreaCodes(const CString& strValue)
{
    CList<AreaInfo> list;
    CStringArray parts;
    SplitString(strValue, parts, L'#');
    for (int i = 0; i < parts.GetSize(); ++i)
    {
        // Empty parts, such as the one before the leading '#', are skipped, so "#11#23" gives
        // areas 11 and 23; a part that is not a number reads as code 0, the same area as
        // WholeCountryArea.
        if (parts[i].IsEmpty())
            continue;
        list.AddTail(AreaOf(_wtoi(parts[i])));
    }
    return list;
}

bool IsHallCommandAllowed()
{
    CCommonData* pData = GetCommonData();
    return pData && (pData->m_bLoggedIn || pData->m_bLocalMode);
}

int CurrentUserId()
{
    CCommonData* pData = GetCommonData();
    // Gives -1 when there is no common data.
    return pData ? pData->GetSession().user_id : -1;
}
