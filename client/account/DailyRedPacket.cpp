/*
 * Asks the service for the daily red packet and reports a packet that is due to the main window.
 * ReadRedPacketReply accepts a reply only when "name" and "vcoin_count" can be read, the amount is
 * above zero and the name is not empty. FetchDailyRedPacket then posts WM_RED_PACKET with a newly
 * allocated BSTR of the name and the amount. If the post fails, it frees the BSTR itself.
 */
#include "client/base/PageUtil.h"
#include "client/account/DailyRedPacket.h"
#include "client/base/ServiceReply.h"
#include "common/ServiceRequest.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"

#include <json/json.h>
#include <oleauto.h>

namespace
{
const wchar_t g_strParseFailedLog[] = L"登录数据解析失败";
}

bool ReadRedPacketReply(const CString& strReply, int& nAmount, CString& strName)
{
    Json::Value root;
    // Only a reply that does not parse is logged; a wrong member kind or a zero amount returns
    // false silently.
    if (!ParseJsonReply(strReply, root))
    {
        WritePageLog(g_strParseFailedLog);
        return false;
    }
    int nRead = 0;
    CString strRead;
    // A member of a kind that cannot be read: no packet.
    if (!JsonGetText(root, "name", strRead) || !JsonGetInt(root, "vcoin_count", nRead))
        return false;
    if (nRead <= 0 || strRead.IsEmpty())
        return false;
    // The outputs are written only on success, so the caller's values stay as they were when no
    // packet is named.
    nAmount = nRead;
    strName = strRead;
    return true;
}

void FetchDailyRedPacket()
{
    CString strReply;
    int nResult = GetServiceRequest(g_strUrlActDailyRedBag, nullptr, EXPIRY_RETURN_ONLY, strReply);
    if (SortServiceReply(nResult, strReply, false) != SERVICE_REPLY_READABLE)
        return;
    int nAmount = 0;
    CString strName;
    if (!ReadRedPacketReply(strReply, nAmount, strName))
        return;
    CCommonData* pData = GetCommonData();
    HWND hMain = pData ? pData->m_hMainWnd : nullptr;
    // Without a main window there is nobody to receive the message, so nothing is allocated.
    if (!hMain)
        return;
    BSTR bstrName = ::SysAllocStringLen(strName.GetString(), (UINT)strName.GetLength());
    if (!bstrName)
        return;
    if (!::PostMessageW(hMain, WM_RED_PACKET, (WPARAM)bstrName, (LPARAM)nAmount))
        ::SysFreeString(bstrName); // the window is gone
}
