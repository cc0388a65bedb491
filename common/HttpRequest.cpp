#include "common/HttpRequest.h"
#include "common/CommonData.h"
#include "common/GzipInflate.h"
#include "common/InternetHandle.h"
#include "common/TextConvert.h"

#include <atomic>
#include <new>
#include <string>

namespace
{
const DWORD_PTR HTTP_CONTEXT = 1;
const DWORD HTTP_READ_PIECE = 2048;
// Nothing of ours goes into the user's WinINet cache: request addresses carry
// ciphers and tokens, and update files would be written to disk twice.
const DWORD HTTP_NO_CACHE_FLAGS = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
const wchar_t g_strJsonContentType[] = L"Content-Type: application/json; charset=utf-8";
// Three blanks after the colon: the service has always received it so.
const wchar_t g_strAcceptAny[] = L"Accept:   */*";

std::atomic<int> g_nHttpTimeout{HTTP_DEFAULT_TIMEOUT_MS};
// A shorter time-out of the calls this thread makes inside HttpGetWithTimeout.
thread_local int t_nCallTimeout = 0;

// The whole body of a reply must arrive within this many time-outs.
const int HTTP_BODY_DEADLINE_TIMEOUTS = 4;

ULONGLONG HttpBodyDeadlineMs()
{
    return (ULONGLONG)g_nHttpTimeout.load() * HTTP_BODY_DEADLINE_TIMEOUTS;
}

// Internal outcome of reading a body.
enum
{
    READ_OK = 0,
    READ_NET_FAILED = -1,
    READ_TOO_LARGE = -3,
};

struct UrlPartsInfo
{
    CString strHost;
    INTERNET_PORT nPort = INTERNET_DEFAULT_HTTP_PORT;
    CString strObject;
    bool bSecure = false;
};

bool CrackUrl(const CString& strUrl, UrlPartsInfo& parts)
{
    if (strUrl.IsEmpty())
        return false;
    URL_COMPONENTSW uc = {};
    uc.dwStructSize = sizeof(uc);
    // Non-zero lengths with null pointers: the parts are pointed to in place.
    uc.dwHostNameLength = 1;
    uc.dwUrlPathLength = 1;
    uc.dwExtraInfoLength = 1;
    uc.dwSchemeLength = 1;
    if (!::InternetCrackUrlW(strUrl, (DWORD)strUrl.GetLength(), 0, &uc))
        return false;
    if (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS)
        return false;
    if (!uc.lpszHostName || uc.dwHostNameLength == 0)
        return false;
    parts.strHost = CString(uc.lpszHostName, (int)uc.dwHostNameLength);
    parts.nPort = uc.nPort;
    parts.bSecure = uc.nScheme == INTERNET_SCHEME_HTTPS;
    parts.strObject.Empty();
    if (uc.lpszUrlPath && uc.dwUrlPathLength > 0)
        parts.strObject = CString(uc.lpszUrlPath, (int)uc.dwUrlPathLength);
    if (parts.strObject.IsEmpty())
        parts.strObject = L"/";
    if (uc.lpszExtraInfo && uc.dwExtraInfoLength > 0)
        parts.strObject += CString(uc.lpszExtraInfo, (int)uc.dwExtraInfoLength);
    return true;
}

CString WinInetErrorText(DWORD dwError)
{
    wchar_t szText[256] = {};
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               ::GetModuleHandleW(L"wininet.dll"), dwError, 0, szText, 255, nullptr);
    CString strText = n > 0 ? CString(szText, (int)n) : CString();
    // A log line holds one line.
    strText.Replace(L"\r\n", L" ");
    strText.Replace(L'\r', L' ');
    strText.Replace(L'\n', L' ');
    strText.Trim();
    if (strText.IsEmpty())
        strText.Format(L"%lu", dwError);
    return strText;
}

void LogNetworkFailure(const CString& strUrl, DWORD dwError)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    CString strLine;
    strLine.Format(L"网络访问失败%s %s", UrlForLog(strUrl).GetString(), WinInetErrorText(dwError).GetString());
    pData->WriteLog(strLine);
}

// A gateway's status, logged as the network failure it stands for.
void LogGatewayStatus(const CString& strUrl, DWORD dwStatus)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    CString strLine;
    strLine.Format(L"网络访问失败%s HTTP %lu", UrlForLog(strUrl).GetString(), dwStatus);
    pData->WriteLog(strLine);
}

CString AgentName()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    CString strName(szPath);
    int nSlash = strName.ReverseFind(L'\\');
    if (nSlash >= 0)
        strName = strName.Mid(nSlash + 1);
    int nDot = strName.ReverseFind(L'.');
    if (nDot > 0)
        strName = strName.Left(nDot);
    return strName;
}

// Set on the session and again on the connection and the request: not every
// WinINet passes the send and receive time-outs down from the session.
void SetTimeouts(HINTERNET h)
{
    DWORD dwTimeout = (DWORD)(t_nCallTimeout > 0 ? t_nCallTimeout : g_nHttpTimeout.load());
    const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT,
                             INTERNET_OPTION_DATA_RECEIVE_TIMEOUT};
    for (DWORD dwOption : options)
        ::InternetSetOptionW(h, dwOption, &dwTimeout, sizeof(dwTimeout));
}

HINTERNET OpenSession()
{
    HINTERNET hSession = ::InternetOpenW(AgentName(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!hSession)
        return nullptr;
    SetTimeouts(hSession);
    DWORD dwZero = 0;
    ::InternetSetOptionW(hSession, INTERNET_OPTION_RESET_URLCACHE_SESSION, &dwZero, sizeof(dwZero));
    return hSession;
}

// Header lines joined by CR LF; the request convention once joined them with
// a bare CR.
CString HeaderLines(const CString& strHeader)
{
    CString strOut;
    const int nLength = strHeader.GetLength();
    for (int i = 0; i < nLength; ++i)
    {
        wchar_t ch = strHeader[i];
        strOut += ch;
        if (ch == L'\r' && (i + 1 >= nLength || strHeader[i + 1] != L'\n'))
            strOut += L'\n';
    }
    return strOut;
}

bool QueryStatus(HINTERNET hRequest, DWORD& dwStatus)
{
    DWORD dwSize = sizeof(dwStatus);
    dwStatus = 0;
    return ::HttpQueryInfoW(hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &dwSize,
                            nullptr) != FALSE;
}

// A connection closed before any status line: some WinINet builds report the
// send as done with status 0. That is a failed exchange, never a result of 0.
bool IsStatusLine(DWORD dwStatus)
{
    return dwStatus >= 100 && dwStatus <= 999;
}

bool QueryContentLength(HINTERNET hRequest, DWORD& dwLength)
{
    DWORD dwSize = sizeof(dwLength);
    dwLength = 0;
    return ::HttpQueryInfoW(hRequest, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &dwLength, &dwSize,
                            nullptr) != FALSE;
}

CString QueryContentEncoding(HINTERNET hRequest)
{
    wchar_t szValue[256] = {};
    DWORD dwSize = sizeof(szValue) - sizeof(wchar_t);
    if (!::HttpQueryInfoW(hRequest, HTTP_QUERY_CONTENT_ENCODING, szValue, &dwSize, nullptr))
        return CString();
    return CString(szValue, (int)(dwSize / sizeof(wchar_t)));
}

// Reads up to Content-Length bytes (to the end when there is none), in pieces
// of at most 2048 bytes, stopping at the first empty read. A body that ends
// before its Content-Length, or that is still arriving when the deadline
// passes (a server trickling bytes), is a network failure.
int ReadBody(HINTERNET hRequest, std::string& body, DWORD& dwError)
{
    body.clear();
    const ULONGLONG nDeadline = ::GetTickCount64() + HttpBodyDeadlineMs();
    DWORD dwLength = 0;
    bool bHaveLength = QueryContentLength(hRequest, dwLength);
    if (bHaveLength && dwLength > (DWORD)HTTP_MAX_BODY)
        return READ_TOO_LARGE;
    if (bHaveLength)
        body.reserve(dwLength);
    DWORD dwRemaining = bHaveLength ? dwLength : (DWORD)HTTP_MAX_BODY + 1;
    char buf[HTTP_READ_PIECE];
    while (dwRemaining > 0)
    {
        if (::GetTickCount64() > nDeadline)
        {
            dwError = ERROR_INTERNET_TIMEOUT;
            return READ_NET_FAILED;
        }
        // Only what has arrived: a read of more waits for all of it, and a
        // trickling server would hold the call past the deadline.
        DWORD dwAvailable = 0;
        if (!::InternetQueryDataAvailable(hRequest, &dwAvailable, 0, 0))
        {
            dwError = ::GetLastError();
            return READ_NET_FAILED;
        }
        if (dwAvailable == 0)
            break;
        DWORD dwWant = dwRemaining < HTTP_READ_PIECE ? dwRemaining : HTTP_READ_PIECE;
        if (dwWant > dwAvailable)
            dwWant = dwAvailable;
        DWORD dwRead = 0;
        if (!::InternetReadFile(hRequest, buf, dwWant, &dwRead))
        {
            dwError = ::GetLastError();
            return READ_NET_FAILED;
        }
        if (dwRead == 0)
            break;
        body.append(buf, dwRead);
        dwRemaining -= dwRead;
    }
    if (bHaveLength && dwRemaining > 0)
    {
        dwError = ERROR_INTERNET_CONNECTION_ABORTED;
        return READ_NET_FAILED;
    }
    if (body.size() > (size_t)HTTP_MAX_BODY)
        return READ_TOO_LARGE;
    return READ_OK;
}

// The body as text: decoded by its Content-Encoding (gzip, deflate), then
// from UTF-8. Returns 0 (strText set) or 10 (no text, or a coding we cannot
// undo; strText untouched).
int DecodeBody(const std::string& body, const CString& strEncoding, CString& strText)
{
    std::string decoded;
    if (InflateContent(strEncoding, reinterpret_cast<const unsigned char*>(body.data()), (int)body.size(),
                       decoded) != 0)
        return 10;
    if (decoded.empty())
    {
        strText.Empty();
        return 0;
    }
    CString strConverted = CodePageToWide(decoded.data(), (int)decoded.size(), CP_UTF8);
    if (strConverted.IsEmpty())
        return 10;
    strText = strConverted;
    return 0;
}

// Reads and decodes a reply body: the DecodeBody result, -1 after a network
// failure (logged), or nTooLargeCode when the body passes the size cap.
int ReadReplyText(HINTERNET hRequest, const CString& strUrl, int nTooLargeCode, CString& strReply)
{
    CString strEncoding = QueryContentEncoding(hRequest);
    std::string body;
    DWORD dwError = 0;
    int nRead = ReadBody(hRequest, body, dwError);
    if (nRead == READ_NET_FAILED)
    {
        LogNetworkFailure(strUrl, dwError);
        return -1;
    }
    if (nRead == READ_TOO_LARGE)
        return nTooLargeCode;
    return DecodeBody(body, strEncoding, strReply);
}

const wchar_t* VerbName(int nVerb)
{
    switch (nVerb)
    {
    case HTTP_VERB_POST:
        return L"POST";
    case HTTP_VERB_GET:
        return L"GET";
    case HTTP_VERB_HEAD:
        return L"HEAD";
    case HTTP_VERB_PUT:
        return L"PUT";
    case HTTP_VERB_LINK:
        return L"LINK";
    case HTTP_VERB_DELETE:
        return L"DELETE";
    case HTTP_VERB_UNLINK:
        return L"UNLINK";
    default:
        return nullptr;
    }
}

// The session, connection and request of one exchange; closed request
// first, session last.
struct HttpExchangeInfo
{
    CInternetHandle hSession;
    CInternetHandle hConnect;
    CInternetHandle hRequest;
};

// Opens the session, the connection and a request of the verb with the
// flags (the secure flag is added for https). Returns 0, 1 (URL, session or
// connection; logged) or nNoRequestCode (no request; logged).
int OpenExchange(const CString& strUrl, const wchar_t* pszVerb, const wchar_t* pszVersion, DWORD dwFlags,
                 int nNoRequestCode, HttpExchangeInfo& x)
{
    UrlPartsInfo parts;
    if (!CrackUrl(strUrl, parts))
        return 1;
    x.hSession = OpenSession();
    if (!x.hSession.IsValid())
    {
        LogNetworkFailure(strUrl, ::GetLastError());
        return 1;
    }
    x.hConnect = ::InternetConnectW(x.hSession, parts.strHost, parts.nPort, nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, HTTP_CONTEXT);
    if (!x.hConnect.IsValid())
    {
        LogNetworkFailure(strUrl, ::GetLastError());
        return 1;
    }
    SetTimeouts(x.hConnect);
    dwFlags |= HTTP_NO_CACHE_FLAGS;
    if (parts.bSecure)
        dwFlags |= INTERNET_FLAG_SECURE;
    x.hRequest = ::HttpOpenRequestW(x.hConnect, pszVerb, parts.strObject, pszVersion, nullptr, nullptr, dwFlags,
                                    HTTP_CONTEXT);
    if (!x.hRequest.IsValid())
    {
        LogNetworkFailure(strUrl, ::GetLastError());
        return nNoRequestCode;
    }
    SetTimeouts(x.hRequest);
    return 0;
}

// The status of a request that was sent: 0 with it, -1 (no status line;
// logged) or nNoStatusCode.
int ReadStatus(const CString& strUrl, HttpExchangeInfo& x, int nNoStatusCode, DWORD& dwStatus)
{
    if (!QueryStatus(x.hRequest, dwStatus))
        return nNoStatusCode;
    if (!IsStatusLine(dwStatus))
    {
        LogNetworkFailure(strUrl, ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return -1;
    }
    return 0;
}

// Sends the request and reads the status. Returns 0 with the status, -1
// (send failed, or no status line; logged) or nNoStatusCode.
int SendExchange(const CString& strUrl, HttpExchangeInfo& x, const CString& strHeaderLines, std::string* pBody,
                 int nNoStatusCode, DWORD& dwStatus)
{
    void* pData = pBody && !pBody->empty() ? &(*pBody)[0] : nullptr;
    DWORD dwData = pData ? (DWORD)pBody->size() : 0;
    if (!::HttpSendRequestW(x.hRequest, strHeaderLines.IsEmpty() ? nullptr : strHeaderLines.GetString(),
                            (DWORD)strHeaderLines.GetLength(), pData, dwData))
    {
        LogNetworkFailure(strUrl, ::GetLastError());
        return -1;
    }
    return ReadStatus(strUrl, x, nNoStatusCode, dwStatus);
}

// SendExchange for a request that must reach the server at most once.
// HttpSendRequest itself sends the request again on a fresh connection when
// a kept-alive connection closes before any reply, which for a payment can
// be a second payment; with the request sent in parts (HttpSendRequestEx,
// the body written, HttpEndRequest) that decision is the caller's, and it
// never sends again. Returns 0 with the status; -1 (logged) when the request
// did not go out whole, so that the service cannot have acted on it (it acts
// on a whole body only); HTTP_OUTCOME_UNKNOWN (logged) when it went out and
// no status came back.
int SendExchangeOnce(const CString& strUrl, HttpExchangeInfo& x, std::string& body, DWORD& dwStatus)
{
    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.dwBufferTotal = (DWORD)body.size();
    if (!::HttpSendRequestExW(x.hRequest, &buffers, nullptr, 0, HTTP_CONTEXT))
    {
        LogNetworkFailure(strUrl, ::GetLastError());
        return -1;
    }
    for (size_t nSent = 0; nSent < body.size();)
    {
        DWORD dwWritten = 0;
        if (!::InternetWriteFile(x.hRequest, &body[nSent], (DWORD)(body.size() - nSent), &dwWritten))
        {
            LogNetworkFailure(strUrl, ::GetLastError());
            return -1;
        }
        if (dwWritten == 0)
        {
            LogNetworkFailure(strUrl, ERROR_INTERNET_CONNECTION_ABORTED);
            return -1;
        }
        nSent += dwWritten;
    }
    // ERROR_INTERNET_FORCE_RETRY asks for the request to be sent again: for
    // an authentication challenge, or a kept-alive connection that closed
    // before the reply. A status that did arrive (a 401) is the service's
    // answer; without one the request may have been served.
    const BOOL bEnded = ::HttpEndRequestW(x.hRequest, nullptr, 0, HTTP_CONTEXT);
    const DWORD dwError = bEnded ? ERROR_HTTP_INVALID_SERVER_RESPONSE : ::GetLastError();
    if (QueryStatus(x.hRequest, dwStatus) && IsStatusLine(dwStatus))
        return 0;
    LogNetworkFailure(strUrl, dwError);
    return HTTP_OUTCOME_UNKNOWN;
}

// One GET exchange up to the status line, shared by HttpGet and
// HttpDownloadFile. Returns 0 with the status, or the result code.
int OpenGet(const CString& strUrl, const CString& strHeader, HttpExchangeInfo& x, DWORD& dwStatus)
{
    int nOpen = OpenExchange(strUrl, L"GET", nullptr, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY, 1, x);
    if (nOpen != 0)
        return nOpen;
    return SendExchange(strUrl, x, HeaderLines(strHeader), nullptr, 2, dwStatus);
}

int HttpSendImpl(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply,
                 int nVerb, bool bOnce)
{
    UrlPartsInfo parts;
    if (!CrackUrl(strUrl, parts))
        return 1;
    const wchar_t* pszVerb = VerbName(nVerb);
    if (!pszVerb)
        return 3;
    HttpExchangeInfo x;
    int nOpen = OpenExchange(strUrl, pszVerb, L"HTTP/1.1",
                             INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT, 3, x);
    if (nOpen != 0)
        return nOpen;
    ::HttpAddRequestHeadersW(x.hRequest, g_strJsonContentType, (DWORD)-1, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    ::HttpAddRequestHeadersW(x.hRequest, g_strAcceptAny, (DWORD)-1, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    CString strLines = HeaderLines(strHeader);
    if (!strLines.IsEmpty())
        ::HttpAddRequestHeadersW(x.hRequest, strLines, (DWORD)strLines.GetLength(), HTTP_ADDREQ_FLAG_ADD_IF_NEW);

    // The body is Base64 in quotes: plain ASCII in any code page.
    std::string bytes = WideToCodePage(strBody.GetString(), strBody.GetLength(), CP_ACP);
    if (bytes.empty() && !strBody.IsEmpty())
        return 2;
    DWORD dwStatus = 0;
    int nSend = bOnce ? SendExchangeOnce(strUrl, x, bytes, dwStatus)
                      : SendExchange(strUrl, x, CString(), &bytes, 4, dwStatus);
    if (nSend != 0)
        return nSend;
    // A proxy or gateway between us and the service says 502 or 504 when the
    // service was slow or its link broke: the request may have reached it.
    if (bOnce && (dwStatus == HTTP_STATUS_BAD_GATEWAY || dwStatus == HTTP_STATUS_GATEWAY_TIMEOUT))
    {
        LogGatewayStatus(strUrl, dwStatus);
        return HTTP_OUTCOME_UNKNOWN;
    }
    if (dwStatus != HTTP_STATUS_OK && dwStatus != HTTP_STATUS_BAD_REQUEST)
        return (int)dwStatus;

    CString strText;
    int nText = ReadReplyText(x.hRequest, strUrl, 7, strText);
    if (bOnce && nText != 0)
    {
        // The status is the service's answer, whatever became of the body:
        // a 400 refused it, a 200 served it.
        strReply.Empty();
        return dwStatus == HTTP_STATUS_BAD_REQUEST ? 400 : HTTP_REPLY_LOST;
    }
    if (nText == -1 || nText == 7)
        return nText;
    if (nText == 0)
        strReply = strText;
    return dwStatus == HTTP_STATUS_BAD_REQUEST ? 400 : nText;
}

int HttpGetImpl(const CString& strUrl, const CString& strHeader, CString& strReply)
{
    HttpExchangeInfo x;
    DWORD dwStatus = 0;
    int nOpen = OpenGet(strUrl, strHeader, x, dwStatus);
    if (nOpen != 0)
        return nOpen;
    if (dwStatus != HTTP_STATUS_OK)
        return (int)dwStatus;
    return ReadReplyText(x.hRequest, strUrl, 4, strReply);
}

class CFileHandle
{
public:
    explicit CFileHandle(HANDLE h) : m_h(h) {}
    ~CFileHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }
    operator HANDLE() const { return m_h; }

private:
    HANDLE m_h;
};

// nMaxBytes > 0: a limited download (HttpDownloadFileLimited); 0: as the
// update files have always been fetched.
int HttpDownloadFileImpl(const CString& strUrl, const CString& strPath, HttpProgressCallback pfnProgress,
                         void* pParam, int nMaxBytes)
{
    HttpExchangeInfo x;
    DWORD dwStatus = 0;
    int nOpen = OpenGet(strUrl, CString(), x, dwStatus);
    if (nOpen != 0)
        return nOpen;
    if (dwStatus != HTTP_STATUS_OK)
        return (int)dwStatus;
    HINTERNET hRequest = x.hRequest;
    const bool bLimited = nMaxBytes > 0;
    DWORD dwLength = 0;
    bool bHaveLength = QueryContentLength(hRequest, dwLength);
    if (bLimited && bHaveLength && dwLength > (DWORD)nMaxBytes)
        return 7;
    CFileHandle hFile(::CreateFileW(strPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile.IsValid())
        return 3;
    const int nTotal = bHaveLength ? (int)dwLength : 0;
    const ULONGLONG nDeadline = ::GetTickCount64() + HttpBodyDeadlineMs();

    int nReceived = 0;
    char buf[HTTP_READ_PIECE];
    for (;;)
    {
        DWORD dwWant = HTTP_READ_PIECE;
        if (bLimited)
        {
            // As a reply's body: within its deadline, and only what has
            // arrived (a read of more waits for all of it).
            if (::GetTickCount64() > nDeadline)
            {
                LogNetworkFailure(strUrl, ERROR_INTERNET_TIMEOUT);
                return -1;
            }
            DWORD dwAvailable = 0;
            if (!::InternetQueryDataAvailable(hRequest, &dwAvailable, 0, 0))
            {
                LogNetworkFailure(strUrl, ::GetLastError());
                return -1;
            }
            if (dwAvailable == 0)
                break;
            if (dwWant > dwAvailable)
                dwWant = dwAvailable;
        }
        DWORD dwRead = 0;
        if (!::InternetReadFile(hRequest, buf, dwWant, &dwRead))
        {
            LogNetworkFailure(strUrl, ::GetLastError());
            return -1;
        }
        if (dwRead == 0)
            break;
        if (bLimited && (long long)nReceived + dwRead > nMaxBytes)
            return 7;
        DWORD dwWritten = 0;
        if (!::WriteFile(hFile, buf, dwRead, &dwWritten, nullptr) || dwWritten != dwRead)
            return 8;
        nReceived += (int)dwRead;
        if (pfnProgress)
        {
            int nAnswer = pfnProgress(nReceived, nTotal, pParam, 0);
            if (nAnswer != 0)
                return nAnswer;
        }
    }
    if (bHaveLength && (DWORD)nReceived != dwLength)
        return 6;
    return 0;
}
} // namespace

CString UrlForLog(const CString& strUrl)
{
    int n = strUrl.Find(L'?');
    return n >= 0 ? strUrl.Left(n) : strUrl;
}

namespace
{
int HttpSendGuarded(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply,
                    int nVerb, bool bOnce)
{
    try
    {
        return HttpSendImpl(strUrl, strBody, strHeader, strReply, nVerb, bOnce);
    }
    catch (const std::bad_alloc&)
    {
        return 7;
    }
    catch (...)
    {
        return -2;
    }
}
} // namespace

int HttpSend(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply, int nVerb)
{
    return HttpSendGuarded(strUrl, strBody, strHeader, strReply, nVerb, false);
}

int HttpSendOnce(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply,
                 int nVerb)
{
    return HttpSendGuarded(strUrl, strBody, strHeader, strReply, nVerb, true);
}

int HttpGet(const CString& strUrl, const CString& strHeader, CString& strReply)
{
    try
    {
        return HttpGetImpl(strUrl, strHeader, strReply);
    }
    catch (const std::bad_alloc&)
    {
        return 4;
    }
    catch (...)
    {
        return -2;
    }
}

int HttpGetWithTimeout(const CString& strUrl, const CString& strHeader, CString& strReply, int nTimeoutMs)
{
    t_nCallTimeout = nTimeoutMs;
    int nResult = HttpGet(strUrl, strHeader, strReply);
    t_nCallTimeout = 0;
    return nResult;
}

int HttpDownloadFile(const CString& strUrl, const CString& strPath, HttpProgressCallback pfnProgress, void* pParam)
{
    try
    {
        return HttpDownloadFileImpl(strUrl, strPath, pfnProgress, pParam, 0);
    }
    catch (...)
    {
        return -2;
    }
}

int HttpDownloadFileLimited(const CString& strUrl, const CString& strPath, int nMaxBytes)
{
    try
    {
        return HttpDownloadFileImpl(strUrl, strPath, nullptr, nullptr, nMaxBytes > 0 ? nMaxBytes : HTTP_MAX_BODY);
    }
    catch (...)
    {
        return -2;
    }
}

void SetHttpTimeoutForTest(int nMilliseconds)
{
    g_nHttpTimeout = nMilliseconds > 0 ? nMilliseconds : HTTP_DEFAULT_TIMEOUT_MS;
}
