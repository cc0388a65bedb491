/*
 * Tests the remembered login. WriteRememberedLogin stores the phone number, the automatic-login
 * flag and a password protected by the Windows data protection API, saved as "dpapi:" followed by
 * Base64. ReadRememberedPassword turns the stored value back into the password and rewrites a
 * value in the older EncryptCString form as a protected one. Each test works on the shared config
 * in its own folder. SetProtectDataForTest swaps in a protection call that fails, to check what is
 * kept, cleared and logged when protection is impossible.
 */
#include "client/app/RememberedLogin.h"
#include "common/Base64.h"
#include "common/CommonData.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <wincrypt.h>

namespace
{
class RememberedLoginTest : public testing::Test
{
protected:
    // The shared config object is dropped and the executable folder is pointed at a fresh test
    // folder; TearDown undoes both.
    void SetUp() override
    {
        DeleteCommonData(false);
        SetExeDirOverride(MakeTestDir(L"remembered"));
    }
    void TearDown() override
    {
        DeleteCommonData(false);
        SetExeDirOverride(CString());
    }
    // Returns the raw Pwd value, whatever its form.
    CString Stored()
    {
        CString str;
        GetCommonData()->ReadWholeConfig(L"general", L"Pwd", str);
        return str;
    }
    // The log is decoded from code page 936, the Simplified Chinese ANSI code page, so the Chinese
    // messages can be searched.
    CString Log()
    {
        std::string bytes = ReadFileBytes(GetCommonData()->GetLogFileName());
        return CodePageToWide(bytes.data(), (int)bytes.size(), 936);
    }
};

// The system's protection failing as it does without a user profile.
BOOL WINAPI RefuseToProtect(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*)
{
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    // Setting ERROR_FILE_NOT_FOUND, which is 2, is what makes the expected log lines carry 错误码2.
    return FALSE;
}

// The stored value must carry the prefix, must not contain the password, must differ from the
// built-in-key form, and must still read back. The phone number and flag are stored as given.
TEST_F(RememberedLoginTest, ThePasswordIsNeverStoredInTheClearOrUnderTheBuiltInKey)
{
    WriteRememberedLogin(L"13800138000", 1, L"kv123456", 1);
    const CString strStored = Stored();
    EXPECT_EQ(CString(L"dpapi:"), strStored.Left(6));
    EXPECT_EQ(-1, strStored.Find(L"kv123456"));
    EXPECT_NE(EncryptCString(L"kv123456"), strStored);
    EXPECT_EQ(CString(L"kv123456"), ReadRememberedPassword());
    CString strValue;
    GetCommonData()->ReadConfig(L"general", L"PhoneNum", strValue);
    EXPECT_EQ(CString(L"13800138000"), strValue);
    GetCommonData()->ReadConfig(L"general", L"IsAutoLogin", strValue);
    EXPECT_EQ(CString(L"1"), strValue);
}

// Newer Windows releases protect with longer salts and signatures: their
// form of the password is over 300 characters. A long description (stored in
// the blob) makes one of that length here.
TEST_F(RememberedLoginTest, AProtectedPasswordLongerThan255CharactersIsReadWhole)
{
    // A protected blob is built directly, and the description stored inside it pushes the Base64
    // text past 300 characters. This checks that reading is not cut at 255.
    // CRYPTPROTECT_UI_FORBIDDEN rules out any prompt, and the output buffer must be released with
    // LocalFree.
    std::string plain = "kv123456";
    DATA_BLOB in = {(DWORD)plain.size(), (BYTE*)&plain[0]};
    DATA_BLOB out = {};
    ASSERT_TRUE(::CryptProtectData(&in, L"Kestavon remembered password, as newer Windows releases protect it", nullptr,
                                   nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    const CString strStored = CString(L"dpapi:") + CString(FromUtf8String(Base64Encode(out.pbData, out.cbData)));
    ::LocalFree(out.pbData);
    ASSERT_GT(strStored.GetLength(), 300);
    GetCommonData()->WriteConfig(L"general", L"Pwd", strStored);
    EXPECT_EQ(CString(L"kv123456"), ReadRememberedPassword());
}

// An empty password leaves Pwd empty and reading gives nothing back.
TEST_F(RememberedLoginTest, AnEmptyPasswordRemembersNothing)
{
    WriteRememberedLogin(L"13800138000", 1, L"", 0);
    EXPECT_EQ(CString(), Stored());
    EXPECT_EQ(CString(), ReadRememberedPassword());
}

// The first read converts the old form; the second read proves the converted value still gives the
// same password.
TEST_F(RememberedLoginTest, AnOldValueIsReadOnceAndRewritten)
{
    GetCommonData()->WriteConfig(L"general", L"Pwd", EncryptCString(L"old12345"));
    EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword());
    EXPECT_EQ(CString(L"dpapi:"), Stored().Left(6));
    EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword());
}

// A password that cannot be protected is never stored, in the clear or
// empty. For the number remembered before, the value remembered stays,
// whatever its form; another number gets neither that password nor the
// automatic login that would use it. The log tells why.
TEST_F(RememberedLoginTest, APasswordThatCannotBeProtectedKeepsTheOneRememberedForTheSamePhoneOnly)
{
    // Each case first remembers kv123456 for 13800138000 and replaces Pwd with the value under
    // test. It then makes protection fail and writes new12345 for the case's number. For the same
    // number the earlier value stays; for another number Pwd is emptied and automatic login is
    // turned off.
    const CString strOldForm = EncryptCString(L"old12345");
    struct
    {
        const wchar_t* pszBefore; // null: a protected password
        const wchar_t* pszPhone;  // the number signed in now (13800138000 was remembered)
        bool bKept;
    } cases[] = {
        {L"", L"13800138000", true},
        {nullptr, L"13800138000", true},
        {strOldForm, L"13800138000", true},
        {nullptr, L"13900139000", false},
        {strOldForm, L"13900139000", false},
    };
    for (const auto& c : cases)
    {
        WriteRememberedLogin(L"13800138000", 1, L"kv123456", 1);
        // nullptr keeps the protected value the first write just stored.
        const CString strBefore = c.pszBefore ? CString(c.pszBefore) : Stored();
        GetCommonData()->WriteConfig(L"general", L"Pwd", strBefore);
        SCOPED_TRACE(U8(strBefore) + " " + U8(c.pszPhone));
        // The log length is taken beforehand so that only lines from this write are searched.
        const int nLogBefore = Log().GetLength();
        SetProtectDataForTest(RefuseToProtect);
        WriteRememberedLogin(c.pszPhone, 1, L"new12345", 1);
        // While protection still fails, an old-form value can be read but cannot be rewritten, so
        // it stays as stored.
        if (c.bKept && strBefore == strOldForm)
        {
            EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword()) << "read, but not rewritten";
            EXPECT_EQ(strBefore, Stored());
        }
        // Protection is restored before the checks that read again, so the conversion can happen
        // there.
        SetProtectDataForTest(nullptr);
        EXPECT_EQ(c.bKept ? strBefore : CString(), Stored());
        EXPECT_EQ(-1, Stored().Find(L"new12345"));
        CString strValue;
        GetCommonData()->ReadConfig(L"general", L"PhoneNum", strValue);
        EXPECT_EQ(CString(c.pszPhone), strValue) << "the other values are written";
        GetCommonData()->ReadConfig(L"general", L"IsAutoLogin", strValue);
        EXPECT_EQ(CString(c.bKept ? L"1" : L"0"), strValue);
        const CString strLog = Log().Mid(nLogBefore);
        EXPECT_NE(-1, strLog.Find(c.bKept ? L"记住的密码未能加密保存（错误码2），保留原来记住的密码"
                                          : L"记住的密码未能加密保存（错误码2），已清除另一号码记住的密码"));
        if (c.bKept && strBefore == strOldForm)
        {
            // the old value is rewritten protected once the system can do it again
            EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword());
            EXPECT_EQ(CString(L"dpapi:"), Stored().Left(6));
        }
        if (!c.bKept)
        {
            EXPECT_EQ(CString(), ReadRememberedPassword());
        }
    }
}

// The pointer is taken before the wipe, so the check sees that all 11 characters of the old buffer
// were zeroed, not just that the string became empty.
TEST_F(RememberedLoginTest, AWipedPasswordLeavesNothingInItsBuffer)
{
    CString strPassword(L"kv123456789");
    const wchar_t* pBuffer = strPassword.GetString();
    WipePassword(strPassword);
    EXPECT_TRUE(strPassword.IsEmpty());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(pBuffer[i], L'\0') << i;
}

TEST_F(RememberedLoginTest, DamagedValuesGiveNoPassword)
{
    // The values are a prefix with no data, Base64 that is not a blob, text that is not Base64,
    // and an unprefixed value that does not decrypt. Each gives an empty password.
    const wchar_t* values[] = {L"dpapi:", L"dpapi:AAAA", L"dpapi:!!!", L"abc"};
    for (const wchar_t* pszValue : values)
    {
        GetCommonData()->WriteConfig(L"general", L"Pwd", pszValue);
        EXPECT_EQ(CString(), ReadRememberedPassword()) << pszValue;
    }
    CString strPlain;
    bool bOld = true;
    // An empty stored value is not an error: it gives an empty password and is not reported as the
    // old form.
    EXPECT_TRUE(UnprotectPassword(CString(), strPlain, &bOld));
    EXPECT_FALSE(bOld);
}
} // namespace
