// What the pages do with a reply of the REST service, the same at every
// request site: the reply sorted before it is read, and a refusal's text as
// the user reads it (the request itself is common/ServiceRequest's).
#pragma once

#include "mfc/Afx.h"

enum ServiceReplyKind
{
    SERVICE_REPLY_NULL,     // the reply was the word null (any case): no data
    SERVICE_REPLY_EXPIRED,  // HTTP 401: the main window was told (WM_SESSION_EXPIRED)
    SERVICE_REPLY_FAILED,   // any other result that carries no readable reply
    SERVICE_REPLY_READABLE, // result 0, or 400 where the site reads 400 replies
};

// Sorts a request's outcome; posts WM_SESSION_EXPIRED to the main window on 401.
ServiceReplyKind SortServiceReply(int nResult, const CString& strReply, bool bRead400);

// The text of a refusal's "Message" when the reply carries a non-empty one;
// otherwise the reply as it came, or strWhenLost when that is empty (the
// refusal's body was lost on the way).
CString ServiceRefusalText(const CString& strReply, const CString& strWhenLost = CString());

// A one-time request's result (HttpSendOnce) as the window that sent it reads
// it. A 200 whose reply was lost (HTTP_REPLY_LOST) was served: it is the
// success (0, with an empty reply) where the window reads nothing of a
// success's reply, and an unknown outcome (HTTP_OUTCOME_UNKNOWN) where it
// needed that reply. Every other result is passed on.
int OnceRequestResult(int nResult, bool bReadsReply);
