// The fetch-only engine's view: the page's title, its address (without its
// query) and the load state on top, then the page's visible text and one line per link. Each part
// is a static control of the browser window (readable with WM_GETTEXT), the
// links notify their clicks.
#include "cef/CefPageView.h"
#include "cef/CefTypes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Control ids of the child statics. Link n gets IDC_VIEW_LINK_FIRST + n, so WM_COMMAND can map an
// id back to its index in m_links.
enum
{
    IDC_VIEW_TITLE = 1,
    IDC_VIEW_ADDRESS = 2,
    IDC_VIEW_STATE = 3,
    IDC_VIEW_TEXT = 4,
    IDC_VIEW_LINK_FIRST = 100,
};

// Spacing in pixels: the outer margin, and the pitch of one link row, of which 4 pixels are gap.
const int kMargin = 12;
const int kLinkHeight = 22;
const COLORREF kClrTitle = RGB(0x20, 0x20, 0x20);
const COLORREF kClrAddress = RGB(0x66, 0x66, 0x66);
const COLORREF kClrLoading = RGB(0x1e, 0x5f, 0xb4);
const COLORREF kClrDone = RGB(0x00, 0x80, 0x00);
const COLORREF kClrError = RGB(0xc6, 0x00, 0x07);
const COLORREF kClrLink = RGB(0x2a, 0x7a, 0xd4);
const COLORREF kClrRule = RGB(0xd3, 0xd3, 0xd3);

// The address as shown: without its query and fragment, which may carry
// passes and tokens that have no place on the screen.
std::wstring DisplayAddress(const std::wstring& strUrl)
{
    return strUrl.substr(0, strUrl.find_first_of(L"?#"));
}

HFONT MakeFont(int nHeight, int nWeight, bool bUnderline)
{
    return ::CreateFontW(-nHeight, 0, 0, 0, nWeight, FALSE, bUnderline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
}

class CefSummaryView : public CefPageView
{
public:
    // Frees the fonts and the white brush made in Attach; a view that was never attached holds
    // null handles and frees nothing.
    ~CefSummaryView() override
    {
        for (HFONT h : {m_hFontTitle, m_hFontText, m_hFontLink})
            if (h)
                ::DeleteObject(h);
        if (m_hBrush)
            ::DeleteObject(m_hBrush);
    }

    // Must run before any Show call, because it makes the fonts and the four fixed statics that
    // every later call writes into; Layout then places them from the current client size.
    void Attach(HWND hWnd, CefPageViewSink* pSink) override
    {
        m_hWnd = hWnd;
        m_pSink = pSink;
        m_hFontTitle = MakeFont(18, FW_BOLD, false);
        m_hFontText = MakeFont(14, FW_NORMAL, false);
        m_hFontLink = MakeFont(14, FW_NORMAL, true);
        m_hBrush = ::CreateSolidBrush(RGB(255, 255, 255));
        m_hTitle = MakeStatic(IDC_VIEW_TITLE, 0, m_hFontTitle);
        m_hAddress = MakeStatic(IDC_VIEW_ADDRESS, SS_ENDELLIPSIS, m_hFontText);
        m_hState = MakeStatic(IDC_VIEW_STATE, 0, m_hFontText);
        m_hText = MakeStatic(IDC_VIEW_TEXT, SS_EDITCONTROL, m_hFontText);
        Layout();
    }

    void ShowLoading(const std::wstring& strUrl) override
    {
        // Only the state line and the address change; the title, text and links of the page shown
        // before stay until ShowDocument.
        SetState(L"正在加载…", kClrLoading);
        ::SetWindowTextW(m_hAddress, DisplayAddress(strUrl).c_str());
    }

    void ShowDocument(const CefPageDocument& doc) override
    {
        ::SetWindowTextW(m_hTitle, doc.strTitle.c_str());
        ::SetWindowTextW(m_hAddress, DisplayAddress(doc.strUrl).c_str());
        ::SetWindowTextW(m_hText, doc.strText.c_str());
        // Status 0 is shown like 200; any other status is added to the done text, e.g. 404 adds
        // "(HTTP 404)", still in the done colour.
        if (doc.nHttpStatus == 200 || doc.nHttpStatus == 0)
            SetState(L"加载完成", kClrDone);
        else
            SetState(L"加载完成（HTTP " + std::to_wstring(doc.nHttpStatus) + L"）", kClrDone);
        // Old link windows are destroyed and one static is made per new link, so ids restart at
        // IDC_VIEW_LINK_FIRST and index i of m_linkWnds matches index i of m_links.
        for (HWND h : m_linkWnds)
            ::DestroyWindow(h);
        m_linkWnds.clear();
        m_links = doc.links;
        for (size_t i = 0; i < m_links.size(); ++i)
        {
            // SS_NOTIFY makes the static send STN_CLICKED through WM_COMMAND, which OnMessage
            // turns into OnLinkActivated.
            HWND h = MakeStatic(IDC_VIEW_LINK_FIRST + (int)i, SS_NOTIFY | SS_ENDELLIPSIS, m_hFontLink);
            ::SetWindowTextW(h, m_links[i].strText.c_str());
            m_linkWnds.push_back(h);
        }
        Layout();
    }

    void ShowLoadError(const std::wstring& strUrl, int nErrorCode) override
    {
        ::SetWindowTextW(m_hAddress, DisplayAddress(strUrl).c_str());
        // Shows the error's short name and its number, e.g. ERR_NAME_NOT_RESOLVED (-105); codes
        // CefErrorName does not list get its fallback name.
        SetState(L"加载失败：" + std::wstring(CefErrorName(nErrorCode)) + L" (" + std::to_wstring(nErrorCode) + L")",
                 kClrError);
    }

    void ShowStopped() override { SetState(L"已停止", kClrAddress); }

    // Tests the point against each link window's rectangle, converted from screen to client
    // coordinates, and returns the first match. The pointer is into m_links and lasts only until
    // the next ShowDocument.
    const CefPageLink* LinkAt(POINT pt) override
    {
        for (size_t i = 0; i < m_linkWnds.size(); ++i)
        {
            RECT rc;
            ::GetWindowRect(m_linkWnds[i], &rc);
            ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)&rc, 2);
            if (::PtInRect(&rc, pt))
                return &m_links[i];
        }
        return nullptr;
    }

    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        switch (nMsg)
        {
        case WM_SIZE:
            Layout();
            // Returns false so the browser window's own size handling still runs after the view
            // has relaid its parts.
            return false;
        case WM_CTLCOLORSTATIC:
        {
            HDC hDC = (HDC)wParam;
            ::SetBkColor(hDC, RGB(255, 255, 255));
            ::SetTextColor(hDC, ColourOf((HWND)lParam));
            // Every static paints on the view's white brush. The system does not free a brush
            // returned here, so the view keeps it until it is destroyed.
            lResult = (LRESULT)m_hBrush;
            return true;
        }
        case WM_SETCURSOR:
            // Here wParam is the window under the cursor. Only link statics get the hand cursor;
            // other windows fall through to default handling.
            if (IsLink((HWND)wParam))
            {
                ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
                lResult = TRUE;
                return true;
            }
            return false;
        case WM_COMMAND:
        {
            int nId = LOWORD(wParam);
            // Accepts only clicks whose id is within the current links and only when a sink is
            // set; everything else is left to the window.
            if (HIWORD(wParam) == STN_CLICKED && nId >= IDC_VIEW_LINK_FIRST &&
                nId < IDC_VIEW_LINK_FIRST + (int)m_links.size() && m_pSink)
            {
                // The copy matters because ShowDocument, if the sink calls it, replaces m_links,
                // and a reference into the old vector would point at freed storage.
                CefPageLink link = m_links[nId - IDC_VIEW_LINK_FIRST]; // the sink may show a new page
                m_pSink->OnLinkActivated(link);
                lResult = 0;
                return true;
            }
            return false;
        }
        // The view itself paints only the one-pixel grey rule under the state line, at the y that
        // Layout stored; the statics paint themselves.
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC hDC = ::BeginPaint(m_hWnd, &ps);
            RECT rc;
            ::GetClientRect(m_hWnd, &rc);
            HBRUSH hRule = ::CreateSolidBrush(kClrRule);
            RECT rcRule = {kMargin, m_nRuleY, rc.right - kMargin, m_nRuleY + 1};
            ::FillRect(hDC, &rcRule, hRule);
            ::DeleteObject(hRule);
            ::EndPaint(m_hWnd, &ps);
            lResult = 0;
            return true;
        }
        }
        return false;
    }

private:
    // Each static starts at zero size until Layout places it. SS_NOPREFIX shows '&' in page text
    // as written instead of as an underline marker.
    HWND MakeStatic(int nId, DWORD dwStyle, HFONT hFont)
    {
        HWND h = ::CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"STATIC", L"",
                                   WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | dwStyle, 0, 0, 0, 0, m_hWnd,
                                   (HMENU)(INT_PTR)nId, ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(h, WM_SETFONT, (WPARAM)hFont, FALSE);
        return h;
    }

    void SetState(const std::wstring& strText, COLORREF clr)
    {
        // The colour is stored first because WM_CTLCOLORSTATIC reads m_clrState when the control
        // repaints, and the invalidation forces that repaint.
        m_clrState = clr;
        ::SetWindowTextW(m_hState, strText.c_str());
        ::InvalidateRect(m_hState, nullptr, TRUE);
    }

    bool IsLink(HWND h) const { return std::find(m_linkWnds.begin(), m_linkWnds.end(), h) != m_linkWnds.end(); }

    COLORREF ColourOf(HWND h) const
    {
        if (h == m_hTitle)
            return kClrTitle;
        if (h == m_hAddress)
            return kClrAddress;
        if (h == m_hState)
            return m_clrState;
        if (IsLink(h))
            return kClrLink;
        return kClrTitle;
    }

    // Reads the text back from the control and measures its wrapped height at this width with
    // DT_CALCRECT in the text font; empty text or a width of zero or less gives 0.
    int TextHeight(int nWidth) const
    {
        int nLength = ::GetWindowTextLengthW(m_hText);
        if (nLength <= 0 || nWidth <= 0)
            return 0;
        std::wstring strText((size_t)nLength + 1, L'\0');
        ::GetWindowTextW(m_hText, &strText[0], nLength + 1);
        HDC hDC = ::GetDC(m_hWnd);
        HGDIOBJ hOld = ::SelectObject(hDC, m_hFontText);
        RECT rc = {0, 0, nWidth, 0};
        ::DrawTextW(hDC, strText.c_str(), nLength, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(m_hWnd, hDC);
        return rc.bottom;
    }

    void Layout()
    {
        // WM_SIZE may call this before Attach has given the view its window, and then there is
        // nothing to place.
        if (!m_hWnd)
            return;
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        // Example: a 500 x 400 client area gives W = 476, with the title at y 10, the address at
        // 38, the state at 58, the rule at 82 and the text from 90.
        const int W = std::max(0, (int)rc.right - 2 * kMargin), H = rc.bottom;
        int y = 10;
        ::MoveWindow(m_hTitle, kMargin, y, W, 24, TRUE);
        y += 28;
        ::MoveWindow(m_hAddress, kMargin, y, W, 18, TRUE);
        y += 20;
        ::MoveWindow(m_hState, kMargin, y, W, 18, TRUE);
        y += 24;
        m_nRuleY = y;
        y += 8;
        int nLinks = (int)m_linkWnds.size() * kLinkHeight;
        // The text is capped so the links and a 10-pixel bottom gap still fit: with 3 links and H
        // = 400 the cap is max(40, 400 - 90 - 66 - 10) = 234. The cap is never below 40.
        int nText = std::min(TextHeight(W), std::max(40, H - y - nLinks - 10));
        ::MoveWindow(m_hText, kMargin, y, W, nText, TRUE);
        // The 8-pixel gap follows the text only when the text has some height.
        y += nText + (nText > 0 ? 8 : 0);
        for (HWND h : m_linkWnds)
        {
            ::MoveWindow(h, kMargin, y, W, kLinkHeight - 4, TRUE);
            y += kLinkHeight;
        }
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }

    HWND m_hWnd = nullptr;
    CefPageViewSink* m_pSink = nullptr;
    HWND m_hTitle = nullptr, m_hAddress = nullptr, m_hState = nullptr, m_hText = nullptr;
    std::vector<HWND> m_linkWnds;
    std::vector<CefPageLink> m_links;
    HFONT m_hFontTitle = nullptr, m_hFontText = nullptr, m_hFontLink = nullptr;
    HBRUSH m_hBrush = nullptr;
    COLORREF m_clrState = kClrLoading;
    // The y of the grey rule, set by Layout and read by WM_PAINT.
    int m_nRuleY = 0;
};
} // namespace

std::unique_ptr<CefPageView> CefCreatePageView()
{
    return std::unique_ptr<CefPageView>(new CefSummaryView);
}
