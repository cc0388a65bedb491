// CGdiPlusSession: GDI+ started for as long as the object lives. The program
// (or a test run) holds one around everything that draws the skin.
#pragma once

#include <windows.h>

class CGdiPlusSession
{
public:
    CGdiPlusSession();
    ~CGdiPlusSession();
    bool IsStarted() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;

    CGdiPlusSession(const CGdiPlusSession&) = delete;
    CGdiPlusSession& operator=(const CGdiPlusSession&) = delete;
};
