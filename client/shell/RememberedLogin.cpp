/*
 * Saves and reads the remembered login in the "general" section of the configuration. A password
 * is stored as the marker followed by the Base64 of a Windows data-protection blob. A password
 * still in the older encrypted form is decrypted with DecryptString and rewritten in the protected
 * form when it is first read.
 */
#include "client/shell/RememberedLogin.h"
#include "common/Base64.h"
#include "common/CommonData.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <wincrypt.h>

namespace
{
const wchar_t g_strProtectedMarker[] = L"dpapi:";
// Length of g_strProtectedMarker without its terminator, used by Left and Mid to test for the
// prefix and strip it.
const int g_nMarkerLength = 6;

CString Widen(const std::string& str)
{
    return CString(FromUtf8String(str));
}
} // namespace

CString ProtectPassword(const CString& strPlain)
{
    // Empty text is stored as empty, and UnprotectPassword reads empty back as success with an
    // empty password.
    if (strPlain.IsEmpty())
        return CString();
    std::string bytes = ToUtf8String(strPlain);
    DATA_BLOB in = {(DWORD)bytes.size(), (BYTE*)&bytes[0]};
    DATA_BLOB out = {};
    // If protection fails, the result is empty, so WriteRememberedLogin then stores no password.
    if (!::CryptProtectData(&in, L"Kestavon", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    std::string strB64 = Base64Encode(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    // The UTF-8 copy of the plain password is wiped once it has been protected.
    SecureZeroMemory(&bytes[0], bytes.size());
    return CString(g_strProtectedMarker) + Widen(strB64);
}

bool UnprotectPassword(const CString& strStored, CString& strPlain, bool* pbOldForm)
{
    strPlain.Empty();
    bool bProtected = strStored.Left(g_nMarkerLength) == g_strProtectedMarker;
    // The older form means non-empty text without the marker; ReadRememberedPassword rewrites such
    // a value.
    if (pbOldForm)
        *pbOldForm = !bProtected && !strStored.IsEmpty();
    if (strStored.IsEmpty())
        return true;
    if (!bProtected)
    {
        // Unmarked text is the older form. If decryption yields nothing, the read counts as a
        // failure.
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
    // The protected bytes are the UTF-8 text that ProtectPassword encoded.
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
        pData->WriteConfig(L"general", L"Pwd", ProtectPassword(strPlain));
    return strPlain;
}

void WriteRememberedLogin(const CString& strPhone, int bLoginPass, const CString& strPassword, int bAutoLogin)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    pData->WriteConfig(L"general", L"PhoneNum", strPhone);
    pData->WriteConfigInt(L"general", L"IsLoginPass", bLoginPass);
    pData->WriteConfig(L"general", L"Pwd", ProtectPassword(strPassword));
    pData->WriteConfigInt(L"general", L"IsAutoLogin", bAutoLogin);
}

// Keeps the two boxes consistent: unticking remember-password clears auto-login, and ticking
// auto-login sets remember-password. For example, with bRememberClicked false and bAutoLogin 1,
// bRememberPwd becomes 1.
void ApplyRememberBoxes(bool bRememberClicked, int& bRememberPwd, int& bAutoLogin)
{
    if (bRememberClicked && !bRememberPwd)
        bAutoLogin = 0;
    if (!bRememberClicked && bAutoLogin)
        bRememberPwd = 1;
}
