// The machine report: its arithmetic, the hardware-information calls, and
// the body the stand-in service decrypts.
#include "support/FakePlatform.h"
#include "support/TestUtil.h"
#include "common/CommonData.h"
#include "common/HardwareInfo.h"
#include "common/HardwareReport.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/RequestCodec.h"
#include "hinfo/HInfo.h"
#include "hinfo/HInfoSources.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace
{
// Reads one item of the first object of a class, opening and closing the query around the read;
// the text is empty when there is no answer.
CString Wmi(int nClass, int nItem)
{
    wchar_t sz[WMI_BUFFER_CHARS] = {};
    WMI_Init(nClass);
    WMI_GetFirstHardwareInfo(nItem, sz);
    WMI_Exit();
    return sz;
}

// Gives the diagonal in inches from millimetres, truncated to a tenth. 344 × 193 mm gives √155585
// ≈ 394.4 mm ≈ 15.53 in, so 15.5. 310 × 174 gives ≈ 13.996 in, so 13.9, not 14.0.
TEST(HardwareArithmeticTest, DisplaySizeIsTheTruncatedDiagonal)
{
    struct
    {
        int nWidth, nHeight;
        float fInches;
    } rows[] = {{344, 193, 15.5f}, {477, 268, 21.5f}, {0, 0, 0.0f}, {310, 174, 13.9f}};
    for (const auto& row : rows)
        EXPECT_EQ(HardwareDisplaySize(row.nWidth, row.nHeight), row.fInches)
            << row.nWidth << "x" << row.nHeight;
}

// Module sizes in bytes add up and then truncate to MiB: one GiB plus 1048575 bytes is one byte
// short of 1025 MiB, so 1024. HardwareParseUInt64 reads the leading digits, 64 bits wide, and
// gives 0 when no digit leads.
TEST(HardwareArithmeticTest, MemoryModulesAddUpPastEleven)
{
    const unsigned long long GiB = 1ull << 30;
    EXPECT_EQ(HardwareMemoryMiB({4 * GiB, 4 * GiB}), 8192);
    EXPECT_EQ(HardwareMemoryMiB({GiB}), 1024);
    EXPECT_EQ(HardwareMemoryMiB(std::vector<unsigned long long>(12, GiB)), 12288);
    EXPECT_EQ(HardwareMemoryMiB({GiB + 1048575}), 1024);
    EXPECT_EQ(HardwareParseUInt64(L"4294967296"), 4294967296ull);
    EXPECT_EQ(HardwareParseUInt64(L"12 GB"), 12ull);
    EXPECT_EQ(HardwareParseUInt64(L"none"), 0ull);
}

// ---- the hardware-information calls ----------------------------------------

TEST(HInfoTest, ValuesAreCutToTheCallersBuffer)
{
    CString strFull = Wmi(WMI_CLASS_OS, 2);
    ASSERT_GT(strFull.GetLength(), 3) << "the system's version";
    // Eight '#' marks show how far the call writes; a size of 4 leaves room for three characters
    // and the terminator.
    wchar_t sz[8];
    wmemset(sz, L'#', 8);
    WMI_Init(WMI_CLASS_OS);
    EXPECT_NE(WMI_GetFirstHardwareInfo(2, sz, 4), 0);
    WMI_Exit();
    EXPECT_EQ(CString(sz), strFull.Left(3));
    EXPECT_EQ(sz[4], L'#') << "nothing written past the buffer";
}

TEST(HInfoTest, EndsAndUnknownsAreEmpty)
{
    wchar_t sz[WMI_BUFFER_CHARS];
    WMI_Init(WMI_CLASS_OS);
    wcscpy(sz, L"junk");
    // Item 99 of the operating system: the object exists, so the call succeeds, but the text is
    // cleared to empty.
    EXPECT_NE(WMI_GetFirstHardwareInfo(99, sz), 0) << "an object exists, the item has no answer";
    EXPECT_STREQ(sz, L"");
    wcscpy(sz, L"junk");
    // There is one operating-system object, so reading the next one fails and the buffer is still
    // cleared.
    EXPECT_EQ(WMI_GetNextHardwareInfo(2, sz), 0) << "one operating system";
    EXPECT_STREQ(sz, L"");
    WMI_Exit();

    // Class 42 is unknown: Init fails, and a first read fails with empty text.
    EXPECT_EQ(WMI_Init(42), 0);
    wcscpy(sz, L"junk");
    EXPECT_EQ(WMI_GetFirstHardwareInfo(1, sz), 0);
    EXPECT_STREQ(sz, L"");
    WMI_Exit();
}

TEST(HInfoTest, MachineAnswersTheReportsItems)
{
    // The true version, as the system gives it.
    typedef LONG(WINAPI * PFN)(OSVERSIONINFOW*);
    // RtlGetVersion reports the running system's version regardless of the program's compatibility
    // manifest, and the report's version must equal it.
    PFN pfn = (PFN)(void*)::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    ASSERT_TRUE(pfn);
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    ASSERT_EQ(pfn(&vi), 0);
    CString strVersion;
    strVersion.Format(L"%d.%d.%d", (int)vi.dwMajorVersion, (int)vi.dwMinorVersion, (int)vi.dwBuildNumber);
    EXPECT_EQ(Wmi(WMI_CLASS_OS, 2), strVersion);

    SYSTEM_INFO si = {};
    ::GetNativeSystemInfo(&si);
    // Item 2 of the processor class is compared with the logical processor count.
    EXPECT_EQ(_wtoi(Wmi(WMI_CLASS_PROCESSOR, 2)), (int)si.dwNumberOfProcessors);

    wchar_t sz[WMI_BUFFER_CHARS];
    WMI_Init(WMI_CLASS_MEMORY);
    unsigned long long nTotal = 0;
    // Item 2 is read from every memory object and summed, and at least one object must exist.
    ASSERT_NE(WMI_GetFirstHardwareInfo(2, sz), 0);
    nTotal += HardwareParseUInt64(sz);
    while (WMI_GetNextHardwareInfo(2, sz))
        nTotal += HardwareParseUInt64(sz);
    WMI_Exit();
    EXPECT_GT(nTotal, 0ull);

    CString strMac = Wmi(WMI_CLASS_NETWORK, 3);
    // The address may be empty on some machines; otherwise it is six pairs with colons at 2, 5, 8,
    // 11 and 14.
    if (!strMac.IsEmpty())
    {
        ASSERT_EQ(strMac.GetLength(), 17) << U8(strMac);
        for (int i = 2; i < 17; i += 3)
            EXPECT_EQ(strMac[i], L':');
    }
}

// A raw table: a processor record, four memory devices (4 GiB with its
// locator and speed, an empty slot, an extended size, a size in KiB), end.
std::vector<BYTE> SmbiosTable()
{
    std::vector<BYTE> t;
    // Appends a formatted record of nLength bytes (type, length, then the given bytes at their
    // offsets) followed by its strings. Each string is NUL-terminated and the set is closed by one
    // more NUL, or by two NULs when there are no strings.
    auto add = [&t](BYTE nType, BYTE nLength, const std::vector<std::pair<int, std::vector<BYTE>>>& fields,
                    const char* pszStrings) {
        size_t nStart = t.size();
        t.resize(nStart + nLength, 0);
        t[nStart] = nType;
        t[nStart + 1] = nLength;
        for (const auto& f : fields)
            for (size_t i = 0; i < f.second.size(); ++i)
                t[nStart + f.first + i] = f.second[i];
        if (pszStrings && *pszStrings)
        {
            for (const char* p = pszStrings; *p; p += strlen(p) + 1)
                t.insert(t.end(), p, p + strlen(p) + 1);
            t.push_back(0);
        }
        else
        {
            t.push_back(0);
            t.push_back(0);
        }
    };
    // Type 4, a processor, with its socket string as string 1 at offset 4.
    add(4, 0x1A, {{0x04, {1}}}, "CPU0\0");
    // A memory device with size 0x1000 MiB = 4294967296 bytes at 0x0C, locator string 1 at 0x10,
    // and speed 0x0960 = 2400 at 0x15.
    add(17, 0x22, {{0x0C, {0x00, 0x10}}, {0x10, {1}}, {0x15, {0x60, 0x09}}}, "DIMM0\0");
    // Size 0 marks an empty slot, which is left out of the list.
    add(17, 0x22, {{0x0C, {0x00, 0x00}}, {0x10, {1}}}, "DIMM1\0");
    // Size 0x7FFF sends the reader to the extended size at 0x1C: 0x4000 MiB = 17179869184 bytes.
    add(17, 0x22, {{0x0C, {0xFF, 0x7F}}, {0x1C, {0x00, 0x40, 0x00, 0x00}}}, "");
    // Bit 15 of the size means KiB, so 0x0400 KiB = 1048576 bytes; the short 0x15 length still
    // covers the size field.
    add(17, 0x15, {{0x0C, {0x00, 0x84}}}, "");
    // Type 127 ends the table.
    add(127, 4, {}, "");
    return t;
}

TEST(HInfoTest, MemoryDevicesFromTheFirmwareTable)
{
    std::vector<BYTE> t = SmbiosTable();
    // Items per device: 1 is the locator, 2 the size in bytes, 3 the speed.
    HInfoObjectList list = HInfoParseSmbiosMemory(t.data(), t.size());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0][1], L"DIMM0");
    EXPECT_EQ(list[0][2], L"4294967296");
    EXPECT_EQ(list[0][3], L"2400");
    EXPECT_EQ(list[1][2], L"17179869184");
    EXPECT_EQ(list[2][2], L"1048576");

    // Cut anywhere: whatever is whole is read, nothing past the end.
    for (size_t n = 0; n < t.size(); ++n)
    {
        std::vector<BYTE> cut(t.begin(), t.begin() + n);
        // An empty cut passes nullptr with size 0.
        HInfoObjectList part = HInfoParseSmbiosMemory(cut.empty() ? nullptr : cut.data(), cut.size());
        EXPECT_LE(part.size(), 3u);
    }
    BYTE zero[16] = {};
    EXPECT_TRUE(HInfoParseSmbiosMemory(zero, sizeof(zero)).empty());
}

// ---- the report as the service receives it ---------------------------------

class CHardwareReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CFakePlatform::Available());
        ASSERT_TRUE(CFakePlatform::Reset());
        DeleteCommonData(false);
        m_strDir = MakeTestDir(L"hardware");
        SetExeDirOverride(m_strDir);
        GetCommonData()->m_strApiBase = CFakePlatform::Base();
    }
    void TearDown() override
    {
        DeleteCommonData(false);
        SetExeDirOverride(CString());
    }

    void Login()
    {
        SessionInfo session;
        ASSERT_TRUE(CFakePlatform::LoginDemoUser(session));
        GetCommonData()->SetSession(session);
    }

    // The last report the service received, with its answer.
    Json::Value LastReport(int* pnStatus = nullptr)
    {
        // Scans all recorded requests and keeps the last one to /auth/hardwareinfo. If none was
        // found, the empty Value fails the first check and its data is null.
        Json::Value last;
        for (const Json::Value& r : CFakePlatform::Requests())
            if (r["path"].asString() == "/auth/hardwareinfo")
                last = r;
        EXPECT_TRUE(last.isObject()) << "no report reached the service";
        EXPECT_TRUE(last["decryptOk"].asBool());
        if (pnStatus)
            *pnStatus = last["status"].asInt();
        return last["data"];
    }

    CString m_strDir;
};

TEST_F(CHardwareReportTest, CollectedFactsReachTheService)
{
    Login();
    HardwareInfo info;
    // After login, CollectAndReport gathers the facts, sends them and returns 1; each sent member
    // is then compared with the same WMI item.
    EXPECT_EQ(info.CollectAndReport(), 1);
    int nStatus = 0;
    Json::Value data = LastReport(&nStatus);
    EXPECT_EQ(nStatus, 200) << "the service checks every member's type";

    EXPECT_EQ(data["os_name"].asString(), U8(Wmi(WMI_CLASS_OS, 1)));
    EXPECT_EQ(data["os_version"].asString(), U8(Wmi(WMI_CLASS_OS, 2)));
    EXPECT_EQ(data["cpu_name"].asString(), U8(Wmi(WMI_CLASS_PROCESSOR, 1)));
    EXPECT_EQ(data["cpu_processor_id"].asString(), U8(Wmi(WMI_CLASS_PROCESSOR, 5)));
    EXPECT_EQ(data["cpu_num"].asInt(), _wtoi(Wmi(WMI_CLASS_PROCESSOR, 2)));
    EXPECT_EQ(data["network_mac"].asString(), U8(Wmi(WMI_CLASS_NETWORK, 3)));
    EXPECT_GT(data["memory_capacity"].asInt(), 0);
    std::string strComp = data["comp_os_version"].asString();
    // The compatibility version is empty or absent, or it differs from the true one.
    EXPECT_TRUE(strComp.empty() || strComp != data["os_version"].asString());

    HDC hdc = ::GetDC(nullptr);
    EXPECT_EQ(data["screen_width"].asInt(), ::GetDeviceCaps(hdc, HORZRES));
    EXPECT_EQ(data["screen_height"].asInt(), ::GetDeviceCaps(hdc, VERTRES));
    // The display size is the truncated diagonal from the screen's millimetre sizes, compared as
    // the float widened to double.
    EXPECT_EQ(data["display_size"].asDouble(),
              (double)HardwareDisplaySize(::GetDeviceCaps(hdc, HORZSIZE), ::GetDeviceCaps(hdc, VERTSIZE)));
    ::ReleaseDC(nullptr, hdc);

    EXPECT_NE(data.isMember("disk_serial_number"), data.isMember("disk_signature"))
        << "exactly one disk member";
    // The serial is sent when the disk reports one; otherwise the signature (item 4) is sent.
    CString strSerial = Wmi(WMI_CLASS_DISK, 3);
    if (strSerial.IsEmpty())
        EXPECT_EQ(data["disk_signature"].asString(), U8(Wmi(WMI_CLASS_DISK, 4)));
    else
        EXPECT_EQ(data["disk_serial_number"].asString(), U8(strSerial));

    // The collected facts are also kept in the common data.
    const HardwareInfo& kept = GetCommonData()->m_hardwareInfo;
    EXPECT_EQ(kept.os_version, info.os_version);
    EXPECT_EQ(kept.memory_capacity, data["memory_capacity"].asInt());
    EXPECT_EQ(kept.network_mac, info.network_mac);
}

TEST_F(CHardwareReportTest, OneDiskMemberAndTextsAsUtf8)
{
    Login();
    struct
    {
        const wchar_t* pszSerial;
        const wchar_t* pszSignature;
        const char* pszSent;
        const char* pszValue;
    } rows[] = {{L"SN-1", L"12345", "disk_serial_number", "SN-1"},
                {L"", L"12345", "disk_signature", "12345"},
                {L"", L"", "disk_signature", ""}};
    // A non-empty serial is sent alone, and with no serial the signature is sent even when it is
    // empty. Non-ASCII text arrives as UTF-8, and 15.3f arrives as that float widened to double.
    for (const auto& row : rows)
    {
        HardwareInfo info;
        info.os_name = L"中文系统 €";
        info.display_size = 15.3f;
        info.memory_capacity = 8192;
        info.disk_serial_number = row.pszSerial;
        info.disk_signature = row.pszSignature;
        info.Report();
        int nStatus = 0;
        Json::Value data = LastReport(&nStatus);
        EXPECT_EQ(nStatus, 200);
        EXPECT_EQ(data[row.pszSent].asString(), row.pszValue);
        EXPECT_FALSE(data.isMember(std::string(row.pszSent) == "disk_signature" ? "disk_serial_number"
                                                                                : "disk_signature"));
        EXPECT_EQ(data["os_name"].asString(), U8(L"中文系统 €"));
        EXPECT_EQ(data["display_size"].asDouble(), (double)15.3f);
        EXPECT_EQ(data["memory_capacity"].asInt(), 8192);
    }
}

TEST_F(CHardwareReportTest, ExpiredSessionTellsTheMainWindow)
{
    // A message-only window serves as the main window's message queue.
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hWnd);
    GetCommonData()->m_hMainWnd = hWnd; // no session: the service answers 401
    HardwareInfo info;
    info.Report();
    MSG msg;
    // The failed report posts WM_SESSION_EXPIRED to m_hMainWnd with both parameters 0, and
    // PeekMessageW takes it without waiting.
    EXPECT_TRUE(::PeekMessageW(&msg, hWnd, WM_SESSION_EXPIRED, WM_SESSION_EXPIRED, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 0);
    GetCommonData()->m_hMainWnd = nullptr;
    ::DestroyWindow(hWnd);
}
} // namespace
