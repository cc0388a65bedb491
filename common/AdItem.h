// One advertisement of the "sys/views" reply, kept in CCommonData::m_adList.
#pragma once

#include "mfc/Afx.h"

class CKVButton;
namespace Json
{
class Value;
}

struct AdItem
{
    int view_id = 0;
    int view_type = 0;
    CString view_title;
    CString view_url;
    int content_type = 0;
    CString content_link;
    CString container;
    int view_index = 0;
    int vip_level = 0;
    CKVButton* button = nullptr; // the ticker's button; a copy shares it, the ticker owns it
    int control_id = -1;

    bool ReadFrom(const Json::Value& obj);
};
