// A one-port loopback server that answers every connection with bytes the
// test chose: for replies the stand-in service never sends (odd header case,
// lengths past the body cap).
#pragma once

#include "mfc/Afx.h"

#include <winsock2.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class CCannedHttpServer
{
public:
    // Called once per connection after the request has been read.
    typedef std::function<void(SOCKET)> AnswerFunc;

    explicit CCannedHttpServer(const std::string& reply);
    explicit CCannedHttpServer(AnswerFunc fnAnswer);
    ~CCannedHttpServer();
    CCannedHttpServer(const CCannedHttpServer&) = delete;
    CCannedHttpServer& operator=(const CCannedHttpServer&) = delete;

    bool Start();
    CString Url(const wchar_t* pszPath) const;
    int Requests() const { return m_nRequests; }

    static bool SendAll(SOCKET s, const std::string& bytes);
    // A loopback port that nothing listens on (bound once, then released).
    static int UnusedPort();

private:
    void Run();
    void Serve(SOCKET s);

    AnswerFunc m_fnAnswer;
    SOCKET m_listen = INVALID_SOCKET;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRequests{0};
    std::thread m_thread;
};

// A gzip stream of the bytes.
std::string GzipBytes(const std::string& plain);
// A zlib stream of the bytes, or with bRaw raw deflate data (no header).
std::string DeflateBytes(const std::string& plain, bool bRaw);
