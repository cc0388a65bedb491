/*
 * Parses service replies with one jsoncpp reader set-up and reads single members with fixed
 * conversions. ParseJsonReply converts wide text to UTF-8 and passes it to ParseJsonUtf8, which
 * changes root only when the whole parse succeeds. Every JsonGet reader starts with FindMember: a
 * null object or a missing member gives the zero value, and a non-object gives false.
 * JsonGetIntFromText chains JsonGetText into ParseLeadingInt.
 */
#include "common/JsonReply.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <climits>
#include <cstring>
#include <memory>

namespace
{
// One reader configuration for every reply: comments allowed, not kept.
std::unique_ptr<Json::CharReader> NewReader()
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowComments"] = true;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

// The member, or null when it is missing; false when obj cannot hold members.
bool FindMember(const Json::Value& obj, const char* pszKey, const Json::Value*& pValue)
{
    pValue = nullptr;
    if (obj.isNull())
        return true;
    if (!obj.isObject())
        return false;
    // find returns null for an absent key, which the readers treat like a JSON null.
    pValue = obj.find(pszKey, pszKey + strlen(pszKey));
    return true;
}
} // namespace

bool ParseJsonUtf8(const std::string& strUtf8, Json::Value& root)
{
    return ParseJsonUtf8(strUtf8.data(), strUtf8.data() + strUtf8.size(), root);
}

bool ParseJsonUtf8(const char* pBegin, const char* pEnd, Json::Value& root)
{
    try
    {
        Json::Value value;
        std::unique_ptr<Json::CharReader> pReader = NewReader();
        // No error text: the library's line counting for it reads one byte
        // past a document that ends in a carriage return.
        if (!pReader->parse(pBegin, pEnd, &value, nullptr))
            return false;
        // Swapping only after success keeps root as it was on any failure.
        root.swap(value);
        return true;
    }
    catch (const std::exception&)
    {
        // the reader throws on nesting deeper than its stack limit
        return false;
    }
}

bool ParseJsonReply(const CString& strReply, Json::Value& root)
{
    return ParseJsonUtf8(ToUtf8String(strReply), root);
}

bool JsonGetInt(const Json::Value& obj, const char* pszKey, int& nOut)
{
    const Json::Value* p;
    if (!FindMember(obj, pszKey, p))
        return false;
    if (!p || p->isNull())
    {
        nOut = 0;
        return true;
    }
    switch (p->type())
    {
    case Json::intValue:
    case Json::uintValue:
        // A uint above INT_MAX fails here instead of wrapping.
        if (!p->isInt())
            return false;
        nOut = p->asInt();
        return true;
    case Json::realValue: {
        double d = p->asDouble();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too; 3.9 passes and becomes 3.
        if (!(d >= (double)INT_MIN && d <= (double)INT_MAX))
            return false;
        nOut = (int)d;
        return true;
    }
    case Json::booleanValue:
        nOut = p->asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool JsonGetFloat(const Json::Value& obj, const char* pszKey, float& fOut)
{
    const Json::Value* p;
    if (!FindMember(obj, pszKey, p))
        return false;
    if (!p || p->isNull())
    {
        fOut = 0;
        return true;
    }
    if (!p->isNumeric() && !p->isBool())
        return false;
    fOut = p->asFloat();
    return true;
}

bool JsonGetBool(const Json::Value& obj, const char* pszKey, int& bOut)
{
    const Json::Value* p;
    if (!FindMember(obj, pszKey, p))
        return false;
    if (!p || p->isNull())
    {
        bOut = 0;
        return true;
    }
    if (!p->isNumeric() && !p->isBool())
        return false;
    bOut = p->asBool() ? 1 : 0;
    return true;
}

bool JsonGetText(const Json::Value& obj, const char* pszKey, CString& strOut)
{
    const Json::Value* p;
    if (!FindMember(obj, pszKey, p))
        return false;
    if (!p || p->isNull())
    {
        strOut.Empty();
        return true;
    }
    if (p->isString())
    {
        const char* pszBegin = nullptr;
        const char* pszEnd = nullptr;
        p->getString(&pszBegin, &pszEnd);
        // Converts the string's own UTF-8 bytes, so no character passes through the ANSI code
        // page.
        strOut = CodePageToWide(pszBegin, (int)(pszEnd - pszBegin), CP_UTF8);
        return true;
    }
    if (!p->isNumeric() && !p->isBool())
        return false;
    // Numbers and booleans become their jsoncpp text form, for example true as "true".
    strOut = FromUtf8String(p->asString());
    return true;
}

bool JsonGetIntFromText(const Json::Value& obj, const char* pszKey, int& nOut)
{
    CString strText;
    if (!JsonGetText(obj, pszKey, strText))
        return false;
    return ParseLeadingInt(strText, nOut);
}

bool ParseLeadingInt(const wchar_t* psz, int& nOut)
{
    // The limit is one past INT_MAX so that the magnitude of INT_MIN, 2147483648, can be held
    // before the sign is applied.
    const long long nLimit = (long long)INT_MAX + 1;
    if (!psz)
    {
        // A null pointer reads like empty text: 0 and success.
        nOut = 0;
        return true;
    }
    // Skips space and the control characters from tab through carriage return, as isspace does.
    while (*psz == L' ' || (*psz >= L'\t' && *psz <= L'\r'))
        ++psz;
    bool bNegative = false;
    if (*psz == L'+' || *psz == L'-')
        bNegative = *psz++ == L'-';
    long long nValue = 0;
    for (; *psz >= L'0' && *psz <= L'9'; ++psz)
    {
        nValue = nValue * 10 + (*psz - L'0');
        // Stopping at nLimit also ends overlong digit runs: "99999999999" fails at its tenth
        // digit.
        if (nValue > nLimit)
            return false; // stop before 64 bits overflow too
    }
    if (bNegative)
        nValue = -nValue;
    // Only a positive 2147483648 can reach here out of range: "+2147483648" fails, while
    // "-2147483648" gives INT_MIN.
    if (nValue < INT_MIN || nValue > INT_MAX)
        return false;
    nOut = (int)nValue;
    return true;
}
