// Reading the line and policy records from the service's replies.
#include "client/insurance/InsurancePolicyInfo.h"
#include "client/insurance/ServiceQuery.h"
#include "client/lines/LTLLineInfo.h"
#include "TestUtil.h"

#include <json/json.h>

#include <gtest/gtest.h>

// A fresh record has id and vip_level at −1, but reading resets missing keys to 0. A numeric phone
// becomes text, 2.9 is truncated to 2, true becomes the text "true", and null becomes empty.
TEST(ServicesRecords, LineRecordDefaultsAndReading)
{
    LTLLineInfo fresh;
    EXPECT_EQ(fresh.id, -1);
    EXPECT_EQ(fresh.vip_level, -1);
    CList<LTLLineInfo> list;
    // nTotal starts at −1 so the check proves that total was written.
    int nTotal = -1;
    ASSERT_TRUE(ParseLineSearchReply(
        L"{\"page_size\":6,\"total\":13,\"items\":[{\"id\":20001,\"name\":\"李经理\",\"phone\":13912345678,"
        L"\"org_name\":\"北京顺通零担专线\",\"bid_count\":2.9,\"biz_scope_names\":\"#北京-上海#\",\"tag\":true,"
        L"\"org_address\":null},{\"id\":20002}]}",
        list, nTotal));
    // 13 comes from the reply's total, not from the two items on this page.
    EXPECT_EQ(nTotal, 13);
    ASSERT_EQ(list.GetCount(), 2);
    const LTLLineInfo& a = list.GetHead();
    EXPECT_EQ(a.id, 20001);
    EXPECT_EQ(U8(a.name), U8(L"李经理"));
    EXPECT_EQ(U8(a.phone), "13912345678") << "a number read as text";
    EXPECT_EQ(a.bid_count, 2) << "a real read as an integer";
    EXPECT_EQ(U8(a.tag), "true");
    EXPECT_EQ(U8(a.org_address), "");
    EXPECT_EQ(a.vip_level, 0) << "a missing key reads 0, not the default";
    EXPECT_EQ(list.GetTail().user_type, 0);
}

// Each reply is malformed in a different way (empty, not an object, a wrong value type, a
// non-object item, truncated). Each must fail without touching the prefilled one-entry list or the
// value 7 in nTotal, so a failed parse commits nothing.
TEST(ServicesRecords, LineRepliesThatCannotBeRead)
{
    const wchar_t* bad[] = {L"", L"[1]", L"{\"items\":[{\"id\":\"20001\"}],\"total\":1}",
                            L"{\"items\":[{\"name\":{}}],\"total\":1}", L"{\"items\":{},\"total\":1}",
                            L"{\"items\":[],\"total\":\"1\"}", L"{\"items\":[1],\"total\":1}", L"nul"};
    for (const wchar_t* psz : bad)
    {
        CList<LTLLineInfo> list;
        list.AddTail(LTLLineInfo());
        int nTotal = 7;
        EXPECT_FALSE(ParseLineSearchReply(psz, list, nTotal)) << U8(psz);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(nTotal, 7);
    }
    // A reply with total but no items is a valid empty page.
    CList<LTLLineInfo> list;
    int nTotal = 0;
    EXPECT_TRUE(ParseLineSearchReply(L"{\"total\":5}", list, nTotal)) << "no items: an empty page";
    EXPECT_EQ(nTotal, 5);
    EXPECT_TRUE(list.IsEmpty());
}

// Pages are appended: the second call adds to the same list, giving two entries. Keys missing from
// an item read 0.
TEST(ServicesRecords, PolicyPages)
{
    CList<InsurancePolicyInfo> list;
    int nTotal = 0;
    ASSERT_TRUE(ParsePolicyPage(
        L"{\"total\":3,\"items\":[{\"serial_no\":70001,\"rate\":0.0003,\"premium\":12.5,\"amount\":5000000,"
        L"\"poliy_no\":\"PHC1\",\"createtime\":\"2016-05-12 10:23:45\",\"from_name\":\"北京\",\"status\":4}]}",
        list, nTotal));
    ASSERT_TRUE(ParsePolicyPage(L"{\"total\":3,\"items\":[{\"serial_no\":70002}]}", list, nTotal));
    ASSERT_EQ(list.GetCount(), 2);
    const InsurancePolicyInfo& p = list.GetHead();
    EXPECT_EQ(p.serial_no, 70001);
    EXPECT_FLOAT_EQ(p.rate, 0.0003f);
    EXPECT_FLOAT_EQ(p.premium, 12.5f);
    EXPECT_EQ(p.amount, 5000000);
    EXPECT_EQ(U8(p.poliy_no), "PHC1");
    EXPECT_EQ(U8(p.from_name), U8(L"北京"));
    EXPECT_EQ(p.status, 4);
    EXPECT_EQ(list.GetTail().amount, 0);
    // A wrong type in any item makes the whole page fail.
    EXPECT_FALSE(ParsePolicyPage(L"{\"total\":3,\"items\":[{\"serial_no\":[1]}]}", list, nTotal));
    EXPECT_FALSE(ParsePolicyPage(L"{\"total\":3,\"items\":[{\"rate\":\"x\"}]}", list, nTotal));
    EXPECT_EQ(list.GetCount(), 2) << "a bad page adds nothing";
    InsurancePolicyInfo one;
    // Reading a value that is not an object fails.
    EXPECT_FALSE(one.Read(Json::Value(3)));
}

// An empty body gives the generic text with the code, negative codes included. A JSON body with
// Message gives that message, and any other body is shown as it is.
TEST(ServicesRecords, InsuranceFailureTexts)
{
    EXPECT_EQ(U8(InsuranceFailureText(500, L"")), U8(L"操作失败，错误码500。"));
    EXPECT_EQ(U8(InsuranceFailureText(400, L"{\"Message\":\"余额不足\"}")), U8(L"余额不足"));
    EXPECT_EQ(U8(InsuranceFailureText(400, L"服务器忙")), U8(L"服务器忙"));
    EXPECT_EQ(U8(InsuranceFailureText(-1, L"")), U8(L"操作失败，错误码-1。"));
}

// Paid: a claim state (1 to 3), or a policy number on a policy that is not
// cancelled. Waiting (0) without a number and cancelled (4) are not paid.
TEST(ServicesRecords, PolicyIsPaidByStatusAndNumber)
{
    struct
    {
        int nStatus;
        const wchar_t* pszNumber;
        bool bPaid;
    } const cases[] = {
        {0, L"", false},     {0, L"PHC1", true}, {1, L"", true},     {2, L"", true},    {3, L"", true},
        {3, L"PHC1", true},  {4, L"", false},    {4, L"PHC1", false}, {5, L"", false},  {5, L"PHC1", true}, {-1, L"", false},
    };
    // Status 5 falls under the number rule like status 0, while −1 with no number is not paid.
    for (const auto& c : cases)
    {
        InsurancePolicyInfo p;
        p.status = c.nStatus;
        p.poliy_no = c.pszNumber;
        EXPECT_EQ(p.IsPaid(), c.bPaid) << "status " << c.nStatus << " number " << U8(c.pszNumber);
    }
}
