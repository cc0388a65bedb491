/*
 * Maps a load error number to its short name by a linear search of a fixed table.
 */
#include "cef/CefTypes.h"

const wchar_t* CefErrorName(int nErrorCode)
{
    // Each entry pairs a cef_errorcode_t value with its own name as text, except ERR_NONE, which
    // is shown as "OK".
    static const struct
    {
        int nCode;
        const wchar_t* pszName;
    } s_names[] = {
        {ERR_NONE, L"OK"},
        {ERR_FAILED, L"ERR_FAILED"},
        {ERR_ABORTED, L"ERR_ABORTED"},
        {ERR_INVALID_ARGUMENT, L"ERR_INVALID_ARGUMENT"},
        {ERR_TIMED_OUT, L"ERR_TIMED_OUT"},
        {ERR_FILE_TOO_BIG, L"ERR_FILE_TOO_BIG"},
        {ERR_NOT_IMPLEMENTED, L"ERR_NOT_IMPLEMENTED"},
        {ERR_CONNECTION_CLOSED, L"ERR_CONNECTION_CLOSED"},
        {ERR_CONNECTION_RESET, L"ERR_CONNECTION_RESET"},
        {ERR_CONNECTION_REFUSED, L"ERR_CONNECTION_REFUSED"},
        {ERR_CONNECTION_FAILED, L"ERR_CONNECTION_FAILED"},
        {ERR_NAME_NOT_RESOLVED, L"ERR_NAME_NOT_RESOLVED"},
        {ERR_INVALID_URL, L"ERR_INVALID_URL"},
        {ERR_UNKNOWN_URL_SCHEME, L"ERR_UNKNOWN_URL_SCHEME"},
        {ERR_INVALID_RESPONSE, L"ERR_INVALID_RESPONSE"},
        {ERR_EMPTY_RESPONSE, L"ERR_EMPTY_RESPONSE"},
        {ERR_CONTENT_DECODING_FAILED, L"ERR_CONTENT_DECODING_FAILED"},
    };
    for (const auto& name : s_names)
        if (name.nCode == nErrorCode)
            return name.pszName;
    // Any number not in the table is reported as ERR_FAILED, so callers always get a name and
    // never null.
    return L"ERR_FAILED";
}
