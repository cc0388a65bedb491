// The one place that knows the page class of each module: the main window
// asks here for a new page object and then creates its window on the
// template the page names (Part of the main window: CreateModule).
#pragma once

#include "mfc/Afx.h"

class CModuleBaseDlg;
class CWnd;

// What a web page needs before its window exists; filled by the main window.
struct ModulePageInfo
{
    int nModule = -1;
    CString strUrl;     // web pages: the address to load
    int nBrowserKey = 0;
    CSize sizeBrowser;  // web pages: the page rectangle's size
};

// A new page object for the module (not yet created as a window), or null
// for a number outside 0 to 8. The caller creates its window with
// CreateModulePageWindow and owns the object.
CModuleBaseDlg* NewModulePage(const ModulePageInfo& info);
// Creates the page's window on its template as a child of pParent.
BOOL CreateModulePageWindow(CModuleBaseDlg* pPage, CWnd* pParent);
