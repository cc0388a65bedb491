// The engine in modes 0 and 2 against the stand-in web host: one row per
// behaviour, each in a fresh program directory and update folder.
#include "UpgradeFixture.h"
#include "common/CommonData.h"

#include <json/json.h>

namespace
{
// One file of a row: a path relative to the served folder or to the program directory, its bytes,
// and, for local files only, whether Local marks it read-only. Serve ignores the flag.
struct FileSpec
{
    const wchar_t* pszPath;
    const char* pszBytes; // expected rows: null means the file must not exist
    bool bReadOnly = false;
};

// One behaviour of the engine, used by Run in field order. Flags and files set the stage and an
// optional fault is injected. StartUpgrade then runs in nMode, and Run checks the disk, the
// requests, the restart key, the kill hook and the message boxes.
struct EngineScenario
{
    const char* pszName;
    int nMode;
    // Written to flags.json beside the served folder, whose path SetUp hands to the service. Its
    // keys are relative paths carrying bBeDel, bRestart or bCoreFile, plus an optional "versions"
    // object with MainVersion.
    const char* pszFlags;
    std::vector<FileSpec> served;
    std::vector<FileSpec> local;
    const char* pszFault; // injected before the run, or null
    // The value StartUpgrade must return: 1 in the rows that succeed, 0 in the rows that fail.
    int nResult;
    int bRestart; // the restart flag StartUpgrade hands back
    std::vector<FileSpec> after;
    // Paths as they reach the service, with forward slashes and percent-encoding: "a#b.txt"
    // arrives as "a%23b.txt", "x%41.txt" as "x%2541.txt" and a blank as "%20". They are compared
    // as a multiset, so order is free but a repeated request fails the row.
    std::vector<std::string> requested;
    const wchar_t* pszRestartKey; // "" when the engine must not write it
    bool bBackground;             // a background thread is expected to run
};

// Makes gtest print only the row's name in failure output instead of dumping the whole struct.
void PrintTo(const EngineScenario& s, std::ostream* os)
{
    *os << s.pszName;
}

const std::vector<EngineScenario>& Scenarios()
{
    // clang-format off
    static const std::vector<EngineScenario> s_rows = {
        {"mode2_brings_every_file_up_to_date", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN,
         R"({"gone.txt":{"bBeDel":true},"never.txt":{"bBeDel":true}})",
         {{L"same.txt", "same"}, {L"changed.txt", "new"}, {L"sub\\dir\\added.txt", "added"},
          {L"Upwright.exe", "updater-new"}, {L"lib.dll", "dll-new"}},
         {{L"same.txt", "same"}, {L"changed.txt", "old"}, {L"Upwright.exe", "updater-old"}, {L"gone.txt", "x"},
          {L"lib.dll", "dll-old"}},
         nullptr, 1, 0,
         {{L"same.txt", "same"}, {L"changed.txt", "new"}, {L"sub\\dir\\added.txt", "added"},
          {L"Upwright.exe", "updater-old"}, {L"gone.txt", nullptr}, {L"never.txt", nullptr}, {L"lib.dll", "dll-new"},
          {L"changed.txt.tmp", nullptr}},
         {"changed.txt", "lib.dll", "sub/dir/added.txt"}, L"", false},

        {"mode2_replaces_a_read_only_file", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}", {{L"a.txt", "new"}},
         {{L"a.txt", "old", true}}, nullptr, 1, 0, {{L"a.txt", "new"}}, {"a.txt"}, L"", false},

        {"mode2_leaves_the_updater_alone_in_any_letter_case", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}",
         {{L"UPWRIGHT.exe", "updater-new"}, {L"a.txt", "new"}}, {{L"upwright.EXE", "updater-old"}}, nullptr, 1, 0,
         {{L"Upwright.exe", "updater-old"}, {L"a.txt", "new"}}, {"a.txt"}, L"", false},

        {"mode2_names_with_blanks_percent_signs_and_chinese", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}",
         {{L"image\\skin\\btn close.png", "png"}, {L"image\\说明.txt", "说明"}, {L"x%41.txt", "percent"},
          {L"a#b.txt", "hash"}},
         {}, nullptr, 1, 0,
         {{L"image\\skin\\btn close.png", "png"}, {L"image\\说明.txt", "说明"}, {L"x%41.txt", "percent"},
          {L"a#b.txt", "hash"}},
         {"a%23b.txt", "image/%E8%AF%B4%E6%98%8E.txt", "image/skin/btn%20close.png", "x%2541.txt"}, L"", false},

        {"mode2_renames_a_valid_pre_download_into_place", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN,
         R"({"restart.dat":{"bRestart":true}})", {{L"restart.dat", "r-new"}},
         {{L"restart.dat", "r-old"}, {L"restart.dat.Kestavon", "r-new"}}, nullptr, 1, 0,
         {{L"restart.dat", "r-new"}, {L"restart.dat.Kestavon", nullptr}}, {}, L"", false},

        {"mode2_downloads_a_restart_file_without_valid_pre_download_onto_its_target",
         UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, R"({"restart.dat":{"bRestart":true}})", {{L"restart.dat", "r-new"}},
         {{L"restart.dat", "r-old"}, {L"restart.dat.Kestavon", "stale"}}, nullptr, 1, 0, {{L"restart.dat", "r-new"}},
         {"restart.dat"}, L"", false},

        {"mode2_404_stops_the_step_earlier_files_stay_replaced", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}",
         {{L"a.txt", "a-new"}, {L"b.txt", "b-new"}, {L"c.txt", "c-new"}},
         {{L"a.txt", "a-old"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}},
         R"({"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/b.txt"})", 0, 0,
         {{L"a.txt", "a-new"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}, {L"b.txt.tmp", nullptr}},
         {"a.txt", "b.txt"}, L"", false},

        {"mode2_truncated_download_is_not_installed", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}",
         {{L"a.txt", "a-new"}, {L"b.txt", "b-new: a body long enough to be cut in half"}, {L"c.txt", "c-new"}},
         {{L"a.txt", "a-old"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}},
         R"({"kind":"truncate","path":"/pc/upgrade/Kestavon/b.txt"})", 0, 0,
         {{L"a.txt", "a-new"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}, {L"b.txt.tmp", nullptr}},
         {"a.txt", "b.txt"}, L"", false},

        {"mode2_corrupted_download_is_not_installed", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}",
         {{L"a.txt", "a-new"}, {L"b.txt", "b-new"}, {L"c.txt", "c-new"}},
         {{L"a.txt", "a-old"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}},
         R"({"kind":"wrongbytes","path":"/pc/upgrade/Kestavon/b.txt"})", 0, 0,
         {{L"a.txt", "a-new"}, {L"b.txt", "b-old"}, {L"c.txt", "c-old"}, {L"b.txt.tmp", nullptr}},
         {"a.txt", "b.txt"}, L"", false},

        {"mode2_manifest_not_found_fails", UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, "{}", {{L"a.txt", "a-new"}},
         {{L"a.txt", "a-old"}}, R"({"kind":"status","status":404,"path":"/pc/upgrade/upgrade.json"})", 0, 0,
         {{L"a.txt", "a-old"}}, {}, L"", false},

        {"mode0_same_version_updates_other_files_in_the_background", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"core.exe":{"bCoreFile":true},"restart.dat":{"bRestart":true},"gone.txt":{"bBeDel":true},
             "old.dll":{"bBeDel":true}})",
         {{L"core.exe", "core-new"}, {L"restart.dat", "restart-new"}, {L"lib.dll", "dll-new"},
          {L"plain.txt", "plain-new"}, {L"Upwright.exe", "updater-new"}},
         {{L"core.exe", "core-old"}, {L"restart.dat", "restart-old"}, {L"lib.dll", "dll-old"},
          {L"plain.txt", "plain-old"}, {L"gone.txt", "x"}, {L"old.dll", "x"}, {L"Upwright.exe", "updater-old"}},
         nullptr, 1, 0,
         {{L"core.exe", "core-old"}, {L"restart.dat", "restart-old"}, {L"restart.dat.Kestavon", "restart-new"},
          {L"lib.dll", "dll-old"}, {L"plain.txt", "plain-new"}, {L"gone.txt", nullptr}, {L"old.dll", nullptr},
          {L"Upwright.exe", "updater-new"}},
         {"Upwright.exe", "plain.txt", "restart.dat"}, L"1", true},

        {"mode0_newer_version_with_an_out_of_date_core_file_asks_for_the_updater", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"versions":{"MainVersion":"1.50"},"core.exe":{"bCoreFile":true}})",
         {{L"core.exe", "core-new"}, {L"plain.txt", "plain-new"}}, {{L"core.exe", "core-old"}, {L"plain.txt", "old"}},
         nullptr, 1, 1, {{L"core.exe", "core-old"}, {L"plain.txt", "old"}}, {}, L"", false},

        {"mode0_newer_version_without_core_entries_goes_on_in_the_background", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"versions":{"MainVersion":"1.50"}})", {{L"plain.txt", "plain-new"}}, {{L"plain.txt", "plain-old"}},
         nullptr, 1, 0, {{L"plain.txt", "plain-new"}}, {"plain.txt"}, L"", true},

        {"mode0_newer_version_deletes_in_the_blocking_step", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"versions":{"MainVersion":"1.50"},"core.exe":{"bCoreFile":true},"gone.txt":{"bBeDel":true}})",
         {{L"core.exe", "core"}}, {{L"core.exe", "core"}, {L"gone.txt", "x"}}, nullptr, 1, 0,
         {{L"core.exe", "core"}, {L"gone.txt", nullptr}}, {}, L"", true},

        {"mode0_keeps_a_valid_pre_download_and_marks_the_restart_again", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"restart.dat":{"bRestart":true}})", {{L"restart.dat", "r-new"}},
         {{L"restart.dat", "r-old"}, {L"restart.dat.Kestavon", "r-new"}}, nullptr, 1, 0,
         {{L"restart.dat", "r-old"}, {L"restart.dat.Kestavon", "r-new"}}, {}, L"1", true},

        {"mode0_malformed_version_fails_the_check", UPGRADE_RUN_MODE_CLIENT_USE,
         R"({"versions":{"MainVersion":"1.4.1"}})", {{L"plain.txt", "plain-new"}}, {{L"plain.txt", "plain-old"}},
         nullptr, 0, 0, {{L"plain.txt", "plain-old"}}, {}, L"", false},
    };
    // clang-format on
    return s_rows;
}

// Joins CUpgradeTest's per-test directories with a parameter row and adds nothing of its own.
class CEngineScenarioTest : public CUpgradeTest, public ::testing::WithParamInterface<EngineScenario>
{
};

TEST_P(CEngineScenarioTest, Run)
{
    const EngineScenario& s = GetParam();
    SetFlags(s.pszFlags);
    for (const FileSpec& f : s.served)
        Serve(f.pszPath, f.pszBytes);
    for (const FileSpec& f : s.local)
        Local(f.pszPath, f.pszBytes, f.bReadOnly);
    // The fault goes in after the files exist and before the engine runs. ASSERT stops the row if
    // the service refuses it, rather than letting an unfaulted run pass.
    if (s.pszFault)
    {
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(s.pszFault)));
    }

    CUpgradeEngine engine;
    ConfigureEngine(engine, s.nMode);
    // Starts at 0, so rows expecting 0 also accept a StartUpgrade that never writes the flag.
    int bRestart = 0;
    EXPECT_EQ(engine.StartUpgrade(&bRestart), s.nResult);
    EXPECT_EQ(bRestart, s.bRestart);
    // A row expecting background work waits up to 120 s before the disk is checked. Otherwise a
    // zero wait must already report true, which it does not while a thread is still running.
    if (s.bBackground)
        ASSERT_TRUE(engine.WaitForBackground(120000));
    else
        EXPECT_TRUE(engine.WaitForBackground(0)) << "no background thread was expected";

    // A null byte string checks absence; for example, changed.txt.tmp must not be left behind once
    // the download is in place.
    for (const FileSpec& f : s.after)
    {
        if (f.pszBytes)
            EXPECT_EQ(LocalBytes(f.pszPath), f.pszBytes) << U8(f.pszPath);
        else
            EXPECT_FALSE(LocalExists(f.pszPath)) << U8(f.pszPath);
    }
    EXPECT_EQ(RequestedFiles(), std::multiset<std::string>(s.requested.begin(), s.requested.end()));
    EXPECT_EQ(RestartKey(), CString(s.pszRestartKey));
    // In every row the kill hook is called once in mode 2 and never in mode 0.
    EXPECT_EQ(KillCalls(), s.nMode == UPGRADE_RUN_MODE_CLIENT_USE ? 0 : 1);

    std::vector<MessageBoxCall> boxes = Boxes();
    // Only this row expects a box: exactly one, with the version-check text and caption, shown on
    // the thread that called StartUpgrade rather than on a background thread.
    if (CString(s.pszName) == L"mode0_malformed_version_fails_the_check")
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strText, L"JSON文件校验失败，版本号错误。");
        EXPECT_EQ(boxes[0].strCaption, L"温馨提示");
        EXPECT_EQ(boxes[0].dwThreadId, ::GetCurrentThreadId());
    }
    else
    {
        // The streamed text is evaluated only when the check fails, so boxes[0] is read only when
        // the vector has an element.
        EXPECT_TRUE(boxes.empty()) << U8(boxes[0].strText);
    }
}

// Each row's pszName becomes the test name, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, CEngineScenarioTest, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<EngineScenario>& info) {
                             return info.param.pszName;
                         });

// ---- a file the engine cannot replace ------------------------------------

TEST_F(CUpgradeTest, FileInUseIsReportedAsFailureAndKeepsItsBytes)
{
    Serve(L"a.txt", "a-new");
    Serve(L"busy.exe", "busy-new");
    Local(L"a.txt", "a-old");
    Local(L"busy.exe", "busy-old");
    // Opened as a running program would be: no delete sharing.
    HANDLE h = ::CreateFileW(m_strProgDir + L"busy.exe", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle stays open until StartUpgrade returns, so busy.exe cannot be replaced while
    // a.txt, which nothing holds, can.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_CLIENT_PARAM_RUN);
    int bRestart = 0;
    // One failed file makes the run return 0, yet files already replaced stay replaced and the
    // temporary download of the failed one is removed.
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 0);
    ::CloseHandle(h);
    EXPECT_EQ(LocalBytes(L"a.txt"), "a-new");
    EXPECT_EQ(LocalBytes(L"busy.exe"), "busy-old");
    EXPECT_FALSE(LocalExists(L"busy.exe.tmp"));
    EXPECT_TRUE(LogHas(L"替换升级文件失败"));
}

// ---- manifests the service should never send ------------------------------

TEST_F(CUpgradeTest, PathsThatLeaveTheProgramDirectoryAreSkippedAndLogged)
{
    Serve(L"ok.txt", "ok");
    // The manifest the service builds now holds exactly the ok.txt entry. Each bad entry copies
    // it, so only FileRelativePath differs.
    Json::Value manifest = ServedManifest();
    ASSERT_EQ(manifest["FileList"].size(), 1u);
    const Json::Value ok = manifest["FileList"][0];

    // A victim beside the program directory that deletions must not reach.
    CString strParent = m_strProgDir.Left(m_strProgDir.GetLength() - 1);
    strParent = strParent.Left(strParent.ReverseFind(L'\\') + 1);
    CString strVictimName =
        L"victim_" +
        m_strProgDir.Mid(strParent.GetLength(), m_strProgDir.GetLength() - strParent.GetLength() - 1);
    CString strVictim = strParent + strVictimName + L".txt";
    ASSERT_TRUE(WriteFileBytes(strVictim, "victim"));
    std::string strAbsolute = U8(strParent + L"absolute.txt");

    // Climbing out with backslashes, mixed and forward slashes, an absolute, a rooted, a UNC and a
    // drive-relative path, an alternate stream, a "..." component and the empty path.
    const std::vector<std::string> badPaths = {
        "..\\" + U8(strVictimName) + ".txt",
        "sub\\..\\..\\" + U8(strVictimName) + ".txt",
        "../" + U8(strVictimName) + ".txt",
        strAbsolute,
        "\\rooted.txt",
        "\\\\127.0.0.1\\share\\unc.txt",
        "C:outside.txt",
        "ok.txt:stream",
        "sub\\...\\x.txt",
        "",
    };
    // Each bad path is added twice, as a download entry and as a deletion entry, so 20 entries
    // follow the valid one.
    for (const std::string& strPath : badPaths)
    {
        Json::Value download = ok;
        download["FileRelativePath"] = strPath;
        manifest["FileList"].append(download);
        Json::Value remove(Json::objectValue);
        remove["FileRelativePath"] = strPath;
        remove["bBeDel"] = true;
        manifest["FileList"].append(remove);
    }
    ServeManifestOnce(manifest);

    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_CLIENT_PARAM_RUN);
    int bRestart = 0;
    // Bad entries are skipped rather than failing the run, so the result stays 1 and only ok.txt
    // is fetched and kept in m_fileList.
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    EXPECT_EQ(LocalBytes(L"ok.txt"), "ok");
    EXPECT_EQ(ReadFileBytes(strVictim), "victim");
    EXPECT_FALSE(FileExists(strParent + L"absolute.txt"));
    EXPECT_EQ(RequestedFiles(), std::multiset<std::string>{"ok.txt"});
    EXPECT_EQ(engine.m_fileList.GetCount(), 1);
    // Ten bad paths, each logged once for its download entry and once for its deletion entry, give
    // 20 skip lines in the ordinary log.
    int nSkipped = 0;
    for (const CString& str : LogLines())
        if (str.Find(L"升级文件路径无效，已跳过") >= 0 && str.Find(L"升级日志 ") < 0)
            ++nSkipped; // the ordinary log's line; the upgrade log repeats it
    EXPECT_EQ(nSkipped, (int)badPaths.size() * 2);
    ::DeleteFileW(strVictim);
}

// A manifest document the engine must get through without crashing, with the result it must return
// and the number of entries it keeps.
struct ManifestCase
{
    const char* pszName;
    const char* pszManifest; // "$OK" stands for the served entry of ok.txt
    int nResult;
    int nKept; // entries kept in the list
};

class CManifestShapeTest : public CUpgradeTest, public ::testing::WithParamInterface<ManifestCase>
{
};

// The placeholders are filled from the served ok.txt entry and the result replaces the next
// manifest fetch. Only the result, the kept count and ok.txt are checked.
TEST_P(CManifestShapeTest, NeverCrashes)
{
    const ManifestCase& c = GetParam();
    Serve(L"ok.txt", "ok");
    Local(L"gone.txt", "x");
    Json::Value served = ServedManifest();
    ASSERT_EQ(served["FileList"].size(), 1u);
    // Empty indentation writes the entry on one line so it can be spliced into the template text.
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    std::string strOk = Json::writeString(w, served["FileList"][0]);
    // The served FileMD5 text fills each "$MD5", so such an entry differs from ok.txt only in the
    // field under test.
    std::string strCipher = served["FileList"][0]["FileMD5"].asString();
    std::string strText = c.pszManifest;
    for (size_t n; (n = strText.find("$OK")) != std::string::npos;)
        strText.replace(n, 3, strOk);
    for (size_t n; (n = strText.find("$MD5")) != std::string::npos;)
        strText.replace(n, 4, strCipher);
    Json::Value manifest = ParseJson(strText);
    // A template that does not parse stops the case here, printing the text after substitution.
    ASSERT_FALSE(manifest.isNull()) << strText;
    ServeManifestOnce(manifest);

    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_CLIENT_PARAM_RUN);
    int bRestart = 0;
    EXPECT_EQ(engine.StartUpgrade(&bRestart), c.nResult);
    EXPECT_EQ(engine.m_fileList.GetCount(), c.nKept);
    // ok.txt is not local, so a failing case reads it back as empty.
    EXPECT_EQ(LocalBytes(L"ok.txt"), c.nResult ? "ok" : "");
}

// In entries_of_the_wrong_type_are_skipped only $OK survives: the text, number, null, object path,
// string flags and each malformed FileMD5 are dropped, leaving 1. In numbers_as_flags the number 1
// counts as a set flag, so the deletion is kept too, giving 2. A wrong root, FileList or version
// fails with nothing kept, while missing members still succeed.
const ManifestCase g_manifestCases[] = {
    {"root_is_an_array", R"([$OK])", 0, 0},
    {"file_list_is_a_text", R"({"MainVersion":"1.41","FileList":"x"})", 0, 0},
    {"version_is_an_object", R"({"MainVersion":{"v":1},"FileList":[$OK]})", 0, 0},
    {"entries_of_the_wrong_type_are_skipped",
     R"({"MainVersion":"1.41","FileList":["text", 5, null, {"FileRelativePath":{"x":1}},
        {"FileRelativePath":"a.txt","bCoreFile":"yes","FileMD5":"$MD5"},
        {"FileRelativePath":"b.txt","FileMD5":"AAAA"},
        {"FileRelativePath":"c.txt","FileMD5":5},
        {"FileRelativePath":"d.txt","FileMD5":["$MD5"]},
        {"FileRelativePath":"gone.txt","bBeDel":"true"},
        $OK]})",
     1, 1},
    {"numbers_as_flags",
     R"({"MainVersion":"1.41","FileList":[{"FileRelativePath":"gone.txt","bBeDel":1},$OK]})", 1, 2},
    {"missing_members_read_as_empty", R"({"FileList":[$OK]})", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Manifest, CManifestShapeTest, ::testing::ValuesIn(g_manifestCases),
                         [](const ::testing::TestParamInfo<ManifestCase>& info) {
                             return info.param.pszName;
                         });

// keep.txt, flagged with the text "true", survives, and gone.txt, flagged with the number 1, is
// removed.
TEST_F(CUpgradeTest, WrongTypedDeletionIsSkippedNumberFlagDeletes)
{
    // The two deletion rows above, seen from the disk.
    Serve(L"ok.txt", "ok");
    Local(L"keep.txt", "k");
    Local(L"gone.txt", "g");
    Json::Value manifest = ServedManifest();
    Json::Value keep(Json::objectValue), gone(Json::objectValue);
    keep["FileRelativePath"] = "keep.txt";
    keep["bBeDel"] = "true";
    gone["FileRelativePath"] = "gone.txt";
    gone["bBeDel"] = 1;
    manifest["FileList"].append(keep);
    manifest["FileList"].append(gone);
    ServeManifestOnce(manifest);
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_CLIENT_PARAM_RUN);
    int bRestart = 0;
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    EXPECT_TRUE(LocalExists(L"keep.txt"));
    EXPECT_FALSE(LocalExists(L"gone.txt"));
}

// ---- the path rule itself ---------------------------------------------------

TEST(UpgradePathTest, NormalisesOrRejects)
{
    // Accepted rows show the rewrites: forward slashes become backslashes, a leading ".\" is
    // dropped, trailing dots and blanks are trimmed and doubled separators collapse. Rejected rows
    // cover parent and "... " components, rooted, UNC and drive paths with or without a backslash,
    // a stream colon, a trailing separator, a wildcard, the empty path and ".".
    struct
    {
        const wchar_t* pszIn;
        const wchar_t* pszOut; // null: rejected
    } rows[] = {
        {L"a.txt", L"a.txt"},
        {L"sub/dir\\a.txt", L"sub\\dir\\a.txt"},
        {L".\\Upwright.exe", L"Upwright.exe"},
        {L"Upwright.exe. ", L"Upwright.exe"},
        {L"a\\\\b.txt", L"a\\b.txt"},
        {L"..\\x", nullptr},
        {L"a\\..\\x", nullptr},
        {L"a\\... \\x", nullptr},
        {L"\\x", nullptr},
        {L"\\\\server\\share\\x", nullptr},
        {L"C:\\x", nullptr},
        {L"C:x", nullptr},
        {L"x:stream", nullptr},
        {L"dir\\", nullptr},
        {L"a?.txt", nullptr},
        {L"", nullptr},
        {L".", nullptr},
    };
    for (const auto& row : rows)
    {
        CString strOut;
        bool bOk = NormaliseUpgradePath(row.pszIn, strOut);
        EXPECT_EQ(bOk, row.pszOut != nullptr) << U8(row.pszIn);
        // strOut is compared only for accepted rows; what a rejected call leaves in it is not
        // checked.
        if (row.pszOut)
        {
            EXPECT_EQ(strOut, CString(row.pszOut)) << U8(row.pszIn);
        }
    }
}
} // namespace
