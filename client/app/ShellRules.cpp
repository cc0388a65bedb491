/*
 * Rules that need no window: the start mode of a command line, the client's own command lines, the
 * module bar's button places and the login and new-password checks. Each check returns the first
 * message that applies, or an empty string.
 */
#include "client/app/ShellRules.h"
#include "common/Constants.h"

#include <cwchar>

int FindStartMode(const CString& strCommandLine, const CString& strProgramPath)
{
    int nMode = 0;
    const int nPath = strProgramPath.GetLength();
    auto found = [&](const wchar_t* pszArg) {
        const int nArg = (int)wcslen(pszArg);
        // An argument counts only when it is found at or after the path's length; Find gives -1
        // when it is absent. With a 20-character path, a match at 21 counts and one at 5 does not.
        if (strCommandLine.GetLength() < nPath + nArg)
            return false;
        int nAt = strCommandLine.Find(pszArg);
        return nAt >= nPath;
    };
    if (found(g_strArgClientRestart))
        nMode = 1;
    // Checked second, so a line holding both arguments gives 2.
    if (found(g_strArgClientStartup))
        nMode = 2;
    return nMode;
}

CString BuildRestartCommandLine(const CString& strProgramPath)
{
    CString str;
    str.Format(L"\"%s\" \"%s\"", strProgramPath.GetString(), g_strArgClientRestart);
    return str;
}

CString BuildAutoStartValue(const CString& strProgramPath)
{
    CString str;
    str.Format(L"\"%s\" %s", strProgramPath.GetString(), g_strArgClientStartup);
    return str;
}

std::vector<CRect> LayoutModuleButtons(int nCount, int nLeft, int nRight)
{
    const int nTop = 40, nBottom = 128;
    std::vector<CRect> rects;
    int nPrevRight = nLeft;
    for (int i = 0; i < nCount; ++i)
    {
        int l, r;
        // Worked example with 3 buttons, nLeft 0 and nRight 800: the first spans 23 to 121, the
        // middle one 142 to 240 and the last 640 to 797, all from y 40 to 128. One button gets
        // only the first place; zero gives an empty list.
        if (i == 0)
        {
            l = nLeft + 23;
            r = l + 98;
        }
        else if (i == nCount - 1)
        {
            l = nRight - 160;
            r = nRight - 3;
        }
        else
        {
            l = nPrevRight + 21;
            r = l + 98;
        }
        rects.push_back(CRect(l, nTop, r, nBottom));
        nPrevRight = r;
    }
    return rects;
}

CString CheckLoginInput(const CString& strPhone, int bSmsMode, const CString& strCode, int bCodeRequested,
                        const CString& strPassword)
{
    if (strPhone.GetLength() != 11)
        return L"请输入正确的手机号!";
    if (bSmsMode && (strCode.GetLength() != 4 || !bCodeRequested))
        return L"请先获取手机验证码!";
    if (!bSmsMode && strPassword.IsEmpty())
        return L"请输入正确的密码!";
    return CString();
}

CString CheckCodeRequestPhone(const CString& strPhone)
{
    return strPhone.GetLength() == 11 ? CString() : CString(L"请输入正确的手机号码!");
}

CString CheckNewPassword(const CString& strPassword, const CString& strAgain)
{
    if (strPassword.IsEmpty())
        return L"密码不能为空！";
    if (strPassword.GetLength() < 6)
        return L"密码不能低于六位！";
    // Only ASCII digits and letters pass; "abc12" already stops at the length rule, "abc12!" stops
    // here.
    for (int i = 0; i < strPassword.GetLength(); ++i)
    {
        wchar_t c = strPassword[i];
        bool bOk = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        if (!bOk)
            return L"密码仅限数字与字母组合!";
    }
    if (strAgain != strPassword)
        return L"两次密码输入不一致!";
    return CString();
}
