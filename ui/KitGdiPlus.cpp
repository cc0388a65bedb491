#include "ui/KitGdiPlus.h"

#include "common/CommonData.h"

CString KvImagePath(const wchar_t* pszRelative)
{
    GetCommonData(); // the program directory comes with the common data
    return GetExeDir() + pszRelative;
}
