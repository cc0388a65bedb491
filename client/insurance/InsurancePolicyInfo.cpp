/*
 * Reads policy records out of parsed service replies. Read fills a local copy member by member and
 * assigns it only if every member converts, so a failed read leaves the object unchanged.
 * ParsePolicyPage hands a whole list page to the shared items-reply parser, which calls Read for
 * each element.
 */
#include "client/insurance/InsurancePolicyInfo.h"
#include "client/base/ItemsReply.h"

#include <json/json.h>

bool InsurancePolicyInfo::Read(const Json::Value& obj)
{
    if (!obj.isObject())
        return false;
    InsurancePolicyInfo p;
    // The && chain stops at the first member that fails to convert, and that failure rejects the
    // whole record.
    bool bOk = JsonGetInt(obj, "serial_no", p.serial_no) && JsonGetInt(obj, "task_id", p.task_id) &&
               JsonGetInt(obj, "insurance_cargo_type", p.insurance_cargo_type) &&
               JsonGetText(obj, "insurance_cargo_type_des", p.insurance_cargo_type_des) &&
               JsonGetInt(obj, "insurance_type", p.insurance_type) &&
               JsonGetText(obj, "insurance_type_des", p.insurance_type_des) &&
               JsonGetInt(obj, "from_city_code", p.from_city_code) &&
               JsonGetInt(obj, "to_city_code", p.to_city_code) && JsonGetFloat(obj, "rate", p.rate) &&
               JsonGetText(obj, "rate_des", p.rate_des) && JsonGetFloat(obj, "premium", p.premium) &&
               JsonGetInt(obj, "amount", p.amount) && JsonGetText(obj, "car_no", p.car_no) &&
               JsonGetText(obj, "cargo_amount", p.cargo_amount) && JsonGetText(obj, "invoice_no", p.invoice_no) &&
               JsonGetInt(obj, "status", p.status) && JsonGetText(obj, "poliy_no", p.poliy_no) &&
               JsonGetText(obj, "createtime", p.createtime) && JsonGetInt(obj, "user_id", p.user_id) &&
               JsonGetInt(obj, "from_no", p.from_no) && JsonGetInt(obj, "to_no", p.to_no) &&
               JsonGetText(obj, "from_name", p.from_name) && JsonGetText(obj, "to_name", p.to_name);
    // Only a complete record replaces *this; on failure the object keeps its previous values.
    if (bOk)
        *this = p;
    return bOk;
}

bool ParsePolicyPage(const CString& strReply, CList<InsurancePolicyInfo>& list, int& nTotal)
{
    return ParseItemsReply(strReply, list, nTotal);
}
