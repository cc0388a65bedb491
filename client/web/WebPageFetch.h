// The browser engine's page fetch: a GET with the program's HTTP functions
// (their time-outs, certificate checks and reply decoding), its outcome told
// in the engine's load-error terms.
#pragma once

#include "cef/CefUrlFetcher.h"

// Worker thread of the engine.
void FetchWebPage(const std::wstring& strUrl, CefFetchResult& result);
// Makes FetchWebPage the engine's fetch (any thread, any number of times).
void InstallWebPageFetcher();
// The load error of an HttpGet result other than 0 and an HTTP status.
int WebFetchErrorOf(int nHttpGetResult);
