#include "common/ExceptionLog.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"

#include "mfc/WinThread.h"

#include <cstring>

namespace
{
// Called on the thread that caught the exception; after the common data is
// gone (program end) there is no log to write to.
void LogStoppedException(const wchar_t* pszWhere, const char* pszWhat)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    CString strWhat = pszWhat ? CodePageToWide(pszWhat, (int)strlen(pszWhat), CP_ACP) : CString();
    if (strWhat.IsEmpty())
        strWhat = L"unknown exception";
    CString strLine;
    strLine.Format(L"程序异常，位置%s，线程%lu：%s", pszWhere ? pszWhere : L"", ::GetCurrentThreadId(),
                   strWhat.GetString());
    pData->WriteLog(strLine);
}
} // namespace

void InstallExceptionLog()
{
    KvSetExceptionHook(LogStoppedException);
}
