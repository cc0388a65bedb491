// Fuzz targets of the account pages' replies: the daily red packet
// ("act/dailyredbag"), the ID-card check ("tool/idcardverify") and my
// information ("profile" with its business scope), each through the reader
// its page calls on the worker thread.
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "client/account/DailyRedPacket.h"
#include "client/account/ModuleMyInfoDlg.h"
#include "client/account/ModuleUserInfoCheckDlg.h"

namespace
{
// redbag: a packet that is read has an amount and a name (the main window
// shows both).
void RunRedBag(const unsigned char* p, size_t n)
{
    int nAmount = 0;
    CString strName;
    if (ReadRedPacketReply(ReplyText(p, n), nAmount, strName) && (nAmount <= 0 || strName.IsEmpty()))
        FuzzInvariantFailed("a packet read without an amount or a name");
}

void RedBagSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"name\":\"Vcoin\xe7\xba\xa2\xe5\x8c\x85\",\"vcoin_count\":5}");
    seeds.push_back("{\"name\":\"\",\"vcoin_count\":0}");
    seeds.push_back("{\"name\":null,\"vcoin_count\":\"2147483648\"}");
}

// idcard: the ErrorCode and, for codes other than 1 and 2, the message.
void RunIdCard(const unsigned char* p, size_t n)
{
    int nCode = 0;
    CString strMessage;
    CModuleUserInfoCheckDlg::ParseVerifyReply(ReplyText(p, n), nCode, strMessage);
}

void IdCardSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"ErrorCode\":1,\"Message\":\"\xe8\xae\xa4\xe8\xaf\x81\xe9\x80\x9a\xe8\xbf\x87\"}");
    seeds.push_back("{\"ErrorCode\":\"3\",\"Message\":\"Vcoin\"}");
    seeds.push_back("{\"ErrorCode\":4}");
}

// myinfo: the profile as the page reads it, the business scope split into
// cities or lines by the user type.
void RunMyInfo(const unsigned char* p, size_t n)
{
    ProfileResultInfo result;
    CModuleMyInfoDlg::ParseProfile(ReplyText(p, n), 0, false, result);
}

void MyInfoSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"user_type\":2,\"org_name\":\"\xe5\x8c\x97\",\"vcoin_count\":120,"
                    "\"biz_scope\":\"#110000-310000#120000-440300#\"}");
    seeds.push_back("{\"user_type\":1,\"biz_scope\":\"#110000#120000##\"}");
    seeds.push_back("{\"user_type\":3,\"biz_scope\":\"#\"}");
}
} // namespace

KV_FUZZ_TARGET_SETUP("redbag", RunRedBag, RedBagSeeds, g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET_SETUP("idcard", RunIdCard, IdCardSeeds, g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET_SETUP("myinfo", RunMyInfo, MyInfoSeeds, g_szJsonTokens, SetUpNoLog);
