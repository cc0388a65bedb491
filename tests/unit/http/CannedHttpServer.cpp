#include "CannedHttpServer.h"

#include <ws2tcpip.h>
#include <zlib.h>

#include <cstring>

namespace
{
bool StartWinsock()
{
    // WSAStartup runs once per process through the static initializer, and later calls reuse its
    // cached result.
    static bool s_bStarted = []() {
        WSADATA wsa;
        return ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }();
    return s_bStarted;
}

size_t ContentLengthOf(const std::string& head)
{
    // Lower-cases a copy so the header name matches in any letter case.
    std::string lower(head);
    for (char& ch : lower)
        ch = (char)tolower((unsigned char)ch);
    // The search includes the preceding CRLF, so it only finds the name at the start of a header
    // line. A missing header means no body.
    size_t pos = lower.find("\r\ncontent-length:");
    if (pos == std::string::npos)
        return 0;
    // 17 is the length of the searched text, so strtoul starts just after the colon and skips
    // leading spaces: " 42" gives 42.
    return (size_t)strtoul(lower.c_str() + pos + 17, nullptr, 10);
}
} // namespace

CCannedHttpServer::CCannedHttpServer(const std::string& reply)
    : m_fnAnswer([reply](SOCKET s) { SendAll(s, reply); })
{
}

CCannedHttpServer::CCannedHttpServer(AnswerFunc fnAnswer) : m_fnAnswer(std::move(fnAnswer))
{
}

CCannedHttpServer::~CCannedHttpServer()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen != INVALID_SOCKET)
        ::closesocket(m_listen);
}

bool CCannedHttpServer::Start()
{
    if (!StartWinsock())
        return false;
    m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET)
        return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back into addr.
    addr.sin_port = 0;
    int nLen = sizeof(addr);
    if (::bind(m_listen, (sockaddr*)&addr, sizeof(addr)) != 0 || ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, (sockaddr*)&addr, &nLen) != 0)
        return false;
    m_nPort = ntohs(addr.sin_port);
    // m_nPort is set before the thread starts, so Url gives the right address as soon as Start
    // returns true.
    m_thread = std::thread([this]() { Run(); });
    return true;
}

CString CCannedHttpServer::Url(const wchar_t* pszPath) const
{
    CString strUrl;
    strUrl.Format(L"http://127.0.0.1:%d%s", m_nPort, pszPath);
    return strUrl;
}

void CCannedHttpServer::Run()
{
    while (!m_bStop)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_listen, &set);
        timeval tv = {0, 100 * 1000};
        // Winsock ignores select's first argument. The 100 ms timeout bounds how long the
        // destructor waits for the loop to see m_bStop.
        if (::select(0, &set, nullptr, nullptr, &tv) <= 0)
            continue;
        SOCKET s = ::accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            continue;
        Serve(s);
        ::shutdown(s, SD_SEND);
        ::closesocket(s);
    }
}

void CCannedHttpServer::Serve(SOCKET s)
{
    // A five-second receive timeout keeps a stalled client from blocking the server thread, and
    // through it the destructor.
    DWORD dwTimeout = 5000;
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&dwTimeout, sizeof(dwTimeout));
    std::string request;
    char buf[4096];
    size_t nHeadEnd = std::string::npos;
    while (nHeadEnd == std::string::npos)
    {
        int n = ::recv(s, buf, sizeof(buf), 0);
        if (n <= 0)
            return;
        request.append(buf, (size_t)n);
        nHeadEnd = request.find("\r\n\r\n");
    }
    // Passing nHeadEnd + 2 keeps the last header's CRLF. For example, a blank line at offset 100
    // with Content-Length: 5 wants 100 + 4 + 5 = 109 bytes.
    size_t nWant = nHeadEnd + 4 + ContentLengthOf(request.substr(0, nHeadEnd + 2));
    while (request.size() < nWant)
    {
        int n = ::recv(s, buf, sizeof(buf), 0);
        if (n <= 0)
            return;
        request.append(buf, (size_t)n);
    }
    // Counted only after the full request arrived; a connection that closes or times out earlier
    // is neither counted nor answered.
    ++m_nRequests;
    m_fnAnswer(s);
}

bool CCannedHttpServer::SendAll(SOCKET s, const std::string& bytes)
{
    size_t nSent = 0;
    while (nSent < bytes.size())
    {
        // send may take fewer bytes than offered, so the loop resumes from nSent; a zero or error
        // return stops with false.
        int n = ::send(s, bytes.data() + nSent, (int)(bytes.size() - nSent), 0);
        if (n <= 0)
            return false;
        nSent += (size_t)n;
    }
    return true;
}

int CCannedHttpServer::UnusedPort()
{
    if (!StartWinsock())
        return 0;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLen = sizeof(addr);
    int nPort = 0;
    if (::bind(s, (sockaddr*)&addr, sizeof(addr)) == 0 && ::getsockname(s, (sockaddr*)&addr, &nLen) == 0)
        nPort = ntohs(addr.sin_port);
    ::closesocket(s);
    // Zero when Winsock startup, bind or getsockname fails.
    return nPort;
}

namespace
{
std::string Compress(const std::string& plain, int nWindowBits)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    // The window bits select the format: 15 gives a zlib stream, 15 + 16 a gzip stream and -15 raw
    // deflate data.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, nWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    // deflateBound plus slack lets a single Z_FINISH call finish the stream, so no output loop is
    // needed.
    std::string out(deflateBound(&zs, (uLong)plain.size()) + 64, '\0');
    zs.next_in = (Bytef*)plain.data();
    zs.avail_in = (uInt)plain.size();
    zs.next_out = (Bytef*)&out[0];
    zs.avail_out = (uInt)out.size();
    int nRet = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    // Any result but Z_STREAM_END gives empty bytes, not a partial stream.
    return nRet == Z_STREAM_END ? out : std::string();
}
} // namespace

std::string GzipBytes(const std::string& plain)
{
    return Compress(plain, 15 + 16);
}

std::string DeflateBytes(const std::string& plain, bool bRaw)
{
    return Compress(plain, bRaw ? -15 : 15);
}
