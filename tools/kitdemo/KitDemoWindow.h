// The demo's windows register themselves here (one file per window); main
// shows the one named on the command line, or cycles through all of them.
#pragma once

#include "mfc/AfxWin.h"

// Creates the window (modeless, shown) and returns it; the demo destroys and
// deletes it when it is closed or the cycle moves on. Null: it could not be made.
typedef CWnd* (*KITDEMO_CREATE_PROC)();

struct KitDemoWindowInfo
{
    const wchar_t* pszName;
    const wchar_t* pszDescription;
    KITDEMO_CREATE_PROC pfnCreate;
};

class CKitDemoRegistrar
{
public:
    CKitDemoRegistrar(const wchar_t* pszName, const wchar_t* pszDescription, KITDEMO_CREATE_PROC pfnCreate);
};

#define KV_KITDEMO_WINDOW(name, description, proc)                                                           \
    static CKitDemoRegistrar s_kitdemo_##proc(name, description, proc)

const KitDemoWindowInfo* FindKitDemoWindow(const wchar_t* pszName);
// In registration order sorted by name; valid after static initialisation.
int GetKitDemoWindowCount();
const KitDemoWindowInfo* GetKitDemoWindow(int nIndex);

// A hidden top-level window that owns the demo's pop-ups (their notifications
// go there, and it logs what they post).
HWND GetKitDemoOwner();
