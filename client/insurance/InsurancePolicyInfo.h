// InsurancePolicyInfo: one cargo-insurance policy as the policy list and the
// policy detail return it; the serial number is its key on the client.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct InsurancePolicyInfo
{
    InsurancePolicyInfo() = default;
    InsurancePolicyInfo(const InsurancePolicyInfo& other) = default;
    InsurancePolicyInfo& operator=(const InsurancePolicyInfo& other) = default;

    // A policy object of a reply (missing keys: 0 or an empty text). False
    // when the value is not an object or a member cannot be converted.
    bool Read(const Json::Value& obj);
    // Paid: a claim state (1 to 3), or a policy number on a policy that is
    // not cancelled; the number comes when the premium is paid. Waiting for
    // payment (0) has none; a cancelled policy (4) is never paid.
    bool IsPaid() const
    {
        return (status >= 1 && status <= 3) || (!poliy_no.IsEmpty() && !IsCancelled());
    }
    bool IsCancelled() const { return status == 4; }

    int serial_no = 0;
    int task_id = 0;
    int insurance_cargo_type = 0;
    CString insurance_cargo_type_des;
    int insurance_type = 0;
    CString insurance_type_des;
    int from_city_code = 0;
    int to_city_code = 0;
    float rate = 0;
    CString rate_des;
    float premium = 0;
    int amount = 0;
    CString car_no;
    CString cargo_amount;
    CString invoice_no;
    int status = 0;
    CString poliy_no; // the service's spelling
    CString createtime;
    int user_id = 0;
    int from_no = 0;
    int to_no = 0;
    CString from_name;
    CString to_name;
};

// One page of the policy list: its "items" appended to list, its "total".
// False for a reply that is not an object or holds an unreadable value
// (list is then untouched).
bool ParsePolicyPage(const CString& strReply, CList<InsurancePolicyInfo>& list, int& nTotal);
