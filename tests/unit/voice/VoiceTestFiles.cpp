#include "VoiceTestFiles.h"
#include "TestUtil.h"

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

// The folder goes when the test that wrote the file ends.
CString WriteVoiceTemp(const wchar_t* pszName, const std::string& bytes)
{
    CString strPath = MakeTestDir(L"voice") + pszName;
    WriteFileBytes(strPath, bytes);
    return strPath;
}
