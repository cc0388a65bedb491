// Message maps: a static table per class, walked from the most derived class
// to CWnd. Each entry names the message (or WM_COMMAND / WM_NOTIFY with a
// code and an id range), the handler's signature and the handler.
//
// The ON_ macros static_cast the handler to the signature the entry promises
// (so a handler with the wrong parameters does not compile) and store it as a
// plain member pointer; the dispatcher casts it back by the signature.
#pragma once

#include <windows.h>

// CWnd is only forward-declared here; the other classes named in the handler types below, such as
// CDC, CPoint and CScrollBar, must be declared wherever the macros are expanded.
class CWnd;

#define afx_msg

// Every handler is stored as this one member pointer type; reinterpret_cast back to its real
// member pointer type restores the original value, which is why the dispatcher must use the
// signature recorded in nSig.
typedef void (CWnd::*AFX_PMSG)();

// Handler signatures (what the dispatcher unpacks from WPARAM/LPARAM).
enum AfxSig
{
    // Zero marks the end of a table, and END_MESSAGE_MAP writes it with a null handler; the other
    // values are numbered implicitly, so inserting one shifts every value after it.
    AfxSig_end = 0,
    AfxSig_v_v,       // void ()
    AfxSig_b_v,       // BOOL ()
    AfxSig_u_v,       // UINT ()
    // ON_COMMAND_RANGE and ON_CONTROL_RANGE store this signature, so one handler can tell which id
    // in its range fired.
    AfxSig_v_u,       // void (UINT) (command ranges: the id)
    AfxSig_v_b,       // void (BOOL)
    AfxSig_b_b,       // BOOL (BOOL)
    AfxSig_l_wl,      // LRESULT (WPARAM, LPARAM)
    AfxSig_b_D,       // BOOL (CDC*)
    AfxSig_h_DWu,     // HBRUSH (CDC*, CWnd*, UINT)
    // Only ON_WM_CTLCOLOR_REFLECT uses this; unlike AfxSig_h_DWu it has no CWnd*, since the row
    // belongs to the control that sent the message.
    AfxSig_h_Du,      // HBRUSH (CDC*, UINT) (reflected colour)
    AfxSig_v_uii,     // void (UINT, int, int)
    AfxSig_v_ii,      // void (int, int)
    AfxSig_v_t,       // void (UINT_PTR)
    AfxSig_v_up,      // void (UINT, CPoint)
    AfxSig_b_usp,     // BOOL (UINT, short, CPoint)
    AfxSig_b_Wuu,     // BOOL (CWnd*, UINT, UINT)
    AfxSig_i_Wuu,     // int (CWnd*, UINT, UINT)
    AfxSig_l_p,       // LRESULT (CPoint)
    AfxSig_v_uuu,     // void (UINT, UINT, UINT)
    AfxSig_v_W,       // void (CWnd*)
    AfxSig_v_uuS,     // void (UINT, UINT, CScrollBar*)
    AfxSig_i_cs,      // int (LPCREATESTRUCT)
    AfxSig_v_bu,      // void (BOOL, UINT)
    AfxSig_v_uWb,     // void (UINT, CWnd*, BOOL)
    AfxSig_v_bd,      // void (BOOL, DWORD)
    AfxSig_v_mmi,     // void (MINMAXINFO*)
    AfxSig_v_wpos,    // void (WINDOWPOS*)
    AfxSig_v_ul,      // void (UINT, LPARAM)
    AfxSig_v_dis,     // void (int, LPDRAWITEMSTRUCT)
    AfxSig_v_mis,     // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_v_Wp,      // void (CWnd*, CPoint)
    AfxSig_v_us,      // void (UINT, LPCTSTR)
    AfxSig_v_drop,    // void (HDROP)
    AfxSig_b_Wcds,    // BOOL (CWnd*, COPYDATASTRUCT*)
    AfxSig_v_bncs,    // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_v_nm,      // void (NMHDR*, LRESULT*)
    AfxSig_v_unm,     // void (UINT, NMHDR*, LRESULT*)
    AfxSig_b_nm,      // BOOL (NMHDR*, LRESULT*)
};

// One row per handler; window-message rows leave nCode, nID and nLastID at 0, while command and
// notification rows fill all three.
struct AFX_MSGMAP_ENTRY
{
    // Reflected rows add WM_REFLECT_BASE to the original number, so they never equal the message
    // itself: WM_NOTIFY (0x004E) reflected is 0xBC4E.
    UINT nMessage; // window message, WM_COMMAND, WM_NOTIFY, or + WM_REFLECT_BASE
    UINT nCode;    // control notification code or WM_NOTIFY code
    UINT nID;      // first control id (0 for window messages)
    // Single-id macros store the same id here as in nID, so one id is a range of one; the range
    // macros store idLast.
    UINT nLastID;  // last control id of a range
    // Holds an AfxSig value; KV_MSG_PFN checks the handler against the type written beside the
    // signature in each macro, so the signature and that type must be kept in step by hand.
    int nSig;      // AfxSig
    AFX_PMSG pfn;
};

// Links one class's rows to its base class's map; following pfnGetBaseMap repeatedly visits each
// class from derived to base.
struct AFX_MSGMAP
{
    // A function rather than a pointer to the base map, because each map is a local static inside
    // its class's GetThisMessageMap and is reached only by calling it.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // The table carries no count; its end is the AfxSig_end row that END_MESSAGE_MAP appends.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Our own numbers: messages reflected back to the control that sent them,
// and the one number under which every WM_CTLCOLORxxx is filed.
#define WM_REFLECT_BASE 0xBC00
#ifndef WM_CTLCOLOR
// Guarded so an existing definition from the Windows headers is kept rather than redefined.
#define WM_CTLCOLOR 0x0019
#endif
// Command code of menu items and accelerators.
#define CN_COMMAND 0

// Leaves the access level at protected, so members written after it stay protected until another
// specifier appears; GetThisMessageMap is static so derived maps can take its address, and
// GetMessageMap is virtual so a CWnd* reaches the most derived table.
#define DECLARE_MESSAGE_MAP()                                                                          \
protected:                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                      \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Defines both functions and opens the entries array with its braces unclosed, so rows and then
// END_MESSAGE_MAP must follow in the same file; ThisClass is where KV_MSG_PFN takes handlers from,
// TheBaseClass is where END_MESSAGE_MAP links the chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                    \
    {                                                                                                  \
        typedef theClass ThisClass;                                                                    \
        typedef baseClass TheBaseClass;                                                                \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

// Appends the terminating row, closes the array and builds a map pointing at the base class's map
// function; both statics exist once per class and are shared by every call.
#define END_MESSAGE_MAP()                                                                              \
            {0, 0, 0, 0, AfxSig_end, nullptr}};                                                        \
        static const AFX_MSGMAP s_map = {&TheBaseClass::GetThisMessageMap, &s_entries[0]};             \
        return &s_map;                                                                                 \
    }

// The static_cast turns &ThisClass::fn into a CWnd member pointer of the stated type, so a handler
// with other parameters or return type fails to compile, an overloaded name resolves to the
// overload of that type, and CWnd must be an unambiguous non-virtual base; the reinterpret_cast
// then stores it as AFX_PMSG.
#define KV_MSG_PFN(type, fn) reinterpret_cast<AFX_PMSG>(static_cast<type>(&ThisClass::fn))
// Rows for plain window messages: code and ids are 0, and the trailing comma lets rows follow one
// another with no separator where they are used.
#define KV_MSG_ENTRY(msg, sig, type, fn) {msg, 0, 0, 0, sig, KV_MSG_PFN(type, fn)},

// ---- user messages, commands and notifications ------------------------------
#define ON_MESSAGE(message, memberFxn)                                                                 \
    {(UINT)(message), 0, 0, 0, AfxSig_l_wl, KV_MSG_PFN(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)},
// The table takes the value the variable holds the first time GetThisMessageMap runs, so the
// message must be registered before then.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) ON_MESSAGE(nMessageVariable, memberFxn)
// Filed under WM_COMMAND with code CN_COMMAND and the id in both range fields; ON_CONTROL differs
// only in storing a notification code instead.
#define ON_COMMAND(id, memberFxn)                                                                      \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_v_v, KV_MSG_PFN(void (CWnd::*)(), memberFxn)},
// For example ON_COMMAND_RANGE(100, 109, OnPick) stores ids 100 to 109 in one row, and OnPick is
// given the id that fired, such as 104.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                        \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_v_u,                                   \
     KV_MSG_PFN(void (CWnd::*)(UINT), memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                         \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_v_v,                              \
     KV_MSG_PFN(void (CWnd::*)(), memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                           \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_v_u,                          \
     KV_MSG_PFN(void (CWnd::*)(UINT), memberFxn)},
// The ids are 0 because the row belongs to the control that sent the notification, not to its
// parent.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                     \
    {WM_COMMAND + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, AfxSig_v_v,                              \
     KV_MSG_PFN(void (CWnd::*)(), memberFxn)},
// The handler gets the notification header and a pointer through which it can set the message's
// result.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                          \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_v_nm,                              \
     KV_MSG_PFN(void (CWnd::*)(NMHDR*, LRESULT*), memberFxn)},
// Like ON_NOTIFY over an id range, with the id passed ahead of the header.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                            \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_v_unm,                         \
     KV_MSG_PFN(void (CWnd::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                      \
    {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, AfxSig_v_nm,                              \
     KV_MSG_PFN(void (CWnd::*)(NMHDR*, LRESULT*), memberFxn)},

// Shorthands for ON_CONTROL with a standard notification code; each still needs a handler of type
// void().
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- window messages with the class library's handler names ---------------
#define ON_WM_PAINT() KV_MSG_ENTRY(WM_PAINT, AfxSig_v_v, void (CWnd::*)(), OnPaint)
// Like ON_WM_PAINT, each macro in this group fixes the handler name as well as its type, so the
// class must declare a member with exactly that name and those parameters; afx_msg, which may mark
// it, expands to nothing.
#define ON_WM_NCPAINT() KV_MSG_ENTRY(WM_NCPAINT, AfxSig_v_v, void (CWnd::*)(), OnNcPaint)
#define ON_WM_ERASEBKGND() KV_MSG_ENTRY(WM_ERASEBKGND, AfxSig_b_D, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_CTLCOLOR()                                                                               \
    KV_MSG_ENTRY(WM_CTLCOLOR, AfxSig_h_DWu, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
// The handler here is named CtlColor, without the On prefix, and the row is filed under
// WM_CTLCOLOR + WM_REFLECT_BASE.
#define ON_WM_CTLCOLOR_REFLECT()                                                                       \
    KV_MSG_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, AfxSig_h_Du, HBRUSH (CWnd::*)(CDC*, UINT), CtlColor)
#define ON_WM_SIZE() KV_MSG_ENTRY(WM_SIZE, AfxSig_v_uii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() KV_MSG_ENTRY(WM_MOVE, AfxSig_v_ii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_TIMER() KV_MSG_ENTRY(WM_TIMER, AfxSig_v_t, void (CWnd::*)(UINT_PTR), OnTimer)
// Client-area button and mouse-move macros share AfxSig_v_up: a UINT followed by the position as a
// CPoint.
#define ON_WM_LBUTTONDOWN()                                                                            \
    KV_MSG_ENTRY(WM_LBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() KV_MSG_ENTRY(WM_LBUTTONUP, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK()                                                                          \
    KV_MSG_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()                                                                            \
    KV_MSG_ENTRY(WM_RBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() KV_MSG_ENTRY(WM_RBUTTONUP, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()                                                                          \
    KV_MSG_ENTRY(WM_RBUTTONDBLCLK, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()                                                                            \
    KV_MSG_ENTRY(WM_MBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() KV_MSG_ENTRY(WM_MBUTTONUP, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MOUSEMOVE() KV_MSG_ENTRY(WM_MOUSEMOVE, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnMouseMove)
// The only mouse handler returning BOOL, with the wheel delta as a short, which can be negative,
// between the flags and the point.
#define ON_WM_MOUSEWHEEL()                                                                             \
    KV_MSG_ENTRY(WM_MOUSEWHEEL, AfxSig_b_usp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSELEAVE() KV_MSG_ENTRY(WM_MOUSELEAVE, AfxSig_v_v, void (CWnd::*)(), OnMouseLeave)
#define ON_WM_MOUSEHOVER()                                                                             \
    KV_MSG_ENTRY(WM_MOUSEHOVER, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnMouseHover)
#define ON_WM_MOUSEACTIVATE()                                                                          \
    KV_MSG_ENTRY(WM_MOUSEACTIVATE, AfxSig_i_Wuu, int (CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_SETCURSOR()                                                                              \
    KV_MSG_ENTRY(WM_SETCURSOR, AfxSig_b_Wuu, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
// Returns LRESULT rather than void, because the value answering WM_NCHITTEST is the hit-test
// result.
#define ON_WM_NCHITTEST() KV_MSG_ENTRY(WM_NCHITTEST, AfxSig_l_p, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
// Non-client button and move rows reuse AfxSig_v_up, the same shape as client-area clicks.
#define ON_WM_NCLBUTTONDOWN()                                                                          \
    KV_MSG_ENTRY(WM_NCLBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP()                                                                            \
    KV_MSG_ENTRY(WM_NCLBUTTONUP, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK()                                                                        \
    KV_MSG_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN()                                                                          \
    KV_MSG_ENTRY(WM_NCRBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCMBUTTONDOWN()                                                                          \
    KV_MSG_ENTRY(WM_NCMBUTTONDOWN, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMOUSEMOVE()                                                                            \
    KV_MSG_ENTRY(WM_NCMOUSEMOVE, AfxSig_v_up, void (CWnd::*)(UINT, CPoint), OnNcMouseMove)
// Key and character handlers all take three UINTs through AfxSig_v_uuu.
#define ON_WM_KEYDOWN() KV_MSG_ENTRY(WM_KEYDOWN, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() KV_MSG_ENTRY(WM_KEYUP, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() KV_MSG_ENTRY(WM_CHAR, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN()                                                                             \
    KV_MSG_ENTRY(WM_SYSKEYDOWN, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() KV_MSG_ENTRY(WM_SYSKEYUP, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() KV_MSG_ENTRY(WM_SYSCHAR, AfxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), OnSysChar)
// Takes no parameters and returns the UINT dialog code.
#define ON_WM_GETDLGCODE() KV_MSG_ENTRY(WM_GETDLGCODE, AfxSig_u_v, UINT (CWnd::*)(), OnGetDlgCode)
// Focus and capture handlers share AfxSig_v_W, a single CWnd* parameter.
#define ON_WM_SETFOCUS() KV_MSG_ENTRY(WM_SETFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() KV_MSG_ENTRY(WM_KILLFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED()                                                                         \
    KV_MSG_ENTRY(WM_CAPTURECHANGED, AfxSig_v_W, void (CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_CANCELMODE() KV_MSG_ENTRY(WM_CANCELMODE, AfxSig_v_v, void (CWnd::*)(), OnCancelMode)
// CScrollBar is not declared in this header, so the file expanding these two macros must declare
// it.
#define ON_WM_HSCROLL()                                                                                \
    KV_MSG_ENTRY(WM_HSCROLL, AfxSig_v_uuS, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL()                                                                                \
    KV_MSG_ENTRY(WM_VSCROLL, AfxSig_v_uuS, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_CREATE() KV_MSG_ENTRY(WM_CREATE, AfxSig_i_cs, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() KV_MSG_ENTRY(WM_DESTROY, AfxSig_v_v, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() KV_MSG_ENTRY(WM_NCDESTROY, AfxSig_v_v, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() KV_MSG_ENTRY(WM_CLOSE, AfxSig_v_v, void (CWnd::*)(), OnClose)
#define ON_WM_SHOWWINDOW() KV_MSG_ENTRY(WM_SHOWWINDOW, AfxSig_v_bu, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ACTIVATE() KV_MSG_ENTRY(WM_ACTIVATE, AfxSig_v_uWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP()                                                                            \
    KV_MSG_ENTRY(WM_ACTIVATEAPP, AfxSig_v_bd, void (CWnd::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_GETMINMAXINFO()                                                                          \
    KV_MSG_ENTRY(WM_GETMINMAXINFO, AfxSig_v_mmi, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// Both window-position messages share AfxSig_v_wpos and hand the handler the WINDOWPOS pointer.
#define ON_WM_WINDOWPOSCHANGED()                                                                       \
    KV_MSG_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_v_wpos, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING()                                                                      \
    KV_MSG_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_v_wpos, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_SYSCOMMAND() KV_MSG_ENTRY(WM_SYSCOMMAND, AfxSig_v_ul, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
// Owner-draw handlers take the control id as an int before the structure pointer.
#define ON_WM_DRAWITEM()                                                                               \
    KV_MSG_ENTRY(WM_DRAWITEM, AfxSig_v_dis, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM()                                                                            \
    KV_MSG_ENTRY(WM_MEASUREITEM, AfxSig_v_mis, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_CONTEXTMENU()                                                                            \
    KV_MSG_ENTRY(WM_CONTEXTMENU, AfxSig_v_Wp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_SETTINGCHANGE()                                                                          \
    KV_MSG_ENTRY(WM_SETTINGCHANGE, AfxSig_v_us, void (CWnd::*)(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() KV_MSG_ENTRY(WM_SYSCOLORCHANGE, AfxSig_v_v, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_DROPFILES() KV_MSG_ENTRY(WM_DROPFILES, AfxSig_v_drop, void (CWnd::*)(HDROP), OnDropFiles)
#define ON_WM_COPYDATA()                                                                               \
    KV_MSG_ENTRY(WM_COPYDATA, AfxSig_b_Wcds, BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_NCCALCSIZE()                                                                             \
    KV_MSG_ENTRY(WM_NCCALCSIZE, AfxSig_v_bncs, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_NCACTIVATE() KV_MSG_ENTRY(WM_NCACTIVATE, AfxSig_b_b, BOOL (CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_ENABLE() KV_MSG_ENTRY(WM_ENABLE, AfxSig_v_b, void (CWnd::*)(BOOL), OnEnable)
// Takes no parameters, so nothing the message carries reaches the handler.
#define ON_WM_QUERYENDSESSION()                                                                        \
    KV_MSG_ENTRY(WM_QUERYENDSESSION, AfxSig_b_v, BOOL (CWnd::*)(), OnQueryEndSession)
