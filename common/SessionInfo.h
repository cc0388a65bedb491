// The login reply of "auth/session", kept in CCommonData::m_session.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct SessionInfo
{
    int session_id = -1;
    CString token;
    int user_id = -1;
    CString phone;
    CString user_name;
    int user_status = -1;
    int user_type = -1;
    CString org_name;
    CString login_ip;
    CString login_time;
    int is_logout = 0;
    CString logout_time;
    CString logout_ip;
    int login_type = -1;
    int IsLoginPass = 0;
    int is_official_user = 0;
    CString otp;

    // Reads the reply object; false when a member has a type that cannot be
    // converted (the whole reply then counts as unreadable).
    bool ReadFrom(const Json::Value& obj);
};
