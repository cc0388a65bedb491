/*
 * Builds a pair of file paths in the picture cache folder that share one stem, made of a time
 * stamp and a per-process number.
 */
#include "common/PhotoTmpPaths.h"
#include "common/CommonData.h"
#include "common/TimeText.h"

#include <atomic>

namespace
{
// Atomic, so threads calling at once each take a distinct number, starting at 1.
std::atomic<unsigned> g_nNextPhotoNumber{1};
} // namespace

void MakePhotoTmpPaths(CString& strPath1, CString& strPath2)
{
    CString strStamp;
    // With stamp S and number 7 the stem is "S_7_", giving "S_7_01.jpg" and "S_7_02.jpg".
    strStamp.Format(L"%s_%u_", GetCurrentTimeStamp().GetString(), g_nNextPhotoNumber++);
    const CString strDir = GetPhotoTmpDir();
    strPath1.Format(L"%s%s01.jpg", strDir.GetString(), strStamp.GetString());
    strPath2.Format(L"%s%s02.jpg", strDir.GetString(), strStamp.GetString());
}
