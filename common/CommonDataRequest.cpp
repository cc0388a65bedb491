// The request convention's members of CCommonData: service URLs, the
// authorization header and the web pages' "code" parameter.
#include "common/CommonData.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <json/json.h>

namespace
{
bool StartsWithNoCase(const CString& strText, const wchar_t* pszPrefix)
{
    int nLength = (int)wcslen(pszPrefix);
    return strText.GetLength() >= nLength && strText.Left(nLength).CompareNoCase(pszPrefix) == 0;
}
} // namespace

// Absolute http or https addresses come back unchanged; anything else is appended to m_strApiBase
// with no separator added, e.g. "order/search" becomes base + "order/search".
CString CCommonData::BuildRequestUrl(const CString& strPath) const
{
    if (StartsWithNoCase(strPath, L"http://") || StartsWithNoCase(strPath, L"https://"))
        return strPath;
    CString strUrl;
    strUrl.Format(L"%s%s", m_strApiBase.GetString(), strPath.GetString());
    return strUrl;
}

CString CCommonData::MakeAuthHeader(const SessionInfo& session) const
{
    CString strCredentials;
    // "user_id:token", e.g. user 42 with token "abc" gives "42:abc", which is then Base64-encoded.
    strCredentials.Format(L"%d:%s", session.user_id, session.token.GetString());
    CString strHeader;
    // Two header lines; the first ends in a blank, as the service has always seen it.
    strHeader.Format(L"Authorization: Basic %s \r\nAccept-Encoding: gzip, deflate, sdch",
                     EncodeBase64(strCredentials).GetString());
    return strHeader;
}

CString CCommonData::BuildAuthHeader()
{
    if (!m_bLoggedIn)
        return CString();
    CSingleLock lock(&m_csShared);
    // Built from m_session only while the cached header is empty, then returned as stored; the
    // lock keeps two threads from building it at once.
    if (m_strAuthHeader.IsEmpty())
        m_strAuthHeader = MakeAuthHeader(m_session);
    return m_strAuthHeader;
}

CString CCommonData::BuildCodeUrl(const CString& strPageUrl)
{
    SessionInfo session = GetSession();
    Json::Value root(Json::objectValue);
    root["token"] = ToUtf8String(session.token);
    root["otp"] = ToUtf8String(GetOtp());
    Json::StyledWriter writer;
    std::string strJson = writer.write(root);
    // The JSON of token and one-time code is encrypted, turned to ANSI text and URL-encoded before
    // it goes into the query.
    std::string strCode = UrlEncode(ToAnsiString(EncryptToString(strJson)));

    CString strUrl;
    // Searching from index 1 ignores a '?' in the first character; a URL that already has a query
    // gets "&code=", any other gets "?code=".
    if (strPageUrl.Find(L'?', 1) >= 1)
        strUrl.Format(L"%s&code=%s", strPageUrl.GetString(), FromAnsiString(strCode).GetString());
    else
        strUrl.Format(L"%s?code=%s", strPageUrl.GetString(), FromAnsiString(strCode).GetString());
    return strUrl;
}
