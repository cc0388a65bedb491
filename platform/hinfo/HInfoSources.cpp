/*
 * Reads hardware and system facts into lists of objects keyed by item number, with one reader per
 * class. The processor comes from the registry, CPUID and system information, and memory modules
 * come from the SMBIOS firmware table with a total-memory fallback. Disks come from device queries
 * on the physical drives, the operating system from the registry and RtlGetVersion, and adapters
 * from GetAdaptersAddresses. The helpers turn registry values, ANSI text, firmware strings and
 * numbers into wide text. HInfoParseSmbiosMemory takes any table by pointer and length.
 */
#include "hinfo/HInfoSources.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <winioctl.h>
#include <iphlpapi.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>

namespace
{
const wchar_t g_strCpuKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const wchar_t g_strOsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

std::wstring Trim(const std::wstring& str)
{
    size_t a = str.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos)
        return std::wstring();
    size_t b = str.find_last_not_of(L" \t\r\n");
    return str.substr(a, b - a + 1);
}

std::wstring FromAnsi(const char* psz, int nLength)
{
    if (!psz || nLength <= 0)
        return std::wstring();
    int n = ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, nullptr, 0);
    std::wstring str((size_t)(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, &str[0], n);
    return str;
}

// Gives eight upper-case hex digits, zero-padded and filled from the last digit back, so 0x1A2B
// gives "00001A2B".
std::wstring Hex8(DWORD dw)
{
    static const wchar_t s_digits[] = L"0123456789ABCDEF";
    std::wstring str(8, L'0');
    for (int i = 7; i >= 0; --i, dw >>= 4)
        str[(size_t)i] = s_digits[dw & 0xF];
    return str;
}

// Reads a string value of HKEY_LOCAL_MACHINE in two calls: the first gets its size in bytes, and
// the second fills a buffer one character larger. The trailing NULs are then cut with wcsnlen. A
// missing, empty or non-string value returns false and leaves strOut unchanged.
bool RegText(const wchar_t* pszKey, const wchar_t* pszValue, std::wstring& strOut)
{
    DWORD cb = 0;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, pszKey, pszValue, RRF_RT_REG_SZ, nullptr, nullptr, &cb) !=
            ERROR_SUCCESS ||
        cb == 0)
        return false;
    std::wstring str(cb / sizeof(wchar_t) + 1, L'\0');
    cb = (DWORD)(str.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, pszKey, pszValue, RRF_RT_REG_SZ, nullptr, &str[0], &cb) !=
        ERROR_SUCCESS)
        return false;
    str.resize(wcsnlen(str.c_str(), str.size()));
    strOut = str;
    return true;
}

bool RegDword(const wchar_t* pszKey, const wchar_t* pszValue, DWORD& dwOut)
{
    DWORD cb = sizeof(dwOut);
    return ::RegGetValueW(HKEY_LOCAL_MACHINE, pszKey, pszValue, RRF_RT_REG_DWORD, nullptr, &dwOut, &cb) ==
           ERROR_SUCCESS;
}

// The processor signature as the management service shows it: EDX then EAX
// of CPUID leaf 1, in hexadecimal.
std::wstring CpuidProcessorId()
{
#if defined(__i386__) || defined(__x86_64__)
    // Uses CPUID leaf 1. Other architectures, or a failed query, give an empty id.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d))
        return Hex8(d) + Hex8(a);
#endif
    return std::wstring();
}

// ---- SMBIOS ---------------------------------------------------------------

// The nIndex-th (1-based) string of a structure's string area [p, pEnd).
std::wstring SmbiosString(const BYTE* p, const BYTE* pEnd, BYTE nIndex)
{
    if (nIndex == 0)
        return std::wstring();
    // The strings follow one another, each NUL-terminated. An empty string or pEnd ends the area,
    // so an index past the last string gives empty text.
    for (BYTE n = 1; p < pEnd && *p; ++n)
    {
        const BYTE* q = p;
        while (q < pEnd && *q)
            ++q;
        if (n == nIndex)
            return Trim(FromAnsi((const char*)p, (int)(q - p)));
        p = q + 1;
    }
    return std::wstring();
}

WORD ReadWord(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}
DWORD ReadDword(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// The raw SMBIOS table (without the firmware header), or empty.
std::vector<BYTE> ReadSmbiosTable()
{
    // The 'RSMB' provider; the first call, made without a buffer, returns the size needed.
    const DWORD dwRsmb = 'R' << 24 | 'S' << 16 | 'M' << 8 | 'B';
    UINT n = ::GetSystemFirmwareTable(dwRsmb, 0, nullptr, 0);
    if (n < 8)
        return {};
    std::vector<BYTE> buf(n);
    if (::GetSystemFirmwareTable(dwRsmb, 0, buf.data(), n) != n)
        return {};
    // BYTE calling method, major, minor, DMI revision; DWORD length; table.
    DWORD dwLength = ReadDword(&buf[4]);
    // The length the header claims is clamped to what was returned, so the copy never runs past
    // the buffer.
    if (dwLength > n - 8)
        dwLength = n - 8;
    return std::vector<BYTE>(buf.begin() + 8, buf.begin() + 8 + dwLength);
}

// ---- disks ----------------------------------------------------------------

bool QueryDisk(int nDrive, HInfoObject& obj)
{
    wchar_t szName[32];
    wcscpy(szName, L"\\\\.\\PhysicalDrive");
    std::wstring strNumber = std::to_wstring(nDrive);
    wcscat(szName, strNumber.c_str());
    // No access rights are needed for the two queries below.
    HANDLE h =
        ::CreateFileW(szName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A drive that cannot be opened is the only false return, and HInfoReadDisks takes it as the
    // end of the drives.
    if (h == INVALID_HANDLE_VALUE)
        return false;

    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::vector<BYTE> desc(4096);
    DWORD cb = 0;
    if (::DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), desc.data(),
                          (DWORD)desc.size(), &cb, nullptr) &&
        cb >= sizeof(STORAGE_DEVICE_DESCRIPTOR))
    {
        const STORAGE_DEVICE_DESCRIPTOR* pDesc = (const STORAGE_DEVICE_DESCRIPTOR*)desc.data();
        // Descriptor offsets count from the start of the buffer, and 0 means absent. A string is
        // read up to its NUL or up to cb, whichever comes first.
        auto text = [&](DWORD dwOffset) {
            if (dwOffset == 0 || dwOffset >= cb)
                return std::wstring();
            const char* p = (const char*)desc.data() + dwOffset;
            int nMax = (int)(cb - dwOffset);
            int n = 0;
            while (n < nMax && p[n])
                ++n;
            return Trim(FromAnsi(p, n));
        };
        // Item 1 is the product id and item 3 the serial number; if the query fails, neither is
        // set.
        obj[1] = text(pDesc->ProductIdOffset);
        obj[3] = text(pDesc->SerialNumberOffset);
    }

    std::vector<BYTE> layout(sizeof(DRIVE_LAYOUT_INFORMATION_EX) + 128 * sizeof(PARTITION_INFORMATION_EX));
    if (::DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_LAYOUT_EX, nullptr, 0, layout.data(), (DWORD)layout.size(),
                          &cb, nullptr) &&
        cb >= offsetof(DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry))
    {
        const DRIVE_LAYOUT_INFORMATION_EX* pLayout = (const DRIVE_LAYOUT_INFORMATION_EX*)layout.data();
        // Only MBR layouts give item 4, the 32-bit disk signature in decimal; other layouts leave
        // it unset.
        if (pLayout->PartitionStyle == PARTITION_STYLE_MBR)
            obj[4] = std::to_wstring(pLayout->Mbr.Signature);
    }
    ::CloseHandle(h);
    return true;
}
// The serial number of the volume that holds Windows, in decimal.
std::wstring SystemVolumeSerial()
{
    wchar_t szWindows[MAX_PATH] = {};
    UINT n = ::GetWindowsDirectoryW(szWindows, MAX_PATH);
    DWORD dwSerial = 0;
    // A path shorter than three characters cannot name a root, and a count of MAX_PATH or more
    // means the buffer was too small.
    if (n < 3 || n >= MAX_PATH)
        return std::wstring();
    // The first three characters name the root, so "C:\Windows" gives "C:\".
    std::wstring strRoot(szWindows, 3);
    if (!::GetVolumeInformationW(strRoot.c_str(), nullptr, 0, &dwSerial, nullptr, nullptr, nullptr, 0))
        return std::wstring();
    return std::to_wstring(dwSerial);
}
} // namespace

HInfoObjectList HInfoReadProcessors()
{
    // One object stands for all processors. Item 2 is the system's count of logical processors,
    // and the registry values are those of processor 0.
    HInfoObject obj;
    std::wstring str;
    if (RegText(g_strCpuKey, L"ProcessorNameString", str))
        obj[1] = Trim(str);
    SYSTEM_INFO si = {};
    ::GetNativeSystemInfo(&si);
    if (si.dwNumberOfProcessors > 0)
        obj[2] = std::to_wstring(si.dwNumberOfProcessors);
    if (RegText(g_strCpuKey, L"Identifier", str))
        obj[3] = Trim(str);
    DWORD dwMhz = 0;
    if (RegDword(g_strCpuKey, L"~MHz", dwMhz) && dwMhz > 0)
        obj[4] = std::to_wstring(dwMhz);
    // Items 5 and 6 are always present, possibly empty; items 1 to 4 exist only when their source
    // answered.
    obj[5] = CpuidProcessorId();
    obj[6] = std::wstring(); // processors no longer carry a readable serial number
    return HInfoObjectList{obj};
}

HInfoObjectList HInfoParseSmbiosMemory(const BYTE* pTable, size_t nLength)
{
    HInfoObjectList list;
    // i is the byte offset of the current structure. Each structure holds its type at byte 0 and
    // the length nLen of its formatted part at byte 1, and its strings follow that part.
    size_t i = 0;
    // 1024 structures is far more than any table holds: a guard against loops.
    for (int nGuard = 0; nGuard < 1024 && i + 4 <= nLength; ++nGuard)
    {
        const BYTE* p = pTable + i;
        BYTE nType = p[0];
        BYTE nLen = p[1];
        // A formatted part shorter than its own 4-byte header, or one reaching past the table,
        // ends the walk.
        if (nLen < 4 || i + nLen > nLength)
            break;
        // The string area ends with two NULs.
        size_t j = i + nLen;
        while (j + 1 < nLength && !(pTable[j] == 0 && pTable[j + 1] == 0))
            ++j;
        const BYTE* pStrings = pTable + i + nLen;
        // If no double NUL is found, j stops at nLength - 1 and the string area ends there.
        const BYTE* pStringsEnd = pTable + (j < nLength ? j : nLength);
        // A type 127 structure stops the walk. Only type 17 structures of at least 0x0E bytes are
        // read as modules.
        if (nType == 127)
            break;
        if (nType == 17 && nLen >= 0x0E)
        {
            // 0 and 0xFFFF give no size. With bit 15 set the rest counts KB, so 0x8200 is 512 KB =
            // 524288 bytes; otherwise it counts MB, so 4096 is 4294967296 bytes. 0x7FFF defers to
            // the 31-bit MB count at 0x1C, so 32768 gives 34359738368 bytes.
            WORD wSize = ReadWord(p + 0x0C);
            unsigned long long nBytes = 0;
            if (wSize == 0x7FFF && nLen >= 0x20)
                nBytes = (unsigned long long)(ReadDword(p + 0x1C) & 0x7FFFFFFF) << 20;
            else if (wSize != 0 && wSize != 0xFFFF)
                nBytes = (wSize & 0x8000) ? (unsigned long long)(wSize & 0x7FFF) << 10
                                          : (unsigned long long)wSize << 20;
            // Structures whose size works out to 0 are not listed.
            if (nBytes > 0)
            {
                HInfoObject obj;
                // Item 1 is the string whose index sits at 0x10, and item 3 is the speed word at
                // 0x15, which 0 and 0xFFFF leave unset.
                if (nLen > 0x10)
                    obj[1] = SmbiosString(pStrings, pStringsEnd, p[0x10]);
                obj[2] = std::to_wstring(nBytes);
                if (nLen >= 0x17)
                {
                    WORD wSpeed = ReadWord(p + 0x15);
                    if (wSpeed != 0 && wSpeed != 0xFFFF)
                        obj[3] = std::to_wstring(wSpeed);
                }
                list.push_back(obj);
            }
        }
        // Steps over the two NULs to the next structure.
        i = j + 2;
    }
    return list;
}

HInfoObjectList HInfoReadMemoryModules()
{
    std::vector<BYTE> table = ReadSmbiosTable();
    HInfoObjectList list = HInfoParseSmbiosMemory(table.data(), table.size());
    if (!list.empty())
        return list;
    // No module table: one object holding the whole memory.
    unsigned long long nBytes = 0;
    // Looked up at run time, so a kernel32 without this function gives a null pointer rather than
    // a load failure. It reports KB, e.g. 16777216 gives 17179869184 bytes.
    typedef BOOL(WINAPI * PFN_INSTALLED)(PULONGLONG);
    PFN_INSTALLED pfn = (PFN_INSTALLED)(void*)::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"),
                                                               "GetPhysicallyInstalledSystemMemory");
    ULONGLONG nKb = 0;
    if (pfn && pfn(&nKb) && nKb > 0)
        nBytes = nKb * 1024;
    if (nBytes == 0)
    {
        MEMORYSTATUSEX ms = {};
        ms.dwLength = sizeof(ms);
        if (::GlobalMemoryStatusEx(&ms))
            nBytes = ms.ullTotalPhys;
    }
    // When no source answers, the list stays empty and WMI_Init reports 0 for the class.
    if (nBytes == 0)
        return list;
    HInfoObject obj;
    obj[2] = std::to_wstring(nBytes);
    list.push_back(obj);
    return list;
}

HInfoObjectList HInfoReadDisks()
{
    HInfoObjectList list;
    // Drives 0 to 15 are tried, and the walk stops at the first that cannot be opened, so a drive
    // after a gap is not listed.
    for (int nDrive = 0; nDrive < 16; ++nDrive)
    {
        HInfoObject obj;
        if (!QueryDisk(nDrive, obj))
            break;
        list.push_back(obj);
    }
    // A first disk that cannot be asked (no drive access, or a drive without
    // serial number and MBR signature): the system volume's serial number
    // stands in for its signature.
    if (list.empty())
        list.push_back(HInfoObject());
    HInfoObject& first = list[0];
    // Example: a first disk with no serial number and a GPT layout gets the Windows volume's
    // serial number as item 4.
    if (first[3].empty() && first[4].empty())
        first[4] = SystemVolumeSerial();
    return list;
}

HInfoObjectList HInfoReadOperatingSystem()
{
    HInfoObject obj;
    std::wstring str;
    if (RegText(g_strOsKey, L"ProductName", str) && !Trim(str).empty())
    {
        str = Trim(str);
        // Example: "Windows 10 Pro" becomes "Microsoft Windows 10 Pro", while a name already
        // starting with "Microsoft" stays as it is.
        obj[1] = str.compare(0, 9, L"Microsoft") == 0 ? str : L"Microsoft " + str;
    }
    // The true version, which GetVersionEx hides from programs without a
    // compatibility manifest.
    typedef LONG(WINAPI * PFN_RTLGETVERSION)(OSVERSIONINFOW*);
    PFN_RTLGETVERSION pfn =
        (PFN_RTLGETVERSION)(void*)::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    // RtlGetVersion returns 0 on success. Major 10, minor 0 and build 19045 give "10.0.19045", and
    // item 3 is the trimmed service-pack text.
    if (pfn && pfn((OSVERSIONINFOW*)&vi) == 0)
    {
        obj[2] = std::to_wstring(vi.dwMajorVersion) + L"." + std::to_wstring(vi.dwMinorVersion) + L"." +
                 std::to_wstring(vi.dwBuildNumber);
        obj[3] = Trim(vi.szCSDVersion);
    }
    else
    {
        DWORD dwMajor = 0, dwMinor = 0;
        std::wstring strBuild, strVersion;
        RegText(g_strOsKey, L"CurrentBuildNumber", strBuild);
        // Uses the major and minor DWORDs when both exist, else the CurrentVersion text. Item 2 is
        // set only when a build number was read as well.
        if (RegDword(g_strOsKey, L"CurrentMajorVersionNumber", dwMajor) &&
            RegDword(g_strOsKey, L"CurrentMinorVersionNumber", dwMinor))
            strVersion = std::to_wstring(dwMajor) + L"." + std::to_wstring(dwMinor);
        else
            RegText(g_strOsKey, L"CurrentVersion", strVersion);
        if (!strVersion.empty() && !strBuild.empty())
            obj[2] = strVersion + L"." + strBuild;
    }
    return HInfoObjectList{obj};
}

HInfoObjectList HInfoReadNetworkAdapters()
{
    HInfoObjectList up, down;
    // Starts at 16 KB. On ERROR_BUFFER_OVERFLOW the call has put the size it needs in cb, so up to
    // four rounds grow the buffer; any other failure returns an empty list.
    ULONG cb = 16 * 1024;
    std::vector<BYTE> buf;
    ULONG nResult = ERROR_BUFFER_OVERFLOW;
    for (int nTry = 0; nTry < 4 && nResult == ERROR_BUFFER_OVERFLOW; ++nTry)
    {
        buf.resize(cb);
        nResult = ::GetAdaptersAddresses(
            AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
            (IP_ADAPTER_ADDRESSES*)buf.data(), &cb);
    }
    if (nResult != NO_ERROR)
        return up;
    for (const IP_ADAPTER_ADDRESSES* p = (const IP_ADAPTER_ADDRESSES*)buf.data(); p; p = p->Next)
    {
        // Loopback interfaces and those without a 6-byte hardware address are skipped.
        if (p->IfType == IF_TYPE_SOFTWARE_LOOPBACK || p->PhysicalAddressLength != 6)
            continue;
        static const wchar_t s_digits[] = L"0123456789ABCDEF";
        std::wstring strMac;
        for (ULONG i = 0; i < 6; ++i)
        {
            if (i)
                strMac += L':';
            // Each byte becomes two upper-case hex digits, so 0x0A gives "0A", and the pairs are
            // joined with colons.
            strMac += s_digits[p->PhysicalAddress[i] >> 4];
            strMac += s_digits[p->PhysicalAddress[i] & 0xF];
        }
        HInfoObject obj;
        obj[1] = p->Description ? Trim(p->Description) : std::wstring();
        obj[2] = p->AdapterName ? FromAnsi(p->AdapterName, (int)strlen(p->AdapterName)) : std::wstring();
        obj[3] = strMac;
        (p->OperStatus == IfOperStatusUp ? up : down).push_back(obj);
    }
    // Adapters that are up come first, then all others, each group in the order the system listed
    // them.
    up.insert(up.end(), down.begin(), down.end());
    return up;
}
