// The browser framework's start and end. CefInitialize starts the framework's
// own UI thread (the multi-threaded message loop: it runs beside the
// program's loop), on which browsers live and the client is called;
// CefShutdown ends that thread and waits for it.
#pragma once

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

// Threads the framework knows by name.
enum CefThreadId
{
    TID_UI = 0,
};

// Starts the framework; application and sandbox information are not used by
// this layer and may be null. Returns false when the UI thread cannot start
// (or was started before).
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, void* application,
                   void* windows_sandbox_info);
// Ends the UI thread; returns once it has stopped (bounded wait). Safe to call
// when the framework never started.
void CefShutdown();
// True when the caller runs on the given framework thread.
bool CefCurrentlyOn(CefThreadId threadId);
