// What the fetch-only engine reads of a page: its title, its visible text
// and its links. No script runs and no layout is made; tags are only
// recognised to find these three.
#pragma once

#include <string>
#include <vector>

struct CefPageLink
{
    std::wstring strText;   // the link's visible text (its address when it has none)
    std::wstring strUrl;    // resolved against the page's address
    std::wstring strTarget; // the target attribute ("_blank", a window name, or empty)
};

struct CefPageDocument
{
    std::wstring strUrl;
    std::wstring strTitle; // <title>, else the first heading's text
    std::wstring strText;  // visible text outside links: tags dropped, entities decoded, blank runs joined, lines kept
    std::vector<CefPageLink> links;
    int nHttpStatus = 0;
};

// Limits of what is kept of one page.
const size_t CEF_PAGE_MAX_TEXT = 4000;
const size_t CEF_PAGE_MAX_LINKS = 64;

CefPageDocument ParseCefPageDocument(const std::wstring& strHtml, const std::wstring& strUrl);
// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays as written.
std::wstring DecodeHtmlEntities(const std::wstring& strText);
// An address written in a page, made absolute against the page's address.
std::wstring ResolveCefUrl(const std::wstring& strBase, const std::wstring& strHref);
// The scheme of an address in lower case ("http", "vtapp"); empty when it has none.
std::wstring CefUrlScheme(const std::wstring& strUrl);
