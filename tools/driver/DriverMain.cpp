// kvdriver: drives the common services from a console, for people and tests.
#include "tools/driver/DriverCommand.h"
#include "common/CommonData.h"
#include "common/ExceptionLog.h"
#include "common/TextConvert.h"

#include <vector>

namespace
{
// The table is a function-local static, so registrars in other files can add to it during their
// static initialisation whatever order the files are initialised in.
std::vector<DriverCommandInfo>& Commands()
{
    static std::vector<DriverCommandInfo> s_commands;
    return s_commands;
}

// The bytes are written in chunks of at most 1 MiB (1 << 20), and the loop continues after partial
// writes. On a write error, or a write of zero bytes, the loop stops and the rest of the output is
// dropped.
void WriteHandle(DWORD nStd, const std::string& bytes)
{
    HANDLE h = ::GetStdHandle(nStd);
    size_t done = 0;
    while (done < bytes.size())
    {
        DWORD n = 0;
        DWORD chunk = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 20);
        if (!::WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0)
            break;
        done += n;
    }
}
} // namespace

CDriverCommandRegistrar::CDriverCommandRegistrar(const wchar_t* pszName, const wchar_t* pszUsage,
                                                 DRIVER_COMMAND_PROC pfnRun)
{
    // Commands keep their registration order in the usage text. If a name is registered twice,
    // FindDriverCommand returns the first one.
    Commands().push_back(DriverCommandInfo{pszName, pszUsage, pfnRun});
}

const DriverCommandInfo* FindDriverCommand(const wchar_t* pszName)
{
    // This is a linear search with an exact, case-sensitive match.
    for (const auto& cmd : Commands())
        if (wcscmp(cmd.pszName, pszName) == 0)
            return &cmd;
    return nullptr;
}

void PrintDriverUsage()
{
    CString str = L"usage: kvdriver COMMAND ...\n";
    for (const auto& cmd : Commands())
        str.AppendFormat(L"  kvdriver %s %s\n", cmd.pszName, cmd.pszUsage);
    WriteHandle(STD_ERROR_HANDLE, ToUtf8String(str));
}

void DriverOut(const CString& strText) { WriteHandle(STD_OUTPUT_HANDLE, ToUtf8String(strText)); }
void DriverOutLine(const CString& strText) { DriverOut(strText + L"\n"); }
void DriverOutBytes(const std::string& bytes) { WriteHandle(STD_OUTPUT_HANDLE, bytes); }
void DriverErrLine(const CString& strText) { WriteHandle(STD_ERROR_HANDLE, ToUtf8String(strText + L"\n")); }

CDriverArgs::CDriverArgs(int argc, wchar_t** argv, int nFirst)
{
    for (int i = nFirst; i < argc; ++i)
    {
        CString str(argv[i]);
        // An argument of the form "--name" always takes the next argument as its value, even if
        // that one also starts with "--". A final "--name" gets an empty value, and a bare "--" is
        // positional. For example, "a --base u b" gives the positionals a and b, and base=u.
        if (str.Left(2) == L"--" && str.GetLength() > 2)
        {
            m_names.Add(str.Mid(2));
            m_values.Add(i + 1 < argc ? CString(argv[++i]) : CString());
        }
        else
        {
            m_positional.Add(str);
        }
    }
}

bool CDriverArgs::Has(const wchar_t* pszName) const
{
    for (int i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == pszName)
            return true;
    return false;
}

CString CDriverArgs::Get(const wchar_t* pszName, const wchar_t* pszDefault) const
{
    // The search runs from the end, so when an option is repeated, its last value wins.
    for (int i = m_names.GetSize() - 1; i >= 0; --i)
        if (m_names[i] == pszName)
            return m_values[i];
    return CString(pszDefault);
}

int wmain(int argc, wchar_t** argv)
{
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    InstallExceptionLog();
    if (argc < 2)
    {
        PrintDriverUsage();
        return 2;
    }
    const DriverCommandInfo* pCmd = FindDriverCommand(argv[1]);
    if (!pCmd)
    {
        DriverErrLine(CString(L"unknown command: ") + argv[1]);
        PrintDriverUsage();
        return 2;
    }
    int nResult = 1;
    try
    {
        // The command receives only the arguments after its name. Any exception it throws becomes
        // "internal error" and exit code 1.
        nResult = pCmd->pfnRun(argc - 2, argv + 2);
    }
    catch (...)
    {
        DriverErrLine(L"internal error");
        nResult = 1;
    }
    // DeleteCommonData runs after every command that was found, including one that threw.
    DeleteCommonData(true);
    return nResult;
}
