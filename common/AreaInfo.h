// One entry of the area table, and an entry of an area picker's list.
#pragma once

#include "mfc/Afx.h"

class CKVButton;

struct AreaInfo
{
    AreaInfo() = default;
    AreaInfo(const AreaInfo&) = default;
    AreaInfo& operator=(const AreaInfo&) = default;
    ~AreaInfo() = default;

    int code = -1;
    CString name;
    int type = -1;          // 1 province, 2 city (full name built with the parent's), 3 leaf
    int parentId = -1;
    float lon = 0;
    float lat = 0;
    int municipality = 0;   // province part 12, 35, 37 or 42
    int whole_region = 0;   // the whole-country entry and a picker list's head entry
};

struct AreaChoiceInfo : public AreaInfo
{
    AreaChoiceInfo() = default;
    explicit AreaChoiceInfo(const AreaInfo& info) : AreaInfo(info) {}

    CKVButton* button = nullptr; // owned by the area picker
    int leaf = 0;
    int control_id = -1;
};

// 1 when nCode may join the chosen codes, 0 when it duplicates or overlaps one.
int IsAreaCompatible(CList<AreaInfo> list, int nCode);
int IsAreaPairCompatible(int nCodeA, int nCodeB);
