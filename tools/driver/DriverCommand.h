// The driver's subcommands register themselves here; main dispatches by name.
#pragma once

#include "mfc/Afx.h"

#include <string>

typedef int (*DRIVER_COMMAND_PROC)(int argc, wchar_t** argv);

struct DriverCommandInfo
{
    const wchar_t* pszName;
    const wchar_t* pszUsage;
    DRIVER_COMMAND_PROC pfnRun;
};

class CDriverCommandRegistrar
{
public:
    CDriverCommandRegistrar(const wchar_t* pszName, const wchar_t* pszUsage, DRIVER_COMMAND_PROC pfnRun);
};

#define KV_DRIVER_COMMAND(name, usage, proc) \
    static CDriverCommandRegistrar s_registrar_##proc(name, usage, proc)

const DriverCommandInfo* FindDriverCommand(const wchar_t* pszName);
void PrintDriverUsage();

// Output: UTF-8 on standard output / standard error.
void DriverOut(const CString& strText);
void DriverOutLine(const CString& strText);
void DriverOutBytes(const std::string& bytes);
void DriverErrLine(const CString& strText);

// Options of the form "--name VALUE" anywhere in argv[first..]; the others are
// the positional arguments, in order.
class CDriverArgs
{
public:
    CDriverArgs(int argc, wchar_t** argv, int nFirst);
    bool Has(const wchar_t* pszName) const;
    CString Get(const wchar_t* pszName, const wchar_t* pszDefault = L"") const;
    int Count() const { return m_positional.GetSize(); }
    CString operator[](int i) const { return i < m_positional.GetSize() ? m_positional[i] : CString(); }

private:
    CStringArray m_names;
    CStringArray m_values;
    CStringArray m_positional;
};
