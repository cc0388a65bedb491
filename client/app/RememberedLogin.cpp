#include "client/app/RememberedLogin.h"
#include "common/Base64.h"
#include "common/CommonData.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <wincrypt.h>

namespace
{
const wchar_t g_strProtectedMarker[] = L"dpapi:";
const int g_nMarkerLength = 6;
const wchar_t g_strLogNotProtected[] = L"记住的密码未能加密保存（错误码%lu），保留原来记住的密码";
const wchar_t g_strLogNotProtectedOther[] = L"记住的密码未能加密保存（错误码%lu），已清除另一号码记住的密码";

ProtectDataFn g_pfnProtect = ::CryptProtectData;

// The protected form, or false (the system's error in dwError) when the
// system cannot protect it.
bool Protect(const CString& strPlain, CString& strProtected, DWORD& dwError)
{
    std::string bytes = ToUtf8String(strPlain);
    DATA_BLOB in = {(DWORD)bytes.size(), (BYTE*)&bytes[0]};
    DATA_BLOB out = {};
    const BOOL bOk = g_pfnProtect(&in, L"Kestavon", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    dwError = bOk ? 0 : ::GetLastError();
    SecureZeroMemory(&bytes[0], bytes.size());
    if (!bOk)
        return false;
    std::string strB64 = Base64Encode(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    strProtected = CString(g_strProtectedMarker) + CString(FromUtf8String(strB64));
    return true;
}

// Writes "Pwd": the protected form of strPlain, "" for an empty one. A
// password the system cannot protect is not stored: "Pwd" keeps the value
// that is there when it belongs to the same phone number (a remembered
// password is never lost to an empty one), and is cleared for another one,
// whose start must not sign in with it. False when nothing was protected for
// a non-empty password; the log says why.
bool WriteProtectedPassword(CCommonData* pData, const CString& strPlain, bool bSamePhone)
{
    CString strStored;
    DWORD dwError = 0;
    if (!strPlain.IsEmpty() && !Protect(strPlain, strStored, dwError))
    {
        CString strLog;
        strLog.Format(bSamePhone ? g_strLogNotProtected : g_strLogNotProtectedOther, dwError);
        pData->WriteLog(strLog);
        if (!bSamePhone)
            pData->WriteConfig(L"general", L"Pwd", CString());
        return false;
    }
    pData->WriteConfig(L"general", L"Pwd", strStored);
    return true;
}

} // namespace

void SetProtectDataForTest(ProtectDataFn pfnProtect)
{
    g_pfnProtect = pfnProtect ? pfnProtect : ::CryptProtectData;
}

bool UnprotectPassword(const CString& strStored, CString& strPlain, bool* pbOldForm)
{
    strPlain.Empty();
    bool bProtected = strStored.Left(g_nMarkerLength) == g_strProtectedMarker;
    if (pbOldForm)
        *pbOldForm = !bProtected && !strStored.IsEmpty();
    if (strStored.IsEmpty())
        return true;
    if (!bProtected)
    {
        strPlain = DecryptString(strStored);
        return !strPlain.IsEmpty();
    }
    std::string blob = Base64Decode(ToUtf8String(strStored.Mid(g_nMarkerLength)));
    if (blob.empty())
        return false;
    DATA_BLOB in = {(DWORD)blob.size(), (BYTE*)&blob[0]};
    DATA_BLOB out = {};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    strPlain = FromUtf8String(std::string((const char*)out.pbData, out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return true;
}

CString ReadRememberedPassword()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return CString();
    CString strStored, strPlain;
    // Read whole: the protected form is over 255 characters on newer Windows.
    pData->ReadWholeConfig(L"general", L"Pwd", strStored);
    bool bOld = false;
    if (!UnprotectPassword(strStored, strPlain, &bOld))
        return CString();
    if (bOld)
        WriteProtectedPassword(pData, strPlain, true);
    return strPlain;
}

void WriteRememberedLogin(const CString& strPhone, int bLoginPass, const CString& strPassword, int bAutoLogin)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    CString strOldPhone;
    pData->ReadConfig(L"general", L"PhoneNum", strOldPhone);
    const bool bSamePhone = strOldPhone == strPhone;
    pData->WriteConfig(L"general", L"PhoneNum", strPhone);
    pData->WriteConfigInt(L"general", L"IsLoginPass", bLoginPass);
    // Another number without a password of its own logs in by hand.
    if (!WriteProtectedPassword(pData, strPassword, bSamePhone) && !bSamePhone)
        bAutoLogin = 0;
    pData->WriteConfigInt(L"general", L"IsAutoLogin", bAutoLogin);
}

void WipePassword(CString& strPassword)
{
    const int nLength = strPassword.GetLength();
    if (nLength == 0)
        return;
    // The buffer as it is (no new allocation that would leave a copy).
    SecureZeroMemory(strPassword.GetBufferSetLength(nLength), nLength * sizeof(wchar_t));
    strPassword.Empty();
}

void ApplyRememberBoxes(bool bRememberClicked, int& bRememberPwd, int& bAutoLogin)
{
    if (bRememberClicked && !bRememberPwd)
        bAutoLogin = 0;
    if (!bRememberClicked && bAutoLogin)
        bRememberPwd = 1;
}
