// Fuzz target of the browser's page reader: HTML from any web server, as the
// fetch hands it over (UTF-8 to wide, up to the first NUL, as the engine's
// body is taken), turned into title, text and links against the page's
// address, the way a load ends on the engine's thread.
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "cef/CefPageDocument.h"

namespace
{
const wchar_t g_strPageUrl[] = L"http://127.0.0.1:18080/truckweb/truckmap?code=abc#top";

void RunPage(const unsigned char* p, size_t n)
{
    const CString strReply = ReplyText(p, n);
    const std::wstring strBody = strReply.GetString();
    CefPageDocument doc = ParseCefPageDocument(strBody, g_strPageUrl);
    if (doc.strText.size() > CEF_PAGE_MAX_TEXT || doc.links.size() > CEF_PAGE_MAX_LINKS)
        FuzzInvariantFailed("a page kept more than its limits");
}

void PageSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>\xe8\xaf\xa6\xe6\x83\x85</title>"
                    "</head><body><h1>A &amp; B</h1><p>x&#x4e2d;&#20013;&nbsp;y</p>"
                    "<a href=\"/web/popup.htm\" target=\"_blank\">open</a><br>"
                    "<a href='?id=2'>next</a><a href=vtapp:logout>out</a></body></html>\n");
    seeds.push_back("<script>var s='</p>';</script><style>p{}</style><!-- c --><?xml x?><![CDATA[ z ]]>"
                    "<a href=\"../x/./y\">up<a href=\"#\">here</a></A><H2>h</h2>");
    seeds.push_back("<div class=\"a>b\">in</div><a href=\"  http://h:99/p?q#f  \"></a>&#0;&#x110000;&#55296;");
}
} // namespace

KV_FUZZ_TARGET("page", RunPage, PageSeeds,
               "<|>|</|/>|<a href=\"|\" target=\"_blank\">|</a>|<title>|</title>|<h1>|</h1>|<script>|</script>|"
               "<style>|</style>|<!--|-->|<!DOCTYPE html>|<?|<![CDATA[|&amp;|&#x10FFFF;|&#55296;|&#|&#x|&nbsp;|"
               ";|\"|'|=|?|#|../|./|//|\\|vtapp:|http://|https://[::1]:0/|file:///|%00|%|<br>|<p>|\t|\n|\r");
