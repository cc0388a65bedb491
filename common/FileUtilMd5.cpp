// The digest tests of FileUtil.h, kept apart so that programs that only need
// the file functions do not pull in the digest and the cipher.
#include "common/FileUtil.h"
#include "common/CommonData.h"
#include "common/RequestCodec.h"

bool CheckFileMd5InDir(const CString& strRelPath, const CString& strDigestCipher, const CString& strDir)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return false;
    CString strPath(strDir);
    if (!strPath.IsEmpty() && strPath.Right(1) != L"\\")
        strPath += L"\\";
    strPath += strRelPath;
    CString strDigest;
    if (!pData->GetFileMd5(strPath, strDigest))
        return false;
    return strDigest == DecryptString(strDigestCipher);
}

bool CheckFileMd5(const CString& strRelPath, const CString& strDigestCipher)
{
    return CheckFileMd5InDir(strRelPath, strDigestCipher, GetExeDir());
}
