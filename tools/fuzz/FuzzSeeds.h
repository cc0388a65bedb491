// Building blocks of the targets' built-in seeds.
#pragma once

#include "mfc/Afx.h"

#include <cstddef>
#include <string>
#include <vector>

// Short byte strings of the kinds the codecs carry: empty, ASCII, UTF-8 and
// code page 936 Chinese, a digest, a JSON reply, a NUL inside.
const std::vector<std::string>& SampleTexts();

// Words of JSON that the mutator may insert ("|"-separated).
extern const char g_szJsonTokens[];

// The reply text as HttpSend and HttpGet hand it over (UTF-8 to wide).
CString ReplyText(const unsigned char* p, size_t n);

// Set-up of the targets whose readers log their failures: the log goes to a
// folder that does not exist.
bool SetUpNoLog(std::string& strWhy);

// A target of a reader that turns a reply text into one record.
template <class TRecord, bool (*READ)(const CString&, TRecord&)>
void RunReplyReader(const unsigned char* p, size_t n)
{
    TRecord record;
    READ(ReplyText(p, n), record);
}
