// Inflating compressed reply bodies: gzip (a zlib header is recognised too)
// and deflate (zlib-wrapped or raw).
#pragma once

#include <string>

// Largest inflated body accepted (64 MiB); a larger one is a failure, never a
// silently shortened text.
const int GZIP_MAX_OUTPUT = 64 * 1024 * 1024;

// Inflates the whole stream (to its end) into out. Returns 0, or -1 when the
// data is corrupt or incomplete, or would inflate past nMaxOut bytes; out is
// then empty.
int GzipInflate(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut = GZIP_MAX_OUTPUT);

// Buffer form: on entry *pnOutLen is the size of pOut, on success it is the
// number of bytes produced. A stream that does not fit the buffer fails (-1).
int GzipInflate(const unsigned char* pIn, int nInLen, unsigned char* pOut, int* pnOutLen);

// Inflates a "deflate" body: a zlib stream as the standard has it, or raw
// deflate data as some servers send. Returns 0, or -1 as GzipInflate.
int DeflateInflate(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut = GZIP_MAX_OUTPUT);

// Decodes a reply body by its Content-Encoding, letter case ignored: "gzip"
// or "x-gzip", "deflate", "identity" or an empty coding (the bytes as they
// are); a list ("gzip, identity") is undone from its last coding to its
// first. Returns 0 with out set, or -1 (out empty) for a coding it does not
// know or data that does not decode; an empty body is always 0.
int InflateContent(const wchar_t* pszCoding, const unsigned char* pIn, int nInLen, std::string& out,
                   int nMaxOut = GZIP_MAX_OUTPUT);
