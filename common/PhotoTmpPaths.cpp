#include "common/PhotoTmpPaths.h"
#include "common/Clock.h"
#include "common/CommonData.h"

#include <atomic>

namespace
{
std::atomic<unsigned> g_nNextPhotoNumber{1};
} // namespace

void MakePhotoTmpPaths(CString& strPath1, CString& strPath2)
{
    SYSTEMTIME st = {};
    KvGetLocalTime(&st);
    CString strStamp;
    strStamp.Format(L"%04d%02d%02d%02d%02d%02d_%u_", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                    g_nNextPhotoNumber++);
    const CString strDir = GetPhotoTmpDir();
    strPath1.Format(L"%s%s01.jpg", strDir.GetString(), strStamp.GetString());
    strPath2.Format(L"%s%s02.jpg", strDir.GetString(), strStamp.GetString());
}
