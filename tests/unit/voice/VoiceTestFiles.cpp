#include "VoiceTestFiles.h"
#include "TestUtil.h"

namespace
{
// The folder of the files the tests write; removed when the program ends.
struct CTempFolder
{
    CString m_strDir;
    ~CTempFolder()
    {
        if (!m_strDir.IsEmpty())
            RemoveTestDir(m_strDir);
    }
};
CTempFolder g_temp;
} // namespace

CString VoiceFile(const wchar_t* pszName)
{
    CString strDir = TestEnv(L"KV_BUILD_DIR");
    strDir.Replace(L'/', L'\\');
    return L"Z:" + strDir + L"\\testdata\\voice\\" + pszName;
}

std::string VoiceBytes(const wchar_t* pszName)
{
    return ReadFileBytes(VoiceFile(pszName));
}

CString WriteVoiceTemp(const wchar_t* pszName, const std::string& bytes)
{
    if (g_temp.m_strDir.IsEmpty())
        g_temp.m_strDir = MakeTestDir(L"voice");
    CString strPath = g_temp.m_strDir + pszName;
    WriteFileBytes(strPath, bytes);
    return strPath;
}
