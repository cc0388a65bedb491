// The rolling log "%sLog\Log_%02d.txt": one line per call, written under
// m_csLog in code page 936, a new file once the current one reaches 1 MiB.
#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "common/TimeText.h"

namespace
{
const LONGLONG g_nLogFileLimit = 1048576;
const UINT g_nLogCodePage = 936;
} // namespace

void CCommonData::WriteLog(CString strText)
{
    CSingleLock lock(&m_csLog);

    CString strFile = GetLogFileName();
    int nSlash = strFile.ReverseFind(L'\\');
    if (nSlash > 0)
        ::CreateDirectoryW(strFile.Left(nSlash), nullptr);

    // No sharing: another writer (the other program) finds the file busy and
    // drops its line rather than mixing bytes into this one.
    HANDLE hFile =
        ::CreateFileW(strFile, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;

    LARGE_INTEGER size = {};
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart >= g_nLogFileLimit)
    {
        // This line still ends the full file; the next one starts a new file.
        ++m_nLogFileIndex;
        CString strIndex;
        strIndex.Format(L"%d", m_nLogFileIndex);
        ::WritePrivateProfileStringW(L"general", L"LogFileIndex", strIndex, GetConfigFilePath());
    }

    CString strLine;
    strLine.Format(L"[%s] %s\r\n", GetCurrentTimeText().GetString(), strText.GetString());
    std::string bytes = WideToCodePage(strLine, strLine.GetLength(), g_nLogCodePage);

    LARGE_INTEGER zero = {};
    ::SetFilePointerEx(hFile, zero, nullptr, FILE_END);
    DWORD dwWritten = 0;
    ::WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &dwWritten, nullptr);
    ::CloseHandle(hFile);
}

void CCommonData::WriteUpgradeLog(CString strText)
{
    if (m_bUpgradeLog)
        WriteLog(L"升级日志 " + strText);
}
