/*
 * Tests the file helpers: deleting a file whether or not it is read-only, creating chains of
 * folders, building upgrade download URLs, and checking a file's MD5 against an encrypted digest.
 * Everything is created under the fixture's m_strDir. A failed delete writes a line to the shared
 * log, so one test reads the log file as well.
 */
#include "StateTestFixture.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

class FileUtilTest : public CStateTest
{
};

TEST_F(FileUtilTest, DeleteReadOnlyFile)
{
    CString strFile = m_strDir + L"ro.txt";
    ASSERT_TRUE(WriteFileBytes(strFile, "x"));
    ASSERT_TRUE(::SetFileAttributesW(strFile, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // With the read-only attribute set, a plain DeleteFileW call fails, yet DeleteLocalFile is
    // expected to remove the file.
    EXPECT_TRUE(DeleteLocalFile(strFile));
    EXPECT_FALSE(FileExists(strFile));
}

TEST_F(FileUtilTest, DeleteMissingFileSucceeds)
{
    // A file that is already gone counts as deleted, even below folders that do not exist, and no
    // Log folder appears, so nothing is logged.
    EXPECT_TRUE(DeleteLocalFile(m_strDir + L"none.txt"));
    EXPECT_TRUE(DeleteLocalFile(m_strDir + L"no\\such\\folder.txt"));
    EXPECT_FALSE(FileExists(m_strDir + L"Log"));
}

TEST_F(FileUtilTest, FailedDeleteIsLogged)
{
    SetClock(2015, 10, 19, 9, 5, 3);
    CString strFile = m_strDir + L"busy.txt";
    ASSERT_TRUE(WriteFileBytes(strFile, "x"));
    // While another handle is open without FILE_SHARE_DELETE, the delete fails.
    HANDLE h = ::CreateFileW(strFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteLocalFile(strFile));
    ::CloseHandle(h);
    EXPECT_TRUE(FileExists(strFile));
    // The failure line takes its time stamp from the fixture's clock and is stored in code page
    // 936 in the first log file.
    CString strLine = L"[2015-10-19 09:05:03] 删除文件失败，路径" + strFile + L"\r\n";
    EXPECT_EQ(ReadFileBytes(m_strDir + L"Log\\Log_01.txt"),
              WideToCodePage(strLine, strLine.GetLength(), 936));
}

TEST_F(FileUtilTest, CreateNestedFolders)
{
    CString strPath = m_strDir + L"a\\b\\c";
    EXPECT_TRUE(CreateDirectories(strPath));
    EXPECT_TRUE(::GetFileAttributesW(strPath) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FileExists(strPath));
    // Existing levels, and a trailing backslash, are fine.
    EXPECT_TRUE(CreateDirectories(strPath));
    // A trailing backslash gives the same result, here adding d beside c.
    EXPECT_TRUE(CreateDirectories(m_strDir + L"a\\b\\d\\"));
    EXPECT_TRUE(FileExists(m_strDir + L"a\\b\\d"));
}

TEST_F(FileUtilTest, CreateFoldersStopsAtAFileInTheWay)
{
    ASSERT_TRUE(WriteFileBytes(m_strDir + L"plain", "x"));
    // The file named plain blocks the chain, and nothing is created beyond it.
    EXPECT_FALSE(CreateDirectories(m_strDir + L"plain\\sub\\deeper"));
    EXPECT_FALSE(FileExists(m_strDir + L"plain\\sub"));
}

TEST_F(FileUtilTest, CreateFileFolderMakesOnlyTheFolders)
{
    CString strFile = m_strDir + L"p\\q\\file.txt";
    EXPECT_EQ(CreateFileFolder(strFile), 1);
    EXPECT_TRUE(FileExists(m_strDir + L"p\\q"));
    EXPECT_FALSE(FileExists(strFile));
    ASSERT_TRUE(WriteFileBytes(m_strDir + L"plain", "x"));
    // The result is 1 here too, although a file stands where the folder would go.
    EXPECT_EQ(CreateFileFolder(m_strDir + L"plain\\x\\file.txt"), 1);
}

TEST_F(FileUtilTest, UpgradeFileUrl)
{
    // The URL is the manifest URL up to its last slash, then a fixed folder name, then the
    // relative path with each backslash turned into a slash.
    EXPECT_EQ(GetUpgradeFileUrl(L"image\\btn\\a.png", L"http://127.0.0.1:9/pc/upgrade/upgrade.json"),
              L"http://127.0.0.1:9/pc/upgrade/Kestavon/image/btn/a.png");
    EXPECT_EQ(GetUpgradeFileUrl(L"Kestavon.exe", L"https://h/u.json"), L"https://h/Kestavon/Kestavon.exe");

    CString strManifest(g_strUpgradeManifestUrl);
    // Without a second argument the built-in manifest URL is used.
    EXPECT_EQ(GetUpgradeFileUrl(L"a\\b.dll"),
              strManifest.Left(strManifest.ReverseFind(L'/') + 1) + L"Kestavon/a/b.dll");
}

TEST_F(FileUtilTest, FileMd5AgainstTheManifestDigest)
{
    ASSERT_TRUE(CreateDirectories(m_strDir + L"sub"));
    ASSERT_TRUE(WriteFileBytes(m_strDir + L"sub\\a.bin", "abc"));
    ASSERT_TRUE(WriteFileBytes(m_strDir + L"empty.bin", ""));
    // The digests are the lowercase hex MD5 of the file contents, passed through EncryptCString so
    // they have the form the check expects.
    CString strAbc = EncryptCString(L"900150983cd24fb0d6963f7d28e17f72");
    // The folder is tried both without and with its trailing backslash, and both forms must find
    // the file.
    CString strDir = m_strDir.Left(m_strDir.GetLength() - 1);

    EXPECT_TRUE(CheckFileMd5InDir(L"sub\\a.bin", strAbc, strDir));
    EXPECT_TRUE(CheckFileMd5InDir(L"sub\\a.bin", strAbc, m_strDir));
    // Without a folder argument the name is looked up in the program directory, which under this
    // fixture is m_strDir.
    EXPECT_TRUE(CheckFileMd5(L"sub\\a.bin", strAbc));
    EXPECT_TRUE(CheckFileMd5(L"empty.bin", EncryptCString(L"d41d8cd98f00b204e9800998ecf8427e")));

    // Same case only; wrong digest, missing file and an unreadable cipher fail.
    EXPECT_FALSE(CheckFileMd5(L"sub\\a.bin", EncryptCString(L"900150983CD24FB0D6963F7D28E17F72")));
    EXPECT_FALSE(CheckFileMd5(L"empty.bin", strAbc));
    EXPECT_FALSE(CheckFileMd5(L"sub\\none.bin", strAbc));
    // Text that is not a valid cipher makes the check fail, and checking a missing file does not
    // create it.
    EXPECT_FALSE(CheckFileMd5(L"sub\\a.bin", L"not a cipher"));
    EXPECT_FALSE(FileExists(m_strDir + L"sub\\none.bin"));
}
