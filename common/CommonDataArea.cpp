// The area table of CCommonData: loading area.kv and the lookups. The table
// is written once on the UI thread before any reader starts; the lookups walk
// it in file order without a lock.
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "common/JsonReply.h"
#include "common/RequestCodec.h"

#include <json/json.h>

#include <string>

namespace
{
// A type-2 entry takes its parent's full name; a file whose parents loop
// must not recurse without end.
const int g_nMaxNameDepth = 16;

// Leading decimal number of a text (blanks, sign, digits, fraction, exponent),
// 0 when there is none. Independent of the C locale's decimal point.
double ParseLeadingDouble(const wchar_t* p)
{
    while (*p == L' ' || (*p >= L'\t' && *p <= L'\r'))
        ++p;
    bool bNegative = false;
    if (*p == L'+' || *p == L'-')
        bNegative = *p++ == L'-';
    double dValue = 0;
    int nDigits = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p, ++nDigits)
        dValue = dValue * 10 + (*p - L'0');
    if (*p == L'.')
    {
        double dScale = 0.1;
        for (++p; *p >= L'0' && *p <= L'9'; ++p, ++nDigits, dScale /= 10)
            dValue += (*p - L'0') * dScale;
    }
    if (nDigits > 0 && (*p == L'e' || *p == L'E'))
    {
        const wchar_t* q = p + 1;
        bool bNegExp = false;
        if (*q == L'+' || *q == L'-')
            bNegExp = *q++ == L'-';
        int nExp = 0;
        for (; *q >= L'0' && *q <= L'9'; ++q)
            if (nExp < 400)
                nExp = nExp * 10 + (*q - L'0');
        for (int i = 0; i < nExp; ++i)
            dValue = bNegExp ? dValue / 10 : dValue * 10;
    }
    return bNegative ? -dValue : dValue;
}

// Member "1" to "6" of an element, decrypted. A missing or null member is an
// empty text; false when it holds anything but a string.
bool ReadAreaMember(const Json::Value& element, const char* pszKey, CString& strValue)
{
    const Json::Value* p = element.find(pszKey, pszKey + 1);
    if (!p || p->isNull())
    {
        strValue = DecryptStdString(std::string());
        return true;
    }
    if (!p->isString())
        return false;
    strValue = DecryptStdString(p->asString());
    return true;
}

bool ReadAreaElement(const Json::Value& element, AreaInfo& info)
{
    CString strValues[6];
    static const char* const s_keys[6] = {"1", "2", "3", "4", "5", "6"};
    for (int i = 0; i < 6; ++i)
        if (!ReadAreaMember(element, s_keys[i], strValues[i]))
            return false;
    if (!ParseLeadingInt(strValues[0], info.code) || !ParseLeadingInt(strValues[2], info.type) ||
        !ParseLeadingInt(strValues[3], info.parentId))
        return false;
    info.name = strValues[1];
    info.lon = (float)ParseLeadingDouble(strValues[4]);
    info.lat = (float)ParseLeadingDouble(strValues[5]);
    int nProvince = info.code / 10000;
    info.municipality = (nProvince == 12 || nProvince == 35 || nProvince == 37 || nProvince == 42) ? 1 : 0;
    info.whole_region = 0;
    return true;
}

const AreaInfo* FindArea(const CList<AreaInfo>& list, int nCode)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const AreaInfo& info = list.GetNext(pos);
        if (info.code == nCode)
            return &info;
    }
    return nullptr;
}

CString AreaFullName(const CList<AreaInfo>& list, int nCode, int nDepth)
{
    CString strName;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const AreaInfo& info = list.GetNext(pos);
        if (info.code != nCode)
            continue;
        strName = info.name;
        if (info.type == 2 && nDepth < g_nMaxNameDepth)
            strName = AreaFullName(list, info.parentId, nDepth + 1) + L"-" + strName;
    }
    return strName;
}
} // namespace

bool CCommonData::LoadAreaFile()
{
    return LoadAreaFileFrom(GetAreaFilePath());
}

bool CCommonData::LoadAreaFileFrom(const CString& strPath)
{
    std::string bytes;
    if (ReadWholeFile(strPath, bytes))
        LoadAreaBytes(bytes.data(), bytes.size());
    return true;
}

bool CCommonData::LoadAreaBytes(const char* pData, size_t nSize)
{
    Json::Value root;
    if (!ParseJsonUtf8(pData, pData + nSize, root) || !root.isArray())
        return false; // nothing loaded: the table keeps what it had

    CList<AreaInfo> list;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
    {
        const Json::Value& element = root[i];
        if (!element.isObject())
            continue; // null, or a value that cannot describe an area
        AreaInfo info;
        if (ReadAreaElement(element, info))
            list.AddTail(info);
    }
    m_areaList = list;
    return true;
}

CString CCommonData::GetAreaName(int nCode) const
{
    if (nCode == 0)
        return L"全国";
    const AreaInfo* p = FindArea(m_areaList, nCode);
    return p ? p->name : CString();
}

void CCommonData::GetAreaRecord(int nCode, AreaInfo& info) const
{
    if (nCode == 0)
    {
        info.code = 0;
        info.name = L"全国";
        info.type = 0;
        info.parentId = 0;
        info.whole_region = 1;
        return;
    }
    if (const AreaInfo* p = FindArea(m_areaList, nCode))
        info = *p;
}

CString CCommonData::GetAreaFullName(int nCode) const
{
    return AreaFullName(m_areaList, nCode, 0);
}

CString CCommonData::GetAreaNames(const CList<AreaInfo>& list) const
{
    if (list.IsEmpty())
        return L"全国";
    CString strNames;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        CString strName = GetAreaName(list.GetNext(pos).code);
        if (strName.IsEmpty())
            continue;
        if (!strNames.IsEmpty())
            strNames += L",";
        strNames += strName;
    }
    return strNames;
}

int CCommonData::GetChildAreas(CList<AreaChoiceInfo>& list, int nParent) const
{
    AreaChoiceInfo head;
    GetAreaRecord(nParent, head);
    head.whole_region = 1;
    if (nParent != 0)
    {
        CString strName;
        strName.Format(L"全%s", head.name.GetString());
        head.name = strName;
    }
    head.button = nullptr;
    head.leaf = 1;
    head.control_id = 0;
    list.AddTail(head);

    for (POSITION pos = m_areaList.GetHeadPosition(); pos;)
    {
        const AreaInfo& info = m_areaList.GetNext(pos);
        int nProvince = info.code / 10000;
        if (nProvince >= 43 && nProvince <= 45)
            continue; // never offered by the pickers
        if (info.parentId != nParent)
            continue;
        AreaChoiceInfo choice(info);
        choice.button = nullptr;
        choice.leaf = info.type == 3 ? 1 : 0;
        choice.control_id = 0;
        list.AddTail(choice);
    }
    return 1;
}
