// The browser framework's start and end. CefInitialize starts the framework's
// own UI thread (the multi-threaded message loop: it runs beside the
// program's loop), on which browsers live, tasks run and the client is
// called; CefShutdown closes the browsers still open, ends that thread and
// waits for it.
#pragma once

#include "cef/CefTypes.h"

#include <windows.h>

struct CefMainArgs
{
    CefMainArgs() = default;
    explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
    HINSTANCE instance = nullptr;
};

struct CefSettings
{
    int single_process = 0;
    int no_sandbox = 0;
    int multi_threaded_message_loop = 0;
    int log_severity = 0; // 99: off
};

// Starts the framework; application and sandbox information are not used by
// this layer and may be null. Returns false when the UI thread cannot start
// (or was started before).
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, void* application,
                   void* windows_sandbox_info);
// Closes every browser still open (each client hears OnBeforeClose), ends the
// UI thread and waits for it and for the page fetches under way, each wait
// bounded. While it waits it answers messages other threads send to the
// calling thread, so browser windows that are children of the caller's
// windows can go. Safe to call when the framework never started.
void CefShutdown();
// True when the caller runs on the given framework thread.
bool CefCurrentlyOn(CefThreadId threadId);
