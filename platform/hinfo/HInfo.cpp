/*
 * Keeps the objects of the one open hardware class behind a mutex and answers item queries through
 * a cursor into them. WMI_Init replaces the list, WMI_GetFirstHardwareInfo and
 * WMI_GetNextHardwareInfo walk it, and WMI_Exit empties it.
 */
#include "hinfo/HInfo.h"
#include "hinfo/HInfoSources.h"

#include <mutex>

namespace
{
std::mutex g_mxState;
HInfoObjectList g_objects;
size_t g_nNext = 0; // index of the object GetNext answers

void CopyOut(const std::wstring& strValue, wchar_t* pszBuffer, int nBufferChars)
{
    // With a 4-character buffer, "abcdef" becomes "abc" plus a NUL; a null buffer or a size of 0
    // or less is left untouched.
    if (!pszBuffer || nBufferChars <= 0)
        return;
    size_t n = strValue.size();
    if (n > (size_t)(nBufferChars - 1))
        n = (size_t)(nBufferChars - 1);
    // Never cut a surrogate pair in half.
    if (n > 0 && n < strValue.size() && strValue[n - 1] >= 0xD800 && strValue[n - 1] <= 0xDBFF)
        --n;
    strValue.copy(pszBuffer, n);
    pszBuffer[n] = 0;
}

int Answer(size_t nIndex, int nItem, wchar_t* pszBuffer, int nBufferChars)
{
    if (nIndex >= g_objects.size())
    {
        CopyOut(std::wstring(), pszBuffer, nBufferChars);
        // Past the last object the buffer is cleared and 0 returned; an object that lacks the item
        // still returns 1 with empty text.
        return 0;
    }
    const HInfoObject& obj = g_objects[nIndex];
    auto it = obj.find(nItem);
    CopyOut(it == obj.end() ? std::wstring() : it->second, pszBuffer, nBufferChars);
    return 1;
}
} // namespace

int WMI_Install()
{
    return 1;
}

int WMI_Init(int nClass)
{
    // The class is read before the lock is taken, so slow reads do not block other calls. An
    // unknown class opens an empty list and returns 0.
    HInfoObjectList objects;
    switch (nClass)
    {
    case WMI_CLASS_PROCESSOR:
        objects = HInfoReadProcessors();
        break;
    case WMI_CLASS_MEMORY:
        objects = HInfoReadMemoryModules();
        break;
    case WMI_CLASS_DISK:
        objects = HInfoReadDisks();
        break;
    case WMI_CLASS_OS:
        objects = HInfoReadOperatingSystem();
        break;
    case WMI_CLASS_NETWORK:
        objects = HInfoReadNetworkAdapters();
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(g_mxState);
    g_objects.swap(objects);
    // The cursor is 1 because WMI_GetFirstHardwareInfo answers object 0 directly; a GetNext call
    // without a GetFirst call starts at the second object.
    g_nNext = 1;
    return g_objects.empty() ? 0 : 1;
}

int WMI_GetFirstHardwareInfo(int nItem, wchar_t* pszBuffer, int nBufferChars)
{
    std::lock_guard<std::mutex> lock(g_mxState);
    g_nNext = 1;
    return Answer(0, nItem, pszBuffer, nBufferChars);
}

int WMI_GetNextHardwareInfo(int nItem, wchar_t* pszBuffer, int nBufferChars)
{
    std::lock_guard<std::mutex> lock(g_mxState);
    int nResult = Answer(g_nNext, nItem, pszBuffer, nBufferChars);
    if (nResult)
        ++g_nNext;
    return nResult;
}

int WMI_Exit()
{
    std::lock_guard<std::mutex> lock(g_mxState);
    g_objects.clear();
    g_nNext = 0;
    return 1;
}
