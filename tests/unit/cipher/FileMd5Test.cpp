#include "common/CommonData.h"
#include "common/FileMd5.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// The same bytes as the generator that made the expected digests.
std::string PatternBytes(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1103515245u + 12345u;
        s[i] = (char)((x >> 16) & 0xff);
    }
    return s;
}

const size_t g_nBigSize = 3 * 1024 * 1024 + 17;
const wchar_t g_szBigDigest[] = L"7934c6891a24db4966537637e7947f1b";

class FileMd5Test : public testing::Test
{
protected:
    void SetUp() override { m_strDir = MakeTestDir(L"md5"); }

    CString WriteFile(const wchar_t* pszName, const std::string& bytes)
    {
        CString strPath = m_strDir + pszName;
        EXPECT_TRUE(WriteFileBytes(strPath, bytes));
        return strPath;
    }

    CString m_strDir;
    CCommonData m_data;
};

// Counts a private message and, when asked, digests another file from inside
// the handler (the nested digest of a thread that holds the lock already).
const UINT WM_TEST_PING = WM_APP + 7;
int g_nPings = 0;
CCommonData* g_pNestedData = nullptr;
CString g_strNestedPath;
CString g_strNestedDigest;
bool g_bNestedOk = false;

LRESULT CALLBACK PingWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_TEST_PING)
    {
        ++g_nPings;
        if (g_pNestedData)
            g_bNestedOk = g_pNestedData->GetFileMd5(g_strNestedPath, g_strNestedDigest);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

HWND CreatePingWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PingWndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvMd5PingWnd";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                             nullptr);
}

void DrainQueue()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}
} // namespace

TEST_F(FileMd5Test, DigestsAtBlockAndChunkBoundaries)
{
    // Expected values from md5sum of the same bytes.
    const struct
    {
        size_t nSize;
        const wchar_t* pszDigest;
    } cases[] = {
        {0, L"d41d8cd98f00b204e9800998ecf8427e"},      {55, L"bb09419b848287c91a532eb1efc8628f"},
        {56, L"8b3b8f957492230196b773f3dc29e52a"},     {63, L"0ffbbcff213794129c9133ec2c051894"},
        {64, L"9b7de4df9a621b460e55a1bd91d5d128"},     {65, L"df6bf98a0af8fd63ee9bc0e35a6928af"},
        {65535, L"3603815e39efeef58940a8600552f4b3"},  {65536, L"07ba990ebda712e3fa2ccc475c75f183"},
        {65600, L"c4a4da335bacf55064733a15408b71c1"},  {131072, L"69ba13e4d1aba1e4793807ff129cd85e"},
        {262143, L"f0c6f4a35a4eb532f8230c8e83b1340f"}, {262144, L"c658206c26540711a724cdb5b3e7f900"},
        {262200, L"d2ed355ba7d5ac41fe89ac460ee3f587"}, {g_nBigSize, g_szBigDigest},
    };
    std::string all = PatternBytes(g_nBigSize);
    // Chunks of the shared buffer (through GetFileMd5), of the object's own
    // and of a caller's buffer of three blocks.
    std::vector<unsigned char> small(3 * CFileMd5::BLOCK_SIZE);
    auto digestOf = [](CFileMd5& md5, const CString& strPath) {
        md5.HashFile(strPath);
        const char* psz = md5.GetHexDigest();
        return CString(psz ? psz : "failed");
    };
    for (const auto& c : cases)
    {
        CString strName;
        strName.Format(L"p%u.bin", (unsigned)c.nSize);
        CString strPath = WriteFile(strName, all.substr(0, c.nSize));
        CString strDigest;
        ASSERT_TRUE(m_data.GetFileMd5(strPath, strDigest)) << c.nSize;
        EXPECT_EQ(CString(c.pszDigest), strDigest) << c.nSize;
        CFileMd5 own;
        EXPECT_EQ(CString(c.pszDigest), digestOf(own, strPath)) << c.nSize << " own buffer";
        CFileMd5 given(small.data(), small.size());
        EXPECT_EQ(CString(c.pszDigest), digestOf(given, strPath)) << c.nSize << " small buffer";
    }
}

TEST_F(FileMd5Test, Rfc1321TestSuite)
{
    const struct
    {
        const char* pszText;
        const wchar_t* pszDigest;
    } cases[] = {
        {"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         L"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
    {
        CString strDigest;
        ASSERT_TRUE(m_data.GetFileMd5(WriteFile(L"rfc.txt", c.pszText), strDigest)) << c.pszText;
        EXPECT_EQ(CString(c.pszDigest), strDigest) << c.pszText;
    }
}

TEST_F(FileMd5Test, MissingFileGivesFalseAndCreatesNothing)
{
    CString strPath = m_strDir + L"absent.bin";
    CString strDigest = L"unchanged";
    EXPECT_FALSE(m_data.GetFileMd5(strPath, strDigest));
    EXPECT_EQ(CString(L"unchanged"), strDigest);
    EXPECT_FALSE(FileExists(strPath));

    // The class on its own does not create it either.
    CFileMd5 md5;
    md5.HashFile(strPath);
    EXPECT_EQ(nullptr, md5.GetHexDigest());
    EXPECT_FALSE(FileExists(strPath));
    EXPECT_EQ(0, wcsncmp(md5.GetErrorText(), L"cannot open file ", 17));
}

TEST_F(FileMd5Test, FolderOrLockedFileGivesFalse)
{
    CString strDigest = L"unchanged";
    EXPECT_FALSE(m_data.GetFileMd5(m_strDir, strDigest));

    CString strPath = WriteFile(L"locked.bin", "abc");
    HANDLE h = ::CreateFileW(strPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_FALSE(m_data.GetFileMd5(strPath, strDigest));
    ::CloseHandle(h);
    EXPECT_EQ(CString(L"unchanged"), strDigest);
    EXPECT_TRUE(m_data.GetFileMd5(strPath, strDigest));
    EXPECT_EQ(CString(L"900150983cd24fb0d6963f7d28e17f72"), strDigest);
}

TEST_F(FileMd5Test, ErrorTextsAreBoundedAndFirstOneKept)
{
    CFileMd5 md5;
    md5.HashFile(L"");
    EXPECT_EQ(nullptr, md5.GetHexDigest());
    EXPECT_STREQ(L"no file name given", md5.GetErrorText());

    CString strLong = m_strDir + CString(L'x', 150) + L".bin";
    CFileMd5 md5Long;
    md5Long.HashFile(strLong);
    EXPECT_EQ(nullptr, md5Long.GetHexDigest());
    EXPECT_EQ((size_t)CFileMd5::ERROR_TEXT_SIZE - 1, wcslen(md5Long.GetErrorText()));
    EXPECT_EQ(0, wcsncmp(md5Long.GetErrorText(), L"cannot open file ", 17));
}

TEST_F(FileMd5Test, NameOutsideTheAnsiCodePage)
{
    const wchar_t* pszName = L"数据한\U00020000.bin";
    BOOL bDefaultUsed = FALSE;
    char szAnsi[64];
    ::WideCharToMultiByte(CP_ACP, 0, pszName, -1, szAnsi, sizeof(szAnsi), nullptr, &bDefaultUsed);
    ASSERT_TRUE(bDefaultUsed) << "the name must not fit the ANSI code page for this test";

    CString strPath = WriteFile(pszName, PatternBytes(55));
    ASSERT_TRUE(FileExists(strPath));
    CString strDigest;
    ASSERT_TRUE(m_data.GetFileMd5(strPath, strDigest));
    EXPECT_EQ(CString(L"bb09419b848287c91a532eb1efc8628f"), strDigest);
}

TEST_F(FileMd5Test, QuitMessageIsPostedAgain)
{
    CString strPath = WriteFile(L"big.bin", PatternBytes(g_nBigSize));
    DrainQueue();
    ::PostQuitMessage(7);

    CString strDigest;
    ASSERT_TRUE(m_data.GetFileMd5(strPath, strDigest));
    EXPECT_EQ(CString(g_szBigDigest), strDigest);

    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(7u, (unsigned)msg.wParam);
    DrainQueue();
}

TEST_F(FileMd5Test, DispatchesMessagesAndAllowsANestedDigest)
{
    CString strBig = WriteFile(L"big.bin", PatternBytes(g_nBigSize));
    CString strSmall = WriteFile(L"small.bin", PatternBytes(56));
    HWND hWnd = CreatePingWindow();
    ASSERT_NE(nullptr, hWnd);
    DrainQueue();

    g_nPings = 0;
    g_pNestedData = &m_data;
    g_strNestedPath = strSmall;
    g_strNestedDigest.Empty();
    g_bNestedOk = false;
    ASSERT_TRUE(::PostMessageW(hWnd, WM_TEST_PING, 0, 0));

    CString strDigest;
    ASSERT_TRUE(m_data.GetFileMd5(strBig, strDigest));
    g_pNestedData = nullptr;
    EXPECT_EQ(CString(g_szBigDigest), strDigest);
    EXPECT_EQ(1, g_nPings);
    EXPECT_TRUE(g_bNestedOk);
    EXPECT_EQ(CString(L"8b3b8f957492230196b773f3dc29e52a"), g_strNestedDigest);
    ::DestroyWindow(hWnd);
    DrainQueue();
}

TEST_F(FileMd5Test, ThreadsShareOneObject)
{
    CString strPath = WriteFile(L"big.bin", PatternBytes(g_nBigSize));
    std::vector<CString> digests(4);
    std::vector<int> results(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < digests.size(); ++i)
        threads.emplace_back([&, i]() { results[i] = m_data.GetFileMd5(strPath, digests[i]) ? 1 : 0; });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < digests.size(); ++i)
    {
        EXPECT_EQ(1, results[i]) << i;
        EXPECT_EQ(CString(g_szBigDigest), digests[i]) << i;
    }
}
