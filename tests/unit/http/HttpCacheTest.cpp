// Nothing of the HTTP functions lands in the user's WinINet cache: the
// request addresses carry ciphers and tokens, and a cached update file would
// be written to disk twice. Checked in the prefix's cache folder itself.
#include "HttpFixture.h"

#include <shlobj.h>

#include <set>

namespace
{
CString CacheFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, SHGFP_TYPE_CURRENT, szPath)))
        return CString();
    return CString(szPath);
}

// Every file below the folder, full paths.
void ListFiles(const CString& strDir, std::set<CString>& files)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(strDir + L"\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        CString strName(fd.cFileName);
        if (strName == L"." || strName == L"..")
            continue;
        CString strPath = strDir + L"\\" + strName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(strPath, files);
        else
            files.insert(strPath);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
}

CString FileNameOf(const CString& strPath)
{
    return strPath.Mid(strPath.ReverseFind(L'\\') + 1);
}
} // namespace

TEST_F(CHttpTest, NothingReachesTheWinInetCache)
{
    const CString strCache = CacheFolder();
    ASSERT_FALSE(strCache.IsEmpty());
    std::set<CString> before;
    ListFiles(strCache, before);

    CString strMarker;
    strMarker.Format(L"CACHEMARK%lu%llu", ::GetCurrentProcessId(), ::GetTickCount64());
    const std::string marker = U8(strMarker);
    SessionInfo session;
    ASSERT_TRUE(Login(session));
    const CString strHeader = GetCommonData()->MakeAuthHeader(session);

    CString strReply;
    EXPECT_EQ(HttpGet(Url(L"pc/upgrade/upgrade.json?param=") + strMarker, CString(), strReply), 0);
    EXPECT_EQ(HttpGet(Url(L"sys/views?tm=") + strMarker, strHeader, strReply), 0);
    EXPECT_EQ(HttpSend(Url(L"auth/verify?param=") + strMarker, L"\"x\"", CString(), strReply, HTTP_VERB_POST), 400);
    EXPECT_EQ(HttpDownloadFile(Url(L"pc/upgrade/Kestavon.exe?tm=") + strMarker, m_strDir + L"Kestavon.exe.tmp",
                               nullptr, nullptr),
              0);

    std::set<CString> after;
    ListFiles(strCache, after);
    for (const CString& strPath : after)
    {
        SCOPED_TRACE(U8(strPath));
        // Entries are named after the address's last level: "upgrade[1].json".
        if (!before.count(strPath))
        {
            CString strName = FileNameOf(strPath);
            strName.MakeLower();
            for (const wchar_t* pszStem : {L"upgrade", L"views", L"verify", L"kestavon"})
                EXPECT_NE(strName.Find(pszStem), 0) << "a reply was cached";
        }
        // The index holds the addresses of what it caches.
        EXPECT_EQ(ReadFileBytes(strPath).find(marker), std::string::npos) << "an address reached the cache";
    }
}
