// How the engine gets pages: the program installs one fetch function (its
// own HTTP functions), so the engine speaks HTTP the way the rest of the
// program does. Without one every http(s) load fails with
// ERR_NOT_IMPLEMENTED.
#pragma once

#include <string>

struct CefFetchResult
{
    int nError = 0;       // a cef_errorcode_t: 0 when a reply came
    int nStatus = 0;      // the reply's HTTP status
    std::wstring strBody; // the reply as text (may be empty, e.g. after a status other than 200)
};

// Fetches one http or https address. Runs on a worker thread of the engine
// and may block; its own time-outs bound it.
typedef void (*CefUrlFetcher)(const std::wstring& strUrl, CefFetchResult& result);

// Any thread, before or after CefInitialize; later loads use the new function.
void CefSetUrlFetcher(CefUrlFetcher pfnFetch);
CefUrlFetcher CefGetUrlFetcher();
