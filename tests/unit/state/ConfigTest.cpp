/*
 * Tests how the shared data object reads and writes the INI-style config file in the program
 * directory: string and integer values, sections named by a user id, names matched without regard
 * to case or padding, the ANSI encoding, and the ReadSwitches pass that turns the DevMode and
 * general sections into fields. Each test either starts with no file or writes the raw file bytes
 * with WriteConfigFile, then checks what the reads return.
 */
#include "StateTestFixture.h"
#include "common/Constants.h"
#include "common/TextConvert.h"

class ConfigTest : public CStateTest
{
protected:
    CCommonData* Data() { return GetCommonData(); }
    void WriteConfigFile(const char* pszText) { ASSERT_TRUE(WriteFileBytes(GetConfigFilePath(), pszText)); }
    // The switches as the main window reads them: interval 15 first.
    CCommonData* ReadSwitchesFrom(const char* pszText)
    {
        WriteConfigFile(pszText);
        CCommonData* p = Data();
        // ReadSwitches leaves the interval alone when the file holds no usable value, so 15 is set
        // first, as the main window does, to make that fallback visible.
        p->m_nRefreshInterval = 15;
        p->ReadSwitches();
        return p;
    }
};

TEST_F(ConfigTest, MissingFileReadsNothingAndKeepsDefaults)
{
    CString strValue = L"old";
    // A failed read also empties the output, so the caller is never left holding a stale value
    // such as "old".
    EXPECT_FALSE(Data()->ReadConfig(L"general", L"PhoneNum", strValue));
    EXPECT_TRUE(strValue.IsEmpty());
    strValue = L"old";
    EXPECT_FALSE(Data()->ReadUserConfig(1001, L"OrderPhone", strValue));
    EXPECT_TRUE(strValue.IsEmpty());

    CCommonData* p = Data();
    p->m_nRefreshInterval = 15;
    p->ReadSwitches();
    // With no file every switch keeps its starting value, except auto start, which reads as 1
    // although a fresh object holds 0.
    EXPECT_EQ(p->m_bLocalMode, 0);
    EXPECT_EQ(p->m_bUpgradeCheck, 1);
    EXPECT_EQ(p->m_bUpgradeLog, 0);
    EXPECT_EQ(p->m_nRefreshInterval, 15);
    EXPECT_EQ(p->m_bCanResize, 0);
    EXPECT_EQ(p->m_strApiBase, CString(g_strApiBase));
    EXPECT_EQ(p->m_bAutoStart, 1);
    EXPECT_EQ(p->m_nModuleEnable, 383);
    LoadLogFileIndex();
    EXPECT_EQ(p->m_nLogFileIndex, 0);
    // Reads never create the file; the first write below does.
    EXPECT_FALSE(FileExists(GetConfigFilePath()));

    p->WriteConfig(L"general", L"PhoneNum", L"13800000000");
    EXPECT_TRUE(FileExists(GetConfigFilePath()));
    EXPECT_TRUE(p->ReadConfig(L"general", L"PhoneNum", strValue));
    EXPECT_EQ(strValue, L"13800000000");
}

TEST_F(ConfigTest, EmptyValueReadsLikeMissingKey)
{
    // A key that is present but empty counts as missing: the read returns false and empties the
    // output.
    WriteConfigFile("[general]\r\nPhoneNum=\r\n");
    CString strValue = L"old";
    EXPECT_FALSE(Data()->ReadConfig(L"general", L"PhoneNum", strValue));
    EXPECT_TRUE(strValue.IsEmpty());
}

TEST_F(ConfigTest, LongValueIsCutTo255Characters)
{
    CString strLong;
    for (int i = 0; i < 300; ++i)
        strLong += (wchar_t)(L'a' + i % 26);
    // WriteConfig stores the whole value, but ReadConfig returns at most 255 characters, so a
    // 300-character value reads back as its first 255.
    Data()->WriteConfig(L"general", L"Pwd", strLong);
    CString strValue;
    EXPECT_TRUE(Data()->ReadConfig(L"general", L"Pwd", strValue));
    EXPECT_EQ(strValue.GetLength(), 255);
    EXPECT_EQ(strValue, strLong.Left(255));
}

TEST_F(ConfigTest, AWholeReadTakesValuesOfAnyLength)
{
    // Around each size the buffer passes while it grows, and far beyond it.
    for (int nLength : {1, 254, 255, 256, 300, 510, 511, 512, 1023, 5000})
    {
        CString strLong;
        for (int i = 0; i < nLength; ++i)
            strLong += (wchar_t)(L'a' + i % 26);
        Data()->WriteConfig(L"general", L"Pwd", strLong);
        CString strValue = L"old";
        // Unlike ReadConfig, ReadWholeConfig returns the value uncut at every length listed.
        EXPECT_TRUE(Data()->ReadWholeConfig(L"general", L"Pwd", strValue)) << nLength;
        EXPECT_EQ(strValue, strLong) << nLength;
    }
    // An empty value reads as missing here too, as does a key that was never written.
    Data()->WriteConfig(L"general", L"Pwd", L"");
    CString strValue = L"old";
    EXPECT_FALSE(Data()->ReadWholeConfig(L"general", L"Pwd", strValue));
    EXPECT_TRUE(strValue.IsEmpty());
    EXPECT_FALSE(Data()->ReadWholeConfig(L"general", L"NoSuchKey", strValue));
}

TEST_F(ConfigTest, NamesMatchWithoutCaseAndSurroundingBlanks)
{
    // The file writes "General" and pads "loginId" with blanks, while the lookups vary case and
    // padding on their side, so names only match when both sides are trimmed and case is ignored.
    WriteConfigFile("[General]\r\nPhoneNum=13800000000\r\n  loginId  =42\r\n[1001]\r\nOrderPhone=021-1\r\n");
    struct
    {
        const wchar_t* pszSection;
        const wchar_t* pszKey;
        const wchar_t* pszExpected;
    } cases[] = {
        {L"general", L" PhoneNum", L"13800000000"},
        {L"general", L"phonenum", L"13800000000"},
        {L"GENERAL", L"PHONENUM ", L"13800000000"},
        {L" general ", L"PhoneNum", L"13800000000"},
        {L"general", L"loginId", L"42"},
        {L"general", L"LOGINID", L"42"},
        {L"1001", L" orderphone", L"021-1"},
    };
    for (const auto& c : cases)
    {
        CString strValue;
        EXPECT_TRUE(Data()->ReadConfig(c.pszSection, c.pszKey, strValue)) << c.pszSection << L"/" << c.pszKey;
        EXPECT_EQ(strValue, c.pszExpected) << c.pszSection << L"/" << c.pszKey;
    }

    // Writing through another spelling replaces the same key.
    Data()->WriteConfig(L"general", L" phoneNUM", L"13900000000");
    // The write replaced the existing key instead of adding a second one, so a read with the
    // file's own spelling sees the new value.
    CString strValue;
    EXPECT_TRUE(Data()->ReadConfig(L"general", L"PhoneNum", strValue));
    EXPECT_EQ(strValue, L"13900000000");
}

TEST_F(ConfigTest, NumbersAndUserSections)
{
    CCommonData* p = Data();
    // WriteConfigInt stores the number as decimal text, so a string read returns "-7".
    p->WriteConfigInt(L"general", L"loginId", -7);
    // A user section is named by the id as decimal text, so ReadUserConfig(1001, ...) and
    // ReadConfig(L"1001", ...) reach the same key, while another id and the general section do
    // not.
    p->WriteUserConfig(1001, L"OrderPhone", L"021-5555");
    CString strValue;
    EXPECT_TRUE(p->ReadConfig(L"general", L"loginId", strValue));
    EXPECT_EQ(strValue, L"-7");
    EXPECT_TRUE(p->ReadUserConfig(1001, L"OrderPhone", strValue));
    EXPECT_EQ(strValue, L"021-5555");
    EXPECT_TRUE(p->ReadConfig(L"1001", L"OrderPhone", strValue));
    EXPECT_FALSE(p->ReadUserConfig(1002, L"OrderPhone", strValue));
    EXPECT_FALSE(p->ReadConfig(L"general", L"OrderPhone", strValue));
}

TEST_F(ConfigTest, FileIsWrittenInTheAnsiCodePage)
{
    // The value is converted to the system ANSI code page on write and back on read; the expected
    // bytes hold only on a system whose ANSI code page matches them.
    Data()->WriteUserConfig(7, L"MyCustomCity", L"中文#1");
    std::string bytes = ReadFileBytes(GetConfigFilePath());
    EXPECT_NE(bytes.find("MyCustomCity=\xd6\xd0\xce\xc4#1"), std::string::npos) << bytes;
    CString strValue;
    EXPECT_TRUE(Data()->ReadUserConfig(7, L"MyCustomCity", strValue));
    EXPECT_EQ(strValue, L"中文#1");
}

TEST_F(ConfigTest, LogFileIndexReadsLeadingDigits)
{
    // The index is taken from leading digits: "12abc" gives 12, no digits or an empty value gives
    // 0, and a key outside the general section is ignored.
    struct
    {
        const char* pszFile;
        int nExpected;
    } cases[] = {
        {"[general]\r\nLogFileIndex=7\r\n", 7},   {"[general]\r\nLogFileIndex=12abc\r\n", 12},
        {"[general]\r\nLogFileIndex=abc\r\n", 0}, {"[general]\r\nLogFileIndex=\r\n", 0},
        {"[other]\r\nLogFileIndex=9\r\n", 0},
    };
    for (const auto& c : cases)
    {
        WriteConfigFile(c.pszFile);
        // Setting -1 first shows that each case's value was written by LoadLogFileIndex and not
        // left over from the previous case.
        GetCommonData()->m_nLogFileIndex = -1;
        LoadLogFileIndex();
        EXPECT_EQ(GetCommonData()->m_nLogFileIndex, c.nExpected) << c.pszFile;
    }
}

TEST_F(ConfigTest, RefreshIntervalOnlyFromPositiveNumbers)
{
    // Only a positive number replaces the interval; 0, negative numbers, text and an empty value
    // keep the 15 set by the helper.
    struct
    {
        const char* pszValue;
        int nExpected;
    } cases[] = {{"0", 15}, {"-5", 15}, {"abc", 15}, {"", 15}, {"5", 5}, {"30", 30}};
    for (const auto& c : cases)
    {
        std::string file = std::string("[DevMode]\r\nUpdataInterval=") + c.pszValue + "\r\n";
        EXPECT_EQ(ReadSwitchesFrom(file.c_str())->m_nRefreshInterval, c.nExpected) << c.pszValue;
        // Deleting after each case makes the next ReadSwitchesFrom start from a fresh object, so
        // no case inherits the previous result.
        DeleteCommonData(false);
    }
}

TEST_F(ConfigTest, AutoStartIsOffOnlyForZero)
{
    // Auto start turns off only for the exact text "0": no file, an empty value, 1, text and even
    // "00" leave it on.
    struct
    {
        const char* pszFile;
        int nExpected;
    } cases[] = {
        {"", 1},
        {"[general]\r\nAutoStartUp=\r\n", 1},
        {"[general]\r\nAutoStartUp=1\r\n", 1},
        {"[general]\r\nAutoStartUp=no\r\n", 1},
        {"[general]\r\nAutoStartUp=00\r\n", 1},
        {"[general]\r\nAutoStartUp=0\r\n", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadSwitchesFrom(c.pszFile)->m_bAutoStart, c.nExpected) << c.pszFile;
        DeleteCommonData(false);
    }
}

TEST_F(ConfigTest, FlagSwitchesTakeOnlyOneAndZero)
{
    // LocalMode 2 leaves the mode as it was.
    CCommonData* p = ReadSwitchesFrom("[DevMode]\r\nLocalMode=2\r\n");
    // 2 is neither 1 nor 0, so ReadSwitches leaves the flag as it was: 0 here, and 1 after it is
    // set to 1 below.
    EXPECT_EQ(p->m_bLocalMode, 0);
    p->m_bLocalMode = 1;
    p->ReadSwitches();
    EXPECT_EQ(p->m_bLocalMode, 1);

    WriteConfigFile("[DevMode]\r\nLocalMode=0\r\nUpdata=0\r\nUpdataTips=1\r\nCanResize=1\r\n");
    p->ReadSwitches();
    EXPECT_EQ(p->m_bLocalMode, 0);
    EXPECT_EQ(p->m_bUpgradeCheck, 0);
    EXPECT_EQ(p->m_bUpgradeLog, 1);
    EXPECT_EQ(p->m_bCanResize, 1);

    WriteConfigFile("[DevMode]\r\nLocalMode=1\r\nUpdata=yes\r\nUpdataTips=0\r\nCanResize=true\r\n");
    // "yes" and "true" are neither 1 nor 0, so Updata and CanResize keep the 0 and 1 that the
    // previous file gave.
    p->ReadSwitches();
    EXPECT_EQ(p->m_bLocalMode, 1);
    EXPECT_EQ(p->m_bUpgradeCheck, 0);
    EXPECT_EQ(p->m_bUpgradeLog, 0);
    EXPECT_EQ(p->m_bCanResize, 1);

    WriteConfigFile("[DevMode]\r\nUpdata=1\r\nCanResize=0\r\n");
    p->ReadSwitches();
    // Updata=1 and CanResize=0 show that both flags can be switched either way.
    EXPECT_EQ(p->m_bUpgradeCheck, 1);
    EXPECT_EQ(p->m_bCanResize, 0);
}

TEST_F(ConfigTest, BaseUrlAndModulesReplaceOnlyWithUsableValues)
{
    // An empty BaseUrl and a module mask of 0 are both refused, leaving the starting values.
    CCommonData* p = ReadSwitchesFrom("[DevMode]\r\nBaseUrl=\r\n[general]\r\nModuleEnable=0\r\n");
    EXPECT_EQ(p->m_strApiBase, CString(g_strApiBase));
    EXPECT_EQ(p->m_nModuleEnable, 383);

    // A negative mask is refused as well, while the 1 further down is taken.
    WriteConfigFile("[general]\r\nModuleEnable=-3\r\n");
    p->ReadSwitches();
    EXPECT_EQ(p->m_nModuleEnable, 383);

    WriteConfigFile("[DevMode]\r\nBaseUrl=http://127.0.0.1:9/api/\r\n[general]\r\nModuleEnable=1\r\n");
    p->ReadSwitches();
    // A non-empty BaseUrl is taken exactly as written, trailing slash included.
    EXPECT_EQ(p->m_strApiBase, L"http://127.0.0.1:9/api/");
    EXPECT_EQ(p->m_nModuleEnable, 1);
}
