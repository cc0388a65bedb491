// Every message box of the programs goes through KvMessageBox, so that tests
// can read the text and caption and choose the answer.
#pragma once

#include <windows.h>

// Returns the button the "user" chose (IDOK, IDYES, ...).
typedef int (*KV_MSGBOX_HOOK)(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType);

// A null caption shows the program's file name without its extension.
int KvMessageBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType);
// Null restores the real message box.
void KvSetMessageBoxHook(KV_MSGBOX_HOOK pfn);
// The program file's name without folder and extension ("Kestavon").
const wchar_t* KvGetAppName();
