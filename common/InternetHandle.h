// Owns one WinINet handle (session, connection or request) and closes it when
// it goes out of scope, so every early return of the HTTP functions cleans up.
#pragma once

#include <windows.h>
#include <wininet.h>

class CInternetHandle
{
public:
    CInternetHandle() = default;
    explicit CInternetHandle(HINTERNET h) : m_h(h) {}
    ~CInternetHandle() { Close(); }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;

    CInternetHandle& operator=(HINTERNET h)
    {
        Close();
        m_h = h;
        return *this;
    }
    operator HINTERNET() const { return m_h; }
    bool IsValid() const { return m_h != nullptr; }

    void Close()
    {
        if (m_h)
        {
            ::InternetCloseHandle(m_h);
            m_h = nullptr;
        }
    }

private:
    HINTERNET m_h = nullptr;
};
