#include "common/AreaInfo.h"
#include "common/CommonData.h"

int IsAreaCompatible(CList<AreaInfo> list, int nCode)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        int c = list.GetNext(pos).code;
        if (c == nCode || c == 0 || nCode == 0)
            return 0; // a duplicate, or the whole country is involved
        if (c / 10000 != nCode / 10000)
            continue; // different provinces
        if (c % 10000 == 0 || nCode % 10000 == 0)
            return 0; // one is the whole province of the other
        if (c / 100 != nCode / 100)
            continue; // different cities of one province
        if (c % 100 == 0 || nCode % 100 == 0)
            return 0; // one is the whole city of the other
    }
    return 1;
}

int IsAreaPairCompatible(int nCodeA, int nCodeB)
{
    AreaInfo info;
    if (CCommonData* pData = GetCommonData())
        pData->GetAreaRecord(nCodeA, info);
    else if (nCodeA == 0)
        info.code = 0;
    CList<AreaInfo> list;
    list.AddTail(info);
    return IsAreaCompatible(list, nCodeB);
}
