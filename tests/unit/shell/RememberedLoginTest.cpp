#include "client/shell/RememberedLogin.h"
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
    CString Stored()
    {
        CString str;
        GetCommonData()->ReadConfig(L"general", L"Pwd", str);
        return str;
    }
};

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

TEST_F(RememberedLoginTest, AnEmptyPasswordRemembersNothing)
{
    WriteRememberedLogin(L"13800138000", 1, L"", 0);
    EXPECT_EQ(CString(), Stored());
    EXPECT_EQ(CString(), ReadRememberedPassword());
}

TEST_F(RememberedLoginTest, AnOldValueIsReadOnceAndRewritten)
{
    GetCommonData()->WriteConfig(L"general", L"Pwd", EncryptCString(L"old12345"));
    EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword());
    EXPECT_EQ(CString(L"dpapi:"), Stored().Left(6));
    EXPECT_EQ(CString(L"old12345"), ReadRememberedPassword());
}

TEST_F(RememberedLoginTest, DamagedValuesGiveNoPassword)
{
    const wchar_t* values[] = {L"dpapi:", L"dpapi:AAAA", L"dpapi:!!!", L"abc"};
    for (const wchar_t* pszValue : values)
    {
        GetCommonData()->WriteConfig(L"general", L"Pwd", pszValue);
        EXPECT_EQ(CString(), ReadRememberedPassword()) << pszValue;
    }
    CString strPlain;
    bool bOld = true;
    EXPECT_TRUE(UnprotectPassword(CString(), strPlain, &bOld));
    EXPECT_FALSE(bOld);
}
} // namespace
