// What the fetch-only engine reads of a page: title, text, links.
#include <gtest/gtest.h>

#include "cef/CefPageDocument.h"

namespace
{
const wchar_t kBase[] = L"http://127.0.0.1:18080/truckweb/truckmap?code=abc";
}

TEST(PageDocument, TitleComesFromTheTitleElseTheFirstHeading)
{
    struct
    {
        const wchar_t* pszHtml;
        const wchar_t* pszTitle;
    } cases[] = {
        {L"<html><head><title> Vantrel车场 \n - 地图 </title></head><body><h1>别的</h1></body></html>",
         L"Vantrel车场 - 地图"},
        {L"<html><body bgcolor=\"white\"><h2>Failed to load URL x with error y (-2).</h2></body></html>",
         L"Failed to load URL x with error y (-2)."},
        {L"<TITLE>大写&amp;小写</TITLE>", L"大写&小写"},
        {L"<h3></h3><h1>第二个</h1>", L"第二个"},
        {L"<p>no title at all</p>", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCefPageDocument(c.pszHtml, kBase).strTitle, c.pszTitle) << c.pszHtml;
}

TEST(PageDocument, TextDropsTagsScriptsAndCommentsAndKeepsLines)
{
    CefPageDocument doc = ParseCefPageDocument(
        L"<html><head><style>p{color:red}</style><script>var a = '<p>not text</p>';</script></head>"
        L"<body><p>第一段   文字</p><!-- <p>comment</p> --><div>第二段<br>第三行</div>"
        L"<p>a &lt;b&gt; &amp;&nbsp;c &#20013;&#x6587; &bogus; 5 < 6</p><p>见<a href=\"x\">链接</a>。</p></body></html>",
        kBase);
    EXPECT_EQ(doc.strText, L"第一段 文字\n第二段\n第三行\na <b> & c 中文 &bogus; 5 < 6\n见。") << "links are not text";
    EXPECT_EQ(ParseCefPageDocument(L"<!DOCTYPE html>\n<?xml version=\"1.0\"?><p>正文</p>", kBase).strText, L"正文");
    EXPECT_EQ(doc.strUrl, kBase);
}

TEST(PageDocument, EscapedMarkupStaysText)
{
    // The client's error page escapes what it shows: the reader gives it back as written.
    CefPageDocument doc = ParseCefPageDocument(
        L"<html><body><h2>Failed to load URL http://h/x?a=&lt;b&gt;&amp;c=&quot;d&quot; with error "
        L"ERR_CONNECTION_FAILED (-104).</h2></body></html>",
        kBase);
    EXPECT_EQ(doc.strTitle, L"Failed to load URL http://h/x?a=<b>&c=\"d\" with error ERR_CONNECTION_FAILED (-104).");
}

TEST(PageDocument, LinksAreResolvedWithTheirTargets)
{
    CefPageDocument doc = ParseCefPageDocument(
        L"<a href=\"/truckweb/truck?id=1\">车辆 <b>详情</b></a>"
        L"<a href='map.htm' target=\"_blank\">新窗口地图</a>"
        L"<a href=vtapp:template>导出模板</a>"
        L"<a href=\"VTAPP:logout\" target=_self>退出</a>"
        L"<a href=\"tel:4006005656\"></a>"
        L"<a href=\"#top\">回到顶部</a><a name=\"anchor\">无地址</a>"
        L"<a href=\"http://other.example/?a=1&amp;b=2\" TARGET=\"win\">外部</a>",
        kBase);
    ASSERT_EQ(doc.links.size(), 6u);
    struct
    {
        const wchar_t* pszText;
        const wchar_t* pszUrl;
        const wchar_t* pszTarget;
    } expected[] = {
        {L"车辆 详情", L"http://127.0.0.1:18080/truckweb/truck?id=1", L""},
        {L"新窗口地图", L"http://127.0.0.1:18080/truckweb/map.htm", L"_blank"},
        {L"导出模板", L"vtapp:template", L""},
        {L"退出", L"VTAPP:logout", L"_self"},
        {L"tel:4006005656", L"tel:4006005656", L""},
        {L"外部", L"http://other.example/?a=1&b=2", L"win"},
    };
    for (size_t i = 0; i < doc.links.size(); ++i)
    {
        EXPECT_EQ(doc.links[i].strText, expected[i].pszText) << i;
        EXPECT_EQ(doc.links[i].strUrl, expected[i].pszUrl) << i;
        EXPECT_EQ(doc.links[i].strTarget, expected[i].pszTarget) << i;
    }
}

TEST(PageDocument, UnclosedPartsAndLimitsDoNotRunAway)
{
    std::wstring html = L"<title>只有开头<p>";
    EXPECT_EQ(ParseCefPageDocument(html, kBase).strTitle, L"只有开头");
    EXPECT_EQ(ParseCefPageDocument(L"<script>never closed <p>x</p>", kBase).strText, L"");
    EXPECT_EQ(ParseCefPageDocument(L"<a href=\"x\">open link", kBase).links.size(), 1u);
    EXPECT_EQ(ParseCefPageDocument(L"<div class=\"a>b\">in</div>", kBase).strText, L"in");

    std::wstring big;
    for (int i = 0; i < 200; ++i)
        big += L"<a href=\"/p" + std::to_wstring(i) + L"\">" + std::wstring(50, L'x') + L"</a>";
    CefPageDocument doc = ParseCefPageDocument(big, kBase);
    EXPECT_EQ(doc.links.size(), CEF_PAGE_MAX_LINKS);
    EXPECT_LE(doc.strText.size(), CEF_PAGE_MAX_TEXT);
}

TEST(PageDocument, SchemesAndResolution)
{
    EXPECT_EQ(CefUrlScheme(L"HTTP://x/"), L"http");
    EXPECT_EQ(CefUrlScheme(L"vtapp:logout"), L"vtapp");
    EXPECT_EQ(CefUrlScheme(L"/path:x"), L"");
    EXPECT_EQ(CefUrlScheme(L"about:blank"), L"about");
    EXPECT_EQ(CefUrlScheme(L""), L"");
    EXPECT_EQ(ResolveCefUrl(L"http://h:1/a/b/c.htm", L"../d.htm"), L"http://h:1/a/d.htm");
    EXPECT_EQ(ResolveCefUrl(L"http://h:1/a/b/c.htm", L"//other/x"), L"http://other/x");
    EXPECT_EQ(ResolveCefUrl(L"http://h:1/a/b/c.htm", L"?q=1"), L"http://h:1/a/b/c.htm?q=1");
    EXPECT_EQ(ResolveCefUrl(L"http://h:1/a/", L" tel:110 "), L"tel:110");
}

TEST(PageDocument, ScriptsEndAtTheirOwnClosingTagInAnyCase)
{
    struct
    {
        const wchar_t* pszHtml;
        const wchar_t* pszText;
    } cases[] = {
        {L"a<script>var s = '</p></scrip>';</SCRIPT>b", L"ab"},
        {L"a<style>p{}</Style >b<script></script>c", L"abc"},
        {L"a<script>x</scr", L"a"},
        {L"a<script>x</", L"a"},
        {L"a<script></script", L"a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCefPageDocument(c.pszHtml, kBase).strText, c.pszText) << c.pszHtml;
}

TEST(PageDocument, AReferenceIsLookedForInItsFirstTenCharacters)
{
    EXPECT_EQ(DecodeHtmlEntities(L"&#00000065;&#000000065;"), L"A&#000000065;");
    EXPECT_EQ(DecodeHtmlEntities(L"&&amp&lt;"), L"&&amp<");
}

// Pages a web server may send, big enough that reading them in time
// quadratic in their size would outlast the test's time-out: the rest of the
// page copied once per script, the rest of a text scanned once per '&'.
TEST(PageDocument, ManyScriptsAndLongRunsOfAmpersandsAreReadInOnePass)
{
    std::wstring html = L"<title>t</title>";
    for (int i = 0; i < 120000; ++i)
        html += L"<script></script>";
    html += L"<p>end</p>";
    EXPECT_EQ(ParseCefPageDocument(html, kBase).strText, L"end");

    const size_t nAmps = 2000000;
    CefPageDocument doc = ParseCefPageDocument(L"<title>" + std::wstring(nAmps, L'&') + L"&lt;</title>", kBase);
    EXPECT_EQ(doc.strTitle.size(), nAmps + 1);
    EXPECT_EQ(doc.strTitle.substr(nAmps - 1), L"&<");
}
