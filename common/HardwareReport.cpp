// The machine report after login: HardwareInfo::CollectAndReport and Report.
#include "common/HardwareInfo.h"
#include "common/HardwareReport.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "hinfo/HInfo.h"

#include <json/json.h>

#include <climits>
#include <cmath>

namespace
{
// More modules than any machine holds: only a guard against an endless walk.
const int g_nMaxMemoryModules = 1024;

// Reads the first value of item nItem from the class currently opened by WMI_Init. The buffer is
// zeroed first and its last character forced to null, so the text ends even when the call writes
// nothing or fills the buffer.
CString ReadFirst(int nItem)
{
    wchar_t szBuffer[WMI_BUFFER_CHARS];
    ZeroMemory(szBuffer, sizeof(szBuffer));
    WMI_GetFirstHardwareInfo(nItem, szBuffer, WMI_BUFFER_CHARS);
    szBuffer[WMI_BUFFER_CHARS - 1] = 0;
    return CString(szBuffer);
}

// Gives 0 when ParseLeadingInt finds no leading number.
int ReadFirstInt(int nItem)
{
    int n = 0;
    if (!ParseLeadingInt(ReadFirst(nItem), n))
        n = 0;
    return n;
}

// Opens the memory class, reads item 2 of the first module and then of each next one until none is
// left or the guard count is reached, and closes the class before summing. For example, two
// modules of 8589934592 bytes give 16384 MiB.
int ReadMemoryMiB()
{
    std::vector<unsigned long long> capacities;
    wchar_t szBuffer[WMI_BUFFER_CHARS];
    WMI_Init(WMI_CLASS_MEMORY);
    capacities.push_back(HardwareParseUInt64(ReadFirst(2)));
    for (int i = 0; i < g_nMaxMemoryModules; ++i)
    {
        ZeroMemory(szBuffer, sizeof(szBuffer));
        if (!WMI_GetNextHardwareInfo(2, szBuffer, WMI_BUFFER_CHARS))
            break;
        szBuffer[WMI_BUFFER_CHARS - 1] = 0;
        capacities.push_back(HardwareParseUInt64(szBuffer));
    }
    WMI_Exit();
    return HardwareMemoryMiB(capacities);
}
} // namespace

float HardwareDisplaySize(int nWidthMm, int nHeightMm)
{
    // For 344 x 193 mm: sqrt(118336 + 37249) is about 394.4 mm, and divided by 2.54 that is 155.3
    // tenths of an inch, truncated to 155, which gives 15.5. A size of 0 x 0 mm gives 0.
    double dDiagonalMm = std::sqrt((double)nWidthMm * nWidthMm + (double)nHeightMm * nHeightMm);
    int nTenths = (int)(dDiagonalMm / 2.54);
    return (float)nTenths / 10.0f;
}

int HardwareMemoryMiB(const std::vector<unsigned long long>& capacities)
{
    unsigned long long nTotal = 0;
    for (unsigned long long n : capacities)
        nTotal += n;
    unsigned long long nMiB = nTotal / 1048576ull;
    // A total too large for an int is reported as INT_MAX.
    return nMiB > (unsigned long long)INT_MAX ? INT_MAX : (int)nMiB;
}

unsigned long long HardwareParseUInt64(const wchar_t* psz)
{
    unsigned long long n = 0;
    if (!psz)
        return 0;
    // Only spaces are skipped, not tabs.
    while (*psz == L' ')
        ++psz;
    for (; *psz >= L'0' && *psz <= L'9'; ++psz)
    {
        unsigned long long nDigit = (unsigned long long)(*psz - L'0');
        // n * 10 + nDigit fits only if n <= (max - nDigit) / 10; otherwise the digits read so far
        // are returned, so "18446744073709551616" yields 1844674407370955161.
        if (n > (~0ull - nDigit) / 10)
            return n; // no room for more digits
        n = n * 10 + nDigit;
    }
    return n;
}

void CollectHardwareInfo(HardwareInfo& info)
{
    HDC hdc = ::GetDC(nullptr);
    if (hdc)
    {
        info.screen_width = ::GetDeviceCaps(hdc, HORZRES);
        info.screen_height = ::GetDeviceCaps(hdc, VERTRES);
        info.display_size =
            HardwareDisplaySize(::GetDeviceCaps(hdc, HORZSIZE), ::GetDeviceCaps(hdc, VERTSIZE));
        ::ReleaseDC(nullptr, hdc);
    }

    // WMI_Install comes before the class queries; each class is read between its own WMI_Init and
    // WMI_Exit.
    WMI_Install();

    WMI_Init(WMI_CLASS_PROCESSOR);
    info.cpu_name = ReadFirst(1);
    info.cpu_num = ReadFirstInt(2);
    info.cpu_clock_speed = ReadFirstInt(4);
    info.cpu_processor_id = ReadFirst(5);
    info.cpu_serial_number = ReadFirst(6);
    WMI_Exit();

    WMI_Init(WMI_CLASS_OS);
    info.os_name = ReadFirst(1);
    info.os_version = ReadFirst(2);
    WMI_Exit();

    WMI_Init(WMI_CLASS_DISK);
    info.disk_serial_number = ReadFirst(3);
    info.disk_signature = ReadFirst(4);
    WMI_Exit();

    WMI_Init(WMI_CLASS_NETWORK);
    info.network_mac = ReadFirst(3);
    WMI_Exit();

    info.memory_capacity = ReadMemoryMiB();

    // The version this program is told, which may differ from the true one
    // (programs without a compatibility manifest).
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    // comp_os_version stays empty when GetVersionExW fails or when the version it reports equals
    // the os_version text.
    if (::GetVersionExW((OSVERSIONINFOW*)&vi))
    {
        CString strVersion;
        strVersion.Format(L"%d.%d.%d", (int)vi.dwMajorVersion, (int)vi.dwMinorVersion, (int)vi.dwBuildNumber);
        info.comp_os_version = strVersion != info.os_version ? strVersion : CString();
    }
}

std::string BuildHardwareReportJson(const HardwareInfo& info)
{
    Json::Value root(Json::objectValue);
    root["os_name"] = ToUtf8String(info.os_name);
    root["os_version"] = ToUtf8String(info.os_version);
    root["comp_os_version"] = ToUtf8String(info.comp_os_version);
    root["screen_width"] = info.screen_width;
    root["screen_height"] = info.screen_height;
    root["display_size"] = (double)info.display_size;
    root["cpu_name"] = ToUtf8String(info.cpu_name);
    root["cpu_num"] = info.cpu_num;
    root["cpu_clock_speed"] = info.cpu_clock_speed;
    root["cpu_processor_id"] = ToUtf8String(info.cpu_processor_id);
    root["cpu_serial_number"] = ToUtf8String(info.cpu_serial_number);
    root["memory_capacity"] = info.memory_capacity;
    // Exactly one disk member is sent: the serial number when there is one, otherwise the
    // signature, even if that is empty.
    if (!info.disk_serial_number.IsEmpty())
        root["disk_serial_number"] = ToUtf8String(info.disk_serial_number);
    else
        root["disk_signature"] = ToUtf8String(info.disk_signature);
    root["network_mac"] = ToUtf8String(info.network_mac);
    Json::StyledWriter writer;
    return writer.write(root);
}

int HardwareInfo::CollectAndReport()
{
    CollectHardwareInfo(*this);
    // The copy is stored before sending, so it is kept whatever the send's outcome.
    if (CCommonData* pData = GetCommonData())
        pData->m_hardwareInfo = *this;
    Report();
    return 1;
}

void HardwareInfo::Report()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    // The reply text is not used; of all the results, only a 401 while a main window is known
    // leads to any action.
    CString strBody = EncryptForBody(BuildHardwareReportJson(*this), 0);
    CString strReply;
    int nResult = HttpSend(pData->BuildRequestUrl(g_strUrlAuthHardwareInfo), strBody,
                           pData->BuildAuthHeader(), strReply, HTTP_VERB_POST);
    if (nResult == 401 && pData->m_hMainWnd)
        ::PostMessageW(pData->m_hMainWnd, WM_SESSION_EXPIRED, 0, 0);
}
