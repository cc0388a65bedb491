// The way the insurance pages check every reply of the REST service (the
// requests go through common/ServiceRequest).
#pragma once

#include "mfc/Afx.h"

// The insurance reply handling, on the UI thread. A reply of the word null
// (any case) does nothing; 401 tells the main window and nothing else;
// another failure shows its message (the reply's Message, the reply text, or
// "操作失败，错误码%d。") in a box of hOwner with the caption "错误", unless
// bShowFailure is false. True only for result 0 with a reply to read.
bool CheckInsuranceReply(HWND hOwner, int nResult, const CString& strReply, bool bShowFailure = true);
// The message step 3 of that handling shows for a failed request.
CString InsuranceFailureText(int nResult, const CString& strReply);
// The box of a failed insurance request: the text in a box of hOwner with the
// caption "错误".
void ShowInsuranceFailure(HWND hOwner, const CString& strText);
// A one-time request's result that tells nothing of what the service did:
// sent, or maybe sent, and no status of the service came back
// (HTTP_OUTCOME_UNKNOWN, a gateway's 502 or 504 included; also
// -1, a time-out or a closed connection, and 4, a status that could not be
// read, which do not prove that nothing went out).
bool IsOutcomeUnknown(int nResult);
