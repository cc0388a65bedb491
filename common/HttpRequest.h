// The HTTP transport: every exchange with the REST service, the update host
// and the map service. Each call opens its own WinINet session, blocks the
// calling thread until the exchange is over, keeps no state and never throws.
// "https" URLs go over TLS with the certificate checks on; anything else is
// plain HTTP to the URL's host and port.
//
// Results of HttpSend:
//   0     status 200; the reply text holds the body (empty for an empty body)
//   400   status 400; the reply text holds the body when it could be read
//   other HTTP status: that status, nothing read
//   1     the URL is not an http or https URL, or WinINet opened no
//         session or connection (logged as below)
//   2     the body cannot be converted to bytes
//   3     WinINet opened no request (logged), or the verb is unknown
//   4     the status cannot be read
//   7     the body is larger than HTTP_MAX_BODY (or no memory for it)
//   10    the body yields no text: a gzip or deflate body that does not
//         inflate, or a Content-Encoding we cannot undo (its bytes are never
//         passed on; the reply text is left as it was)
//   -1    the network failed (refused, reset, timed out, closed without a
//         reply or before the Content-Length was read, or the body still
//         arriving 4 time-outs after it began); one log line
//         "网络访问失败<URL without query> <message>", the message being the
//         system's text for the WinINet error
//   -2    any other failure inside
//   HTTP_OUTCOME_UNKNOWN (HttpSendOnce only) the request was written, or may
//         have been, and no status came back (connection closed, reset or
//         timed out after the request went out), or a gateway answered 502
//         or 504 (logged "网络访问失败<URL> HTTP <status>"): the service may
//         have served it. Failures before anything was written stay -1 or 1.
//   HTTP_REPLY_LOST (HttpSendOnce only) status 200, and the body did not
//         arrive whole or cannot be read (cut, reset, too large, undecodable;
//         logged as above where the network failed): the service served the
//         request, and what it answered is lost. The reply text is empty.
//         A 400 whose body is lost is 400 with an empty reply text: refused.
// Results of HttpGet: 0, an HTTP status other than 200 (nothing read, 400
//   included), 1 (URL or connection), 2 (status unreadable), 4 (body too
//   large), 10, -1, -2 as above.
// Results of HttpDownloadFile: 0 (the whole body is in the file), an HTTP
//   status other than 200, 1, 2 as HttpGet, 3 (the target file cannot be
//   created), 6 (fewer bytes arrived than Content-Length announced), 7 (a
//   limited download's body is too large), 8 (a write to the file failed),
//   -1, -2, or the callback's non-zero answer.
//   The partly written file stays in place after a failure.
// A body without Content-Length (chunked) is read to its end. Nothing is
// read from or written to the WinINet cache.
#pragma once

#include "mfc/Afx.h"

// Verb numbers of HttpSend (the class library's numbering).
enum
{
    HTTP_VERB_POST = 0,
    HTTP_VERB_GET = 1,
    HTTP_VERB_HEAD = 2,
    HTTP_VERB_PUT = 3,
    HTTP_VERB_LINK = 4,
    HTTP_VERB_DELETE = 5,
    HTTP_VERB_UNLINK = 6,
};

// Connect, send and receive time-out of every call.
const int HTTP_DEFAULT_TIMEOUT_MS = 15000;
// HttpSendOnce's result for a request that may have been served but whose
// reply never came: not a failure the user may simply try again.
const int HTTP_OUTCOME_UNKNOWN = -3;
// HttpSendOnce's result for a request the service answered 200 whose body
// was then lost: served, its reply unknown.
const int HTTP_REPLY_LOST = -4;
// Largest reply body that HttpSend and HttpGet read into memory.
const int HTTP_MAX_BODY = 64 * 1024 * 1024;

// Progress of HttpDownloadFile: bytes so far, Content-Length (0 when the
// reply has none), the caller's pointer, 0. Non-zero stops the download and
// becomes its result.
typedef int (*HttpProgressCallback)(int nReceived, int nTotal, void* pParam, int nReserved);

// strHeader: extra request header lines (CR LF between them; a bare CR is
// sent as CR LF), empty for none. nVerb: HTTP_VERB_POST or HTTP_VERB_PUT.
int HttpSend(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply,
             int nVerb);
// HttpSend for a request that must reach the service at most once (a
// payment, an order, a grab). HttpSend's WinINet sends a request once more,
// on a new connection, when the kept-alive connection it used closes before
// the reply (mostly an idle connection the server had dropped; but the
// server may have served it first). This one is never sent again: a request
// that went out whole and got no status back (closed, reset, timed out) is
// HTTP_OUTCOME_UNKNOWN; one that did not go out whole is -1. A status that
// came back is that answer, also when WinINet asks to send again (an
// authentication challenge: a 401 is 401), but for a gateway's 502 or 504
// (HTTP_OUTCOME_UNKNOWN); once a status came back, no failure of the body
// is -1 (HTTP_REPLY_LOST after a 200, 400 after a 400). A pooled connection that the
// service closed while idle is left by WinINet before it sends. The same
// bytes on the wire, the same results otherwise.
int HttpSendOnce(const CString& strUrl, const CString& strBody, const CString& strHeader, CString& strReply,
                 int nVerb);
int HttpGet(const CString& strUrl, const CString& strHeader, CString& strReply);
// HttpGet with its own connect, send and receive time-out (milliseconds; 0
// or less: the default), for requests a window waits for.
int HttpGetWithTimeout(const CString& strUrl, const CString& strHeader, CString& strReply, int nTimeoutMs);
int HttpDownloadFile(const CString& strUrl, const CString& strPath, HttpProgressCallback pfnProgress,
                     void* pParam);
// HttpDownloadFile for files a window shows (pictures, voice messages): the
// body must arrive within the deadline of replies (-1, logged, when it does
// not) and hold at most nMaxBytes (7 when it is larger, announced or not;
// nothing more is written).
int HttpDownloadFileLimited(const CString& strUrl, const CString& strPath, int nMaxBytes);

// An address as it may be logged: without its query, which carries ciphers,
// tokens and keys.
CString UrlForLog(const CString& strUrl);

// Test seam: the time-out of later calls in milliseconds; 0 restores
// HTTP_DEFAULT_TIMEOUT_MS.
void SetHttpTimeoutForTest(int nMilliseconds);
