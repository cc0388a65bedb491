// Inside the framework: what the browsers and the UI thread share. Not for
// the program's code.
#pragma once

#include <windows.h>

#include <functional>

// Runs fn on the UI thread later; false when the thread does not run.
bool CefPostUiTask(std::function<void()> fn);
// Starts one page fetch on a worker thread; the result reaches
// CefBrowserImpl::OnFetchDone as a task.
void CefStartFetch(int nBrowserId, int nLoad, const std::wstring& strUrl);
// Waits (bounded) for the fetches under way; the ones still running are left
// to end on their own and post nothing that could run.
void CefJoinFetches(DWORD dwTimeoutMs);
