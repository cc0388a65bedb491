// Shared set-up of the special-offer and subscription window tests: a
// program folder of the test's own (area table and pictures copied in, so
// that the settings file and the log stay inside it), the demo user signed
// in at the test's stand-in service, and a host window standing in for the
// main window (m_hMainWnd) that keeps what is posted to it.
#pragma once

#include "KitTest.h"
#include "common/OrderInfo.h"

#include <json/json.h>

#include <vector>

class CHostWindow
{
public:
    CHostWindow();
    ~CHostWindow();
    CWnd* Wnd() const { return CWnd::FromHandle(m_hWnd); }
    // How many messages of this kind arrived.
    int Count(UINT nMsg) const;

    struct Posted
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        OrderInfo order; // WM_GRAB_ORDER: a copy of the order handed over (the message's copy is freed)
    };
    HWND m_hWnd = nullptr;
    std::vector<Posted> m_posted;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

class Offers : public Kit
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A control call of the service: the reply's JSON (null on failure).
    static Json::Value Control(const wchar_t* pszVerb, const wchar_t* pszName, const Json::Value& body = Json::Value());
    static bool Fault(const Json::Value& fault);
    // The decrypted request data the service recorded for a path, in order.
    static std::vector<Json::Value> RequestsAt(const char* pszPath);
    // The log holds a line with the text.
    static bool LogHas(const wchar_t* pszText);

    CString m_strDir;
    CHostWindow* m_pHost = nullptr;
};
