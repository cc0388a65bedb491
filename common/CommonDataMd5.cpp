#include "common/CommonData.h"
#include "common/FileMd5.h"

// One digest at a time across threads. Messages are dispatched during the
// digest, so a handler on the same thread may ask for another one: the
// critical section is re-entrant and that nested digest runs at once.
bool CCommonData::GetFileMd5(const CString& strPath, CString& strDigest)
{
    // A file that does not exist cannot be opened: the digest fails without
    // a separate look for the file first (one query less per file).
    CString strResult;
    bool bDigest = false;
    {
        CSingleLock lock(&m_csFile);
        // The wide path reaches names that the ANSI code page cannot hold.
        CFileMd5 md5;
        md5.HashFile(strPath);
        const char* pszHex = md5.GetHexDigest();
        if (pszHex)
        {
            strResult = CString(pszHex);
            bDigest = true;
        }
    }
    if (!bDigest)
        return false;
    strDigest = strResult.MakeLower();
    return !strDigest.IsEmpty();
}
