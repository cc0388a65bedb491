#include "client/shell/RememberedLogin.h"
#include "common/CommonData.h"
#include "common/RequestCodec.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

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
