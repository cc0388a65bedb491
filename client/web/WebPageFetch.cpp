/*
 * Runs the engine's page fetches through HttpGet on the address MapWebHostUrl gives: a result of 0
 * becomes status 200 with the reply as body, a result from 100 to 999 becomes that status with no
 * body, and any other result becomes a load error through WebFetchErrorOf.
 */
#include "client/web/WebPageFetch.h"
#include "cef/CefTypes.h"
#include "common/HttpRequest.h"
#include "common/TestSeams.h"

int WebFetchErrorOf(int nResult)
{
    switch (nResult)
    {
    case 1:
        return ERR_INVALID_URL; // not an http(s) address, or no connection could be opened
    case 2:
        return ERR_INVALID_RESPONSE;
    case 4:
        return ERR_FILE_TOO_BIG;
    case 10:
        return ERR_CONTENT_DECODING_FAILED;
    case -1:
        return ERR_CONNECTION_FAILED;
    // Any result not listed above, such as 3, is reported as a generic failure.
    default:
        return ERR_FAILED;
    }
}

void FetchWebPage(const std::wstring& strUrl, CefFetchResult& result)
{
    CString strReply;
    int nResult = HttpGet(MapWebHostUrl(CString(strUrl.c_str())), CString(), strReply);
    if (nResult == 0)
    {
        result.nStatus = 200;
        result.strBody = strReply.GetString();
    }
    else if (nResult >= 100 && nResult <= 999)
        result.nStatus = nResult; // a page with that status and no body
    else
        result.nError = WebFetchErrorOf(nResult);
}

void InstallWebPageFetcher()
{
    CefSetUrlFetcher(FetchWebPage);
}
