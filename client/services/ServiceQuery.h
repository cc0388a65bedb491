// The GET side of the request convention (the POST side is the shell's
// SendServiceRequest): the request JSON written with the styled writer,
// encrypted into the query key "param", joined to the API base with the
// authorization header; and the way the insurance pages check every reply.
// Blocks the calling thread for the exchange.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

// GET; pData (may be null: no query) travels encrypted in the query key
// "param". Returns HttpGet's result.
int ServiceGet(const CString& strPath, const Json::Value* pData, CString& strReply);

// The insurance reply handling, on the UI thread. A reply of the word null
// (any case) does nothing; 401 tells the main window and nothing else;
// another failure shows its message (the reply's Message, the reply text, or
// "操作失败，错误码%d。") in a box of hOwner with the caption "错误", unless
// bShowFailure is false. True only for result 0 with a reply to read.
bool CheckInsuranceReply(HWND hOwner, int nResult, const CString& strReply, bool bShowFailure = true);
// The message step 3 of that handling shows for a failed request.
CString InsuranceFailureText(int nResult, const CString& strReply);
