/*
 * Turns HTML text into a CefPageDocument holding a title, plain text and a list of links, in one
 * pass over the markup without building a tree. ParseCefPageDocument gathers the text between tags
 * and decodes its entities with DecodeHtmlEntities. It sends each piece to the title, the current
 * link or the body, skips script and style elements, and resolves each link's href against the
 * page address with ResolveCefUrl. Collapse then folds blank runs, and CEF_PAGE_MAX_TEXT and
 * CEF_PAGE_MAX_LINKS bound the result.
 */
#include "cef/CefPageDocument.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwctype>

namespace
{
// Length in characters of the buffer ResolveCefUrl gives UrlCombineW; if the call does not return
// S_OK, the trimmed href is used as it stands.
const DWORD kMaxUrl = 2084;

bool IsBlank(wchar_t ch)
{
    // 0xa0 (what &nbsp; decodes to) counts as blank, so a non-breaking space folds like any space
    // once entities are decoded.
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\f' || ch == 0xa0;
}

std::wstring Lower(std::wstring str)
{
    for (wchar_t& ch : str)
        ch = (wchar_t)std::towlower(ch);
    return str;
}

// Joins blank runs into one blank and line runs into one line break; trims each line.
std::wstring Collapse(const std::wstring& strText, bool bKeepLines)
{
    // Example with bKeepLines: " a  b \n\n c " gives "a b\nc". A pending line break wins over a
    // pending blank. The flags are set only once out has text, and they are written only before
    // the next visible character, so leading and trailing blanks vanish. Without bKeepLines, '\n'
    // is just a blank.
    std::wstring out;
    bool bBlank = false, bLine = false;
    for (wchar_t ch : strText)
    {
        if (ch == L'\n' && bKeepLines)
        {
            bLine = !out.empty();
            bBlank = false;
            continue;
        }
        if (IsBlank(ch))
        {
            bBlank = !out.empty();
            continue;
        }
        if (bLine)
            out += L'\n';
        else if (bBlank)
            out += L' ';
        bLine = bBlank = false;
        out += ch;
    }
    return out;
}

// Tags after which the text goes on on a new line.
bool IsBlockTag(const std::wstring& strName)
{
    // The parser checks only the name, so a closing </p> adds a line break as an opening <p> does;
    // Collapse merges the repeated breaks.
    static const wchar_t* const s_blocks[] = {L"br", L"p", L"div", L"li", L"ul", L"ol", L"tr", L"table",
                                              L"hr", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"section",
                                              L"header", L"footer", L"dd", L"dt", L"pre", L"form"};
    for (const wchar_t* psz : s_blocks)
        if (strName == psz)
            return true;
    return false;
}

bool IsHeading(const std::wstring& strName)
{
    return strName.size() == 2 && strName[0] == L'h' && strName[1] >= L'1' && strName[1] <= L'6';
}

struct CTag
{
    std::wstring strName; // lower case, without the slash
    bool bClosing = false;
    std::wstring strAttributes;
};

// Reads the tag starting at html[i] == '<'; i ends after its '>'.
bool ReadTag(const std::wstring& html, size_t& i, CTag& tag)
{
    // The name is letters, digits and '-'. So "< p>" or "</ >" yields no name and stays text; i is
    // left as it was, but bClosing may already be set.
    size_t j = i + 1;
    if (j < html.size() && html[j] == L'/')
    {
        tag.bClosing = true;
        ++j;
    }
    size_t nNameStart = j;
    while (j < html.size() && (std::iswalnum(html[j]) || html[j] == L'-'))
        ++j;
    if (j == nNameStart)
        return false; // a lone '<' is text
    tag.strName = Lower(html.substr(nNameStart, j - nNameStart));
    size_t nAttrStart = j;
    // A '>' inside a quoted attribute value does not end the tag.
    wchar_t chQuote = 0;
    while (j < html.size())
    {
        wchar_t ch = html[j];
        if (chQuote)
        {
            if (ch == chQuote)
                chQuote = 0;
        }
        else if (ch == L'"' || ch == L'\'')
            chQuote = ch;
        else if (ch == L'>')
            break;
        ++j;
    }
    tag.strAttributes = html.substr(nAttrStart, j - nAttrStart);
    // A tag with no '>' takes the rest of the document as its attributes, and i stops at the end.
    i = j < html.size() ? j + 1 : j;
    return true;
}

// The value of one attribute (name in lower case), entities decoded; empty when missing.
std::wstring Attribute(const std::wstring& strAttributes, const wchar_t* pszName, bool* pbFound = nullptr)
{
    const std::wstring& a = strAttributes;
    size_t i = 0;
    // Reads name=value pairs one by one (quoted, unquoted, or a bare name with no value), and the
    // first pair whose name matches wins. pszName must be lower case, because names are lowered
    // before the compare.
    while (i < a.size())
    {
        while (i < a.size() && (IsBlank(a[i]) || a[i] == L'/'))
            ++i;
        size_t nStart = i;
        while (i < a.size() && !IsBlank(a[i]) && a[i] != L'=' && a[i] != L'>')
            ++i;
        std::wstring strName = Lower(a.substr(nStart, i - nStart));
        while (i < a.size() && IsBlank(a[i]))
            ++i;
        std::wstring strValue;
        if (i < a.size() && a[i] == L'=')
        {
            ++i;
            while (i < a.size() && IsBlank(a[i]))
                ++i;
            if (i < a.size() && (a[i] == L'"' || a[i] == L'\''))
            {
                wchar_t chQuote = a[i++];
                size_t nValue = i;
                while (i < a.size() && a[i] != chQuote)
                    ++i;
                strValue = a.substr(nValue, i - nValue);
                if (i < a.size())
                    ++i;
            }
            else
            {
                size_t nValue = i;
                while (i < a.size() && !IsBlank(a[i]))
                    ++i;
                strValue = a.substr(nValue, i - nValue);
            }
        }
        // An empty name means the scan stopped on '=' or '>'. Stepping one character keeps the
        // loop moving.
        if (strName.empty())
        {
            ++i;
            continue;
        }
        if (strName == pszName)
        {
            if (pbFound)
                *pbFound = true;
            return DecodeHtmlEntities(strValue);
        }
    }
    if (pbFound)
        *pbFound = false;
    return std::wstring();
}

// Skips to just after the closing tag of strName (script, style, and the like).
// Compares in place: a page of many short scripts must not copy its rest once per script.
void SkipElement(const std::wstring& html, size_t& i, const std::wstring& strName)
{
    // Looks for "</" followed by the name, ignoring case; strName comes from ReadTag and is
    // already lower case. If no closing tag is found, the rest of the document is dropped.
    size_t nEnd = html.find(L"</", i);
    while (nEnd != std::wstring::npos)
    {
        size_t k = 0;
        while (k < strName.size() && nEnd + 2 + k < html.size() &&
               (wchar_t)std::towlower(html[nEnd + 2 + k]) == strName[k])
            ++k;
        if (k == strName.size())
            break;
        nEnd = html.find(L"</", nEnd + 2);
    }
    if (nEnd == std::wstring::npos)
    {
        i = html.size();
        return;
    }
    size_t nClose = html.find(L'>', nEnd);
    i = nClose == std::wstring::npos ? html.size() : nClose + 1;
}

void AppendCodePoint(std::wstring& out, unsigned long nCode)
{
    // 0, values above 0x10ffff and lone surrogates become U+FFFD.
    if (nCode == 0 || nCode > 0x10ffff || (nCode >= 0xd800 && nCode <= 0xdfff))
    {
        out += (wchar_t)0xfffd;
        return;
    }
    if (nCode >= 0x10000)
    {
        nCode -= 0x10000;
        out += (wchar_t)(0xd800 + (nCode >> 10));
        out += (wchar_t)(0xdc00 + (nCode & 0x3ff));
        return;
    }
    out += (wchar_t)nCode;
}
} // namespace

std::wstring DecodeHtmlEntities(const std::wstring& strText)
{
    static const struct
    {
        const wchar_t* pszName;
        wchar_t ch;
    } s_named[] = {{L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''},
                   {L"nbsp", (wchar_t)0xa0}};
    std::wstring out;
    out.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] != L'&')
        {
            out += strText[i];
            continue;
        }
        // A reference is at most ten characters long: look no further for its ';'
        // (a run of '&' without one must not scan the rest of the text for each).
        size_t nSemi = std::wstring::npos;
        // The ';' must sit within ten characters after the '&'. So a decimal reference has at most
        // nine digits (999,999,999) and a hex one at most eight, both of which fit in wcstoul's
        // unsigned long.
        for (size_t k = i + 1; k < strText.size() && k - i <= 10; ++k)
            if (strText[k] == L';')
            {
                nSemi = k;
                break;
            }
        // With no ';' in reach, the '&' is kept as is and the text after it is copied normally.
        if (nSemi == std::wstring::npos)
        {
            out += L'&';
            continue;
        }
        std::wstring strName = strText.substr(i + 1, nSemi - i - 1);
        bool bDone = false;
        if (strName.size() > 1 && strName[0] == L'#')
        {
            bool bHex = strName[1] == L'x' || strName[1] == L'X';
            std::wstring strDigits = strName.substr(bHex ? 2 : 1);
            bool bValid = !strDigits.empty();
            for (wchar_t ch : strDigits)
                bValid = bValid && (bHex ? std::iswxdigit(ch) : std::iswdigit(ch));
            if (bValid)
            {
                AppendCodePoint(out, wcstoul(strDigits.c_str(), nullptr, bHex ? 16 : 10));
                bDone = true;
            }
        }
        else
        {
            for (const auto& named : s_named)
                if (strName == named.pszName)
                {
                    out += named.ch;
                    bDone = true;
                    break;
                }
        }
        // i moves to the ';', and the loop's ++i steps past it. An unknown name such as "&foo;"
        // keeps its '&' and leaves the name as plain text.
        if (bDone)
            i = nSemi;
        else
            out += L'&';
    }
    return out;
}

std::wstring CefUrlScheme(const std::wstring& strUrl)
{
    size_t i = 0;
    while (i < strUrl.size() && IsBlank(strUrl[i]))
        ++i;
    if (i >= strUrl.size() || !std::iswalpha(strUrl[i]))
        return std::wstring();
    size_t nStart = i;
    while (i < strUrl.size() && (std::iswalnum(strUrl[i]) || strUrl[i] == L'+' || strUrl[i] == L'-' ||
                                 strUrl[i] == L'.'))
        ++i;
    if (i >= strUrl.size() || strUrl[i] != L':')
        return std::wstring();
    return Lower(strUrl.substr(nStart, i - nStart));
}

std::wstring ResolveCefUrl(const std::wstring& strBase, const std::wstring& strHref)
{
    // Trims the href and folds inner blanks and line breaks into single spaces before it is
    // resolved.
    std::wstring strTrimmed = Collapse(strHref, false);
    if (!CefUrlScheme(strTrimmed).empty())
        return strTrimmed; // absolute, whatever the scheme ("vtapp:", "tel:")
    if (strBase.empty())
        return strTrimmed;
    if (!strTrimmed.empty() && strTrimmed[0] == L'?')
        return strBase.substr(0, strBase.find_first_of(L"?#")) + strTrimmed; // a new query for the same path
    std::wstring strOut(kMaxUrl, L'\0');
    DWORD dwLength = kMaxUrl;
    if (::UrlCombineW(strBase.c_str(), strTrimmed.c_str(), &strOut[0], &dwLength, 0) != S_OK)
        return strTrimmed;
    // dwLength now holds the length UrlCombineW wrote, without its terminator.
    strOut.resize(dwLength);
    return strOut;
}

CefPageDocument ParseCefPageDocument(const std::wstring& html, const std::wstring& strUrl)
{
    CefPageDocument doc;
    doc.strUrl = strUrl;
    std::wstring strText, strTitle, strHeading, strLinkText;
    bool bInTitle = false, bInHeading = false, bHaveHeading = false, bInLink = false;
    CefPageLink link;

    // Title text goes first, then link text; only the rest reaches the body and the heading.
    auto addText = [&](const std::wstring& strPiece) {
        if (bInTitle)
        {
            strTitle += strPiece;
            return;
        }
        if (bInLink)
        {
            strLinkText += strPiece; // links are listed on their own, not in the text
            return;
        }
        // Collapse later shrinks the text, so twice the limit is kept here and the final cut
        // happens after collapsing. Once the limit is passed, whole pieces are dropped.
        if (strText.size() < CEF_PAGE_MAX_TEXT * 2)
            strText += strPiece;
        if (bInHeading)
            strHeading += strPiece;
    };
    // A link with no visible text shows its address instead. Links beyond CEF_PAGE_MAX_LINKS are
    // dropped.
    auto endLink = [&]() {
        if (!bInLink)
            return;
        bInLink = false;
        link.strText = Collapse(strLinkText, false);
        if (link.strText.empty())
            link.strText = link.strUrl;
        if (doc.links.size() < CEF_PAGE_MAX_LINKS)
            doc.links.push_back(link);
    };

    size_t i = 0;
    // Text between tags collects here and is decoded only when a tag or the end is reached, so an
    // entity inside the run is decoded whole.
    std::wstring strRun;
    while (i < html.size())
    {
        wchar_t ch = html[i];
        if (ch != L'<')
        {
            strRun += ch;
            ++i;
            continue;
        }
        if (html.compare(i, 4, L"<!--") == 0)
        {
            addText(DecodeHtmlEntities(strRun));
            strRun.clear();
            size_t nEnd = html.find(L"-->", i + 4);
            // A comment with no "-->" drops the rest of the document.
            i = nEnd == std::wstring::npos ? html.size() : nEnd + 3;
            continue;
        }
        if (html.compare(i, 2, L"<!") == 0 || html.compare(i, 2, L"<?") == 0)
        {
            // <!DOCTYPE ...>, <![CDATA[ ... and the like: no text
            addText(DecodeHtmlEntities(strRun));
            strRun.clear();
            size_t nEnd = html.find(L'>', i + 2);
            i = nEnd == std::wstring::npos ? html.size() : nEnd + 1;
            continue;
        }
        CTag tag;
        size_t nAt = i;
        // A '<' that starts no tag is kept as text, and scanning goes on from the next character.
        if (!ReadTag(html, i, tag))
        {
            strRun += ch;
            i = nAt + 1;
            continue;
        }
        addText(DecodeHtmlEntities(strRun));
        strRun.clear();
        // Only an opening script or style tag starts a skip; a stray closing one falls through and
        // adds nothing.
        if (!tag.bClosing && (tag.strName == L"script" || tag.strName == L"style"))
        {
            SkipElement(html, i, tag.strName);
            continue;
        }
        if (tag.strName == L"title")
        {
            bInTitle = !tag.bClosing;
            continue;
        }
        // There is no continue here, so a heading tag also reaches the block-tag check and breaks
        // the line. Only the first heading with visible text is kept.
        if (IsHeading(tag.strName))
        {
            if (!tag.bClosing && !bHaveHeading)
                bInHeading = true;
            else if (tag.bClosing && bInHeading)
            {
                bInHeading = false;
                bHaveHeading = !Collapse(strHeading, false).empty();
            }
        }
        // Any <a> or </a> ends the current link. An anchor whose href is missing, empty or starts
        // with '#' starts no link, and its text stays in the body.
        if (tag.strName == L"a")
        {
            endLink(); // links do not nest: a new one ends the last
            bool bHref = false;
            std::wstring strHref = Attribute(tag.strAttributes, L"href", &bHref);
            if (!tag.bClosing && bHref && !strHref.empty() && strHref[0] != L'#')
            {
                bInLink = true;
                strLinkText.clear();
                link = CefPageLink();
                link.strUrl = ResolveCefUrl(strUrl, strHref);
                link.strTarget = Collapse(Attribute(tag.strAttributes, L"target"), false);
            }
            continue;
        }
        // The break goes through addText, so inside a title or a link it lands there and later
        // folds into a space.
        if (IsBlockTag(tag.strName))
            addText(L"\n");
    }
    // Flushes the last run and closes a link left open at the end.
    addText(DecodeHtmlEntities(strRun));
    endLink();

    doc.strTitle = Collapse(strTitle, false);
    // A page with no title (or an empty one) uses its first heading.
    if (doc.strTitle.empty())
        doc.strTitle = Collapse(strHeading, false);
    doc.strText = Collapse(strText, true);
    if (doc.strText.size() > CEF_PAGE_MAX_TEXT)
        doc.strText.resize(CEF_PAGE_MAX_TEXT);
    return doc;
}
