// Inflating gzip-encoded reply bodies (a zlib header is recognised too).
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
