#include "common/CommonData.h"
#include "common/FileMd5.h"

#include <new>

// One digest at a time across threads. Messages are dispatched during the
// digest, so a handler on the same thread may ask for another one: the
// critical section is re-entrant and that nested digest runs at once.
// Every digest reads through the one buffer that the lock guards (a nested
// one too: the buffer holds nothing while messages are dispatched), made
// once: large reads are fewer calls into the system per file, and its pages
// are there already for the next file.
bool CCommonData::GetFileMd5(const CString& strPath, CString& strDigest)
{
    // A file that does not exist cannot be opened: the digest fails without
    // a separate look for the file first (one query less per file).
    CString strResult;
    bool bDigest = false;
    {
        CSingleLock lock(&m_csFile);
        if (!m_pMd5Buffer)
            m_pMd5Buffer.reset(new (std::nothrow) unsigned char[MD5_BUFFER_SIZE]);
        // (Without it the digest reads through a buffer of its own.)
        // The wide path reaches names that the ANSI code page cannot hold.
        CFileMd5 md5(m_pMd5Buffer.get(), MD5_BUFFER_SIZE);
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
