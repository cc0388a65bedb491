/*
 * Builds encrypted area.kv tables in memory from fixed rows, writes them to a test folder, and
 * checks how CCommonData loads, looks up and lists areas. AreaElement encrypts the six members of
 * one row, AreaFile joins elements into a JSON array, and WriteAreaFile puts the bytes where
 * LoadAreaFileFrom reads them. The AreaTable fixture does this before each TEST_F, so each of
 * those tests starts from the same eleven rows. Other tests build odd or broken files and expect
 * bad elements to be skipped, the first of duplicate codes to win, and a failed load to leave the
 * earlier table in place.
 */
#include "common/AesString.h"
#include "common/AreaInfo.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "tools/fuzz/GuardedBuffer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One fixture row, with every field as text in the order of members "1" to "6". Only name is wide,
// because AreaElement converts it to code page 936 bytes before encrypting it.
struct AreaRow
{
    const char* code;
    const wchar_t* name;
    const char* type;
    const char* parent;
    const char* lon;
    const char* lat;
};

// One element of area.kv: members "1" to "6", each the cipher text of the
// plain value (the name as code page 936 bytes).
std::string AreaElement(const AreaRow& row)
{
    // The array index plus one gives the member name, so this order fixes the file layout: "1"
    // code, "2" name, "3" type, "4" parent, "5" lon, "6" lat.
    std::string values[6] = {row.code, WideToCodePage(row.name, -1, 936), row.type, row.parent, row.lon,
                             row.lat};
    std::string text = "{";
    for (int i = 0; i < 6; ++i)
    {
        if (i > 0)
            text += ",";
        // Each value is encrypted on its own and quoted, so every member is a JSON string; commas
        // go only between members, never after the last.
        text += "\"" + std::to_string(i + 1) + "\":\"" + AesEncryptString(values[i]) + "\"";
    }
    return text + "}";
}

// A whole file from elements given as JSON texts.
std::string AreaFile(const std::vector<std::string>& elements)
{
    std::string text = "[\n";
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i > 0 ? ",\n" : "") + elements[i];
    return text + "\n]\n";
}

// Rows ending in 0000 are type 1 with parent 0, and each other row names one of them, or a city,
// as its parent. 120100 is a type 3 district hanging directly under the type 1 row 120000, while
// 110000 and 270000 have type 2 cities. The municipality and leaf tests rely on that difference.
const AreaRow g_rows[] = {
    {"110000", L"河北", "1", "0", "114.5025", "38.0455"},
    {"110100", L"石家庄", "2", "110000", "114.5025", "38.0455"},
    {"120000", L"北京", "1", "0", "116.4053", "39.9050"},
    {"120100", L"东城区", "3", "120000", "116.4188", "39.9175"},
    {"270000", L"广东", "1", "0", "113.2806", "23.1252"},
    {"270100", L"广州", "2", "270000", "113.2806", "23.1252"},
    {"270101", L"荔湾区", "3", "270100", "113.2443", "23.1259"},
    {"270102", L"越秀区", "3", "270100", "113.2668", "23.1290"},
    {"270300", L"深圳", "2", "270000", "114.0579", "22.5431"},
    {"430000", L"香港", "1", "0", "114.1734", "22.3200"},
    {"440000", L"澳门", "1", "0", "113.5491", "22.1987"},
};

// Encrypts every row again on each call. Tests index the result by row, so e[2] is the 120000
// element and e[5] the 270100 element.
std::vector<std::string> FixtureElements()
{
    std::vector<std::string> elements;
    for (const AreaRow& row : g_rows)
        elements.push_back(AreaElement(row));
    return elements;
}

// Each call writes the same file name under MakeTestDir(L"area"). A failed write is only recorded,
// because EXPECT does not stop the test, and the path is returned either way.
CString WriteAreaFile(const std::string& bytes)
{
    CString strPath = MakeTestDir(L"area") + L"area.kv";
    EXPECT_TRUE(WriteFileBytes(strPath, bytes));
    return strPath;
}

// Walks the list from head to tail, so the vector keeps list order and duplicates, and tests can
// compare both content and order with a literal.
std::vector<int> Codes(const CList<AreaInfo>& list)
{
    std::vector<int> codes;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        codes.push_back(list.GetNext(pos).code);
    return codes;
}

// Gives each test its own CCommonData loaded with every fixture row. The count check makes sure no
// row was dropped, so later lookups can assume each g_rows code is present.
class AreaTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.LoadAreaFileFrom(WriteAreaFile(AreaFile(FixtureElements()))));
        ASSERT_EQ(m_data.m_areaList.GetCount(), (int)(sizeof(g_rows) / sizeof(g_rows[0])));
    }

    CCommonData m_data;
};
} // namespace

// The expected codes are built in g_rows order, unsorted, so file order must be kept. 270101 is a
// district of a type 2 city, so both municipality and whole_region are expected to be 0.
TEST_F(AreaTable, LoadsEveryFieldInFileOrder)
{
    std::vector<int> expected;
    for (const AreaRow& row : g_rows)
        expected.push_back(atoi(row.code));
    EXPECT_EQ(Codes(m_data.m_areaList), expected);

    AreaInfo info;
    m_data.GetAreaRecord(270101, info);
    EXPECT_EQ(info.code, 270101);
    EXPECT_EQ(info.name, L"荔湾区");
    EXPECT_EQ(info.type, 3);
    EXPECT_EQ(info.parentId, 270100);
    EXPECT_FLOAT_EQ(info.lon, 113.2443f);
    EXPECT_FLOAT_EQ(info.lat, 23.1259f);
    EXPECT_EQ(info.municipality, 0);
    EXPECT_EQ(info.whole_region, 0);
}

// 120000 and its district 120100 are expected to have municipality 1. 110000, its city 110100 and
// the city 270100 are expected to have 0.
TEST_F(AreaTable, MunicipalityByProvincePart)
{
    struct Case
    {
        int code;
        int municipality;
    } cases[] = {{120000, 1}, {120100, 1}, {110000, 0}, {110100, 0}, {270100, 0}};
    for (const auto& c : cases)
    {
        AreaInfo info;
        m_data.GetAreaRecord(c.code, info);
        EXPECT_EQ(info.code, c.code);
        EXPECT_EQ(info.municipality, c.municipality) << c.code;
    }
}

// Code 0 is named 全国, and unknown or negative codes give an empty name. The full name of a type 2
// city joins its province with a hyphen, so 270100 gives 广东-广州. Districts, including 120100, give
// only their own name. GetAreaFullName(0) is empty even though GetAreaName(0) is 全国.
TEST_F(AreaTable, NamesOfCodes)
{
    EXPECT_EQ(m_data.GetAreaName(0), L"全国");
    EXPECT_EQ(m_data.GetAreaName(270100), L"广州");
    EXPECT_EQ(m_data.GetAreaName(999999), L"");
    EXPECT_EQ(m_data.GetAreaName(-1), L"");

    struct Case
    {
        int code;
        const wchar_t* full;
    } cases[] = {
        {270100, L"广东-广州"}, {110100, L"河北-石家庄"}, {270101, L"荔湾区"},
        {270000, L"广东"},      {120100, L"东城区"},      {0, L""},
        {999999, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_data.GetAreaFullName(c.code), c.full) << c.code;
}

// An empty list names the whole country. Unknown codes are dropped and known names are joined by
// commas in list order, so {270100, 999999, 120000} gives 广州,北京. A list of only unknown codes
// gives an empty text, and a 0 inside a list gives 全国 in its place.
TEST_F(AreaTable, NamesOfAList)
{
    struct Case
    {
        std::vector<int> codes;
        const wchar_t* names;
    } cases[] = {
        {{}, L"全国"},   {{999999, 270100}, L"广州"}, {{270100, 999999, 120000}, L"广州,北京"},
        {{999999}, L""}, {{0, 270300}, L"全国,深圳"},
    };
    for (const auto& c : cases)
    {
        CList<AreaInfo> list;
        for (int code : c.codes)
        {
            AreaInfo info;
            info.code = code;
            list.AddTail(info);
        }
        EXPECT_EQ(m_data.GetAreaNames(list), c.names);
    }
}

// For code 0, only code, name, type, parentId and whole_region are set, so the lon of 5 and
// municipality of 1 set beforehand must survive. An unknown code sets code to -1 and leaves the
// name alone, so callers must test code, not name.
TEST_F(AreaTable, RecordOfTheWholeCountryAndOfUnknownCodes)
{
    AreaInfo info;
    info.lon = 5;
    info.municipality = 1;
    m_data.GetAreaRecord(0, info);
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.name, L"全国");
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.parentId, 0);
    EXPECT_EQ(info.whole_region, 1);
    EXPECT_EQ(info.lon, 5.0f); // the other fields stay
    EXPECT_EQ(info.municipality, 1);

    AreaInfo kept;
    kept.name = L"旧";
    m_data.GetAreaRecord(999999, kept);
    EXPECT_EQ(kept.code, -1);
    EXPECT_EQ(kept.name, L"旧");
}

TEST_F(AreaTable, ChildrenOfTheWholeCountry)
{
    CList<AreaChoiceInfo> list;
    // The return value for the whole country is expected to be 1. The head entry comes first, then
    // the provinces in file order. 430000 and 440000 are type 1 rows with parent 0, yet they are
    // expected to be absent.
    EXPECT_EQ(m_data.GetChildAreas(list, 0), 1);
    ASSERT_EQ(list.GetCount(), 4); // head, 河北, 北京, 广东; 香港 and 澳门 are never offered
    POSITION pos = list.GetHeadPosition();
    const AreaChoiceInfo& head = list.GetNext(pos);
    EXPECT_EQ(head.code, 0);
    EXPECT_EQ(head.name, L"全国");
    EXPECT_EQ(head.leaf, 1);
    EXPECT_EQ(head.whole_region, 1);
    EXPECT_EQ(head.control_id, 0);
    EXPECT_EQ(head.button, nullptr);
    int expected[] = {110000, 120000, 270000};
    for (int code : expected)
    {
        const AreaChoiceInfo& entry = list.GetNext(pos);
        EXPECT_EQ(entry.code, code);
        EXPECT_EQ(entry.leaf, 0);
        EXPECT_EQ(entry.whole_region, 0);
        EXPECT_EQ(entry.control_id, 0);
        EXPECT_EQ(entry.button, nullptr);
    }
}

// Each list starts with a head entry for the parent itself, named 全 plus its name and marked
// whole_region, followed by the children in file order. 270300 has no children in the fixture yet
// is leaf 0 like 270100, while type 3 districts are leaf 1. A district parent such as 270101 gives
// only its head entry.
TEST_F(AreaTable, ChildrenOfAProvinceAndOfACity)
{
    struct Case
    {
        int parent;
        const wchar_t* head;
        std::vector<int> codes;
        std::vector<int> leaves;
    } cases[] = {
        {270000, L"全广东", {270000, 270100, 270300}, {1, 0, 0}},
        {270100, L"全广州", {270100, 270101, 270102}, {1, 1, 1}},
        {120000, L"全北京", {120000, 120100}, {1, 1}},
        {270101, L"全荔湾区", {270101}, {1}},
    };
    for (const auto& c : cases)
    {
        CList<AreaChoiceInfo> list;
        m_data.GetChildAreas(list, c.parent);
        ASSERT_EQ(list.GetCount(), (int)c.codes.size()) << c.parent;
        EXPECT_EQ(list.GetHead().name, c.head);
        EXPECT_EQ(list.GetHead().whole_region, 1);
        int i = 0;
        for (POSITION pos = list.GetHeadPosition(); pos; ++i)
        {
            const AreaChoiceInfo& entry = list.GetNext(pos);
            EXPECT_EQ(entry.code, c.codes[i]) << c.parent;
            EXPECT_EQ(entry.leaf, c.leaves[i]) << c.parent << " " << entry.code;
        }
    }

    // The list is appended to, not emptied.
    CList<AreaChoiceInfo> list;
    list.AddTail(AreaChoiceInfo());
    m_data.GetChildAreas(list, 270100);
    // One placeholder, plus the head and the two districts of 270100, gives 4.
    EXPECT_EQ(list.GetCount(), 4);
}

// This test loads no table itself. The cases expect a new code to be refused when it equals a
// chosen code or when one of the two contains the other. 0 clashes with everything, an empty list
// accepts even 0, and 120200, which is absent from the fixture, is accepted beside 120100.
TEST(AreaCompatible, CasesOfChosenAndNewCodes)
{
    struct Case
    {
        std::vector<int> chosen;
        int code;
        int expected;
    } cases[] = {
        {{270000}, 270100, 0},         // whole province, then a city in it
        {{270100}, 270101, 0},         // whole city, then a district in it
        {{270101}, 270102, 1},         // two districts of one city
        {{110100, 270000}, 270100, 0}, // the second entry refuses it
        {{270100}, 0, 0},              // the whole country against anything
        {{0}, 270100, 0},
        {{}, 270100, 1},
        {{}, 0, 1},
        {{270100}, 270100, 0}, // duplicate
        {{110000}, 270100, 1}, // different provinces
        {{270100}, 270300, 1}, // different cities of one province
        {{270100}, 270000, 0}, // new whole province over a chosen city
        {{270101}, 270100, 0}, // new whole city over a chosen district
        {{120000}, 120100, 0}, // municipality and one of its districts
        {{120100}, 120200, 1},
    };
    for (const auto& c : cases)
    {
        CList<AreaInfo> list;
        for (int code : c.chosen)
        {
            AreaInfo info;
            info.code = code;
            list.AddTail(info);
        }
        EXPECT_EQ(IsAreaCompatible(list, c.code), c.expected) << c.code;
    }
}

TEST(AreaCompatible, PairsLookUpTheFirstCode)
{
    // IsAreaPairCompatible works on the global CCommonData, so the fixture is loaded into that
    // object rather than into a local one. The cases repeat the list cases with the arguments in
    // both orders.
    CCommonData* pData = GetCommonData();
    ASSERT_NE(pData, nullptr);
    ASSERT_TRUE(pData->LoadAreaFileFrom(WriteAreaFile(AreaFile(FixtureElements()))));
    struct Case
    {
        int a;
        int b;
        int expected;
    } cases[] = {
        {270000, 270100, 0}, {270100, 270000, 0}, {120000, 270100, 1}, {0, 270100, 0},
        {270100, 0, 0},      {270100, 270101, 0}, {270101, 270102, 1}, {270100, 270300, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAreaPairCompatible(c.a, c.b), c.expected) << c.a << " " << c.b;
    // Releases the global CCommonData set up above.
    DeleteCommonData(false);
}

// e[0], e[2] and e[5] are 110000, 120000 and 270100. The other elements are null, a number, a
// string, an array, and an object whose member "1" is a number. Each of those is expected to be
// dropped without failing the load, and the valid elements keep their order.
TEST(AreaFile, NullAndOddElementsAreSkipped)
{
    std::vector<std::string> e = FixtureElements();
    std::string strNumberMember = "{\"1\":5,\"2\":\"\",\"3\":\"\",\"4\":\"\",\"5\":\"\",\"6\":\"\"}";
    CCommonData data;
    ASSERT_TRUE(data.LoadAreaFileFrom(
        WriteAreaFile(AreaFile({e[0], "null", e[2], "5", "\"text\"", "[]", strNumberMember, e[5]}))));
    EXPECT_EQ(Codes(data.m_areaList), (std::vector<int>{110000, 120000, 270100}));
    EXPECT_EQ(data.GetAreaName(270100), L"广州");
}

TEST(AreaFile, MissingMembersReadAsEmpty)
{
    // Removes member "2" by erasing from its leading comma up to the comma of member "3", which
    // keeps the JSON valid. The nameless element and the empty object "{}" are both loaded, and
    // their absent members read as empty text or 0.
    std::string strNoName = AreaElement({"270100", L"广州", "2", "270000", "1", "2"});
    size_t nAt = strNoName.find(",\"2\":");
    size_t nEnd = strNoName.find(",\"3\":");
    strNoName.erase(nAt, nEnd - nAt);
    CCommonData data;
    ASSERT_TRUE(data.LoadAreaFileFrom(WriteAreaFile(AreaFile({strNoName, "{}"}))));
    ASSERT_EQ(data.m_areaList.GetCount(), 2);
    EXPECT_EQ(data.m_areaList.GetHead().code, 270100);
    EXPECT_TRUE(data.m_areaList.GetHead().name.IsEmpty());
    const AreaInfo& empty = data.m_areaList.GetTail();
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.type, 0);
    EXPECT_EQ(empty.parentId, 0);
    EXPECT_EQ(empty.lon, 0.0f);
}

TEST(AreaFile, FirstEntryOfACodeWins)
{
    CCommonData data;
    // Both elements carry 990000. Lookup by name and lookup by record both expect the first
    // element: name 甲 and lon 1.
    ASSERT_TRUE(data.LoadAreaFileFrom(WriteAreaFile(AreaFile({
        AreaElement({"990000", L"甲", "1", "0", "1", "2"}),
        AreaElement({"990000", L"乙", "1", "0", "3", "4"}),
    }))));
    EXPECT_EQ(data.GetAreaName(990000), L"甲");
    AreaInfo info;
    data.GetAreaRecord(990000, info);
    EXPECT_EQ(info.lon, 1.0f);
}

// Each case starts from a table holding only 110000 and then loads another file, and
// LoadAreaFileFrom is expected to return true every time. An absent, unparsable, cut-short,
// object-rooted or null file leaves 110000 in place. An empty array empties the table, and a
// comment before the array is accepted.
TEST(AreaFile, AnUnreadableFileKeepsTheTable)
{
    std::vector<std::string> e = FixtureElements();
    struct Case
    {
        const char* what;
        std::string bytes;
        bool bWrite;
        std::vector<int> codes; // the table afterwards
    } cases[] = {
        {"missing", "", false, {110000}},
        {"not JSON", "area table", true, {110000}},
        {"truncated", "[\n" + e[2] + ",\n" + e[5].substr(0, 30), true, {110000}},
        {"root object", "{\"0\":" + e[2] + "}", true, {110000}},
        {"root null", "null", true, {110000}},
        {"empty array", "[]", true, {}},
        {"with comments", "// areas\n[" + e[2] + "]", true, {120000}},
    };
    for (const auto& c : cases)
    {
        CCommonData data;
        ASSERT_TRUE(data.LoadAreaFileFrom(WriteAreaFile(AreaFile({e[0]}))));
        CString strPath = MakeTestDir(L"area_bad") + L"area.kv";
        if (c.bWrite)
        {
            ASSERT_TRUE(WriteFileBytes(strPath, c.bytes));
        }
        EXPECT_TRUE(data.LoadAreaFileFrom(strPath)) << c.what;
        EXPECT_EQ(Codes(data.m_areaList), c.codes) << c.what;
    }
}

TEST(AreaFile, ParentLoopDoesNotRecurseForever)
{
    CCommonData data;
    // 110100 and 110200 name each other as parent, so a walk up the parents never reaches 0. The
    // call must still return, and only the ending -甲 is checked.
    ASSERT_TRUE(data.LoadAreaFileFrom(WriteAreaFile(AreaFile({
        AreaElement({"110100", L"甲", "2", "110200", "1", "2"}),
        AreaElement({"110200", L"乙", "2", "110100", "1", "2"}),
    }))));
    CString strName = data.GetAreaFullName(110100);
    EXPECT_EQ(strName.Right(2), L"-甲");
}

TEST(AreaFile, ThePathMayHoldCharactersOutsideCodePage936)
{
    // Hangul has no code in page 936, yet loading from this folder is expected to succeed.
    CString strDir = MakeTestDir(L"area_path") + L"한국\\";
    ASSERT_TRUE(::CreateDirectoryW(strDir, nullptr));
    ASSERT_TRUE(WriteFileBytes(strDir + L"area.kv", AreaFile(FixtureElements())));
    CCommonData data;
    ASSERT_TRUE(data.LoadAreaFileFrom(strDir + L"area.kv"));
    EXPECT_EQ(data.GetAreaName(270100), L"广州");
}

// The table generated at build time lies in the program folder, where the test runs.
TEST(AreaFile, TheGeneratedTableLoads)
{
    CCommonData data;
    // If the file is absent, its path is printed as UTF-8.
    ASSERT_TRUE(FileExists(GetAreaFilePath())) << ToUtf8String(GetAreaFilePath());
    ASSERT_TRUE(data.LoadAreaFile());
    EXPECT_GE(data.m_areaList.GetCount(), 600);

    AreaInfo beijing;
    data.GetAreaRecord(120000, beijing);
    EXPECT_EQ(beijing.code, 120000);
    EXPECT_EQ(beijing.name, L"北京");
    EXPECT_EQ(beijing.type, 1);
    EXPECT_EQ(beijing.parentId, 0);
    EXPECT_EQ(beijing.municipality, 1);
    EXPECT_NEAR(beijing.lon, 116.4053f, 1e-4);
    EXPECT_NEAR(beijing.lat, 39.9050f, 1e-4);

    AreaInfo guangzhou;
    data.GetAreaRecord(270100, guangzhou);
    EXPECT_EQ(guangzhou.name, L"广州");
    EXPECT_EQ(guangzhou.type, 2);
    EXPECT_EQ(guangzhou.parentId, 270000);
    EXPECT_EQ(guangzhou.municipality, 0);
    EXPECT_EQ(data.GetAreaFullName(270100), L"广东-广州");
    EXPECT_EQ(data.GetAreaName(350000), L"天津");
    EXPECT_EQ(data.GetAreaName(270101), L"荔湾区");

    // 34 provinces, of which 香港, 澳门 and 台湾 are not offered.
    CList<AreaChoiceInfo> list;
    data.GetChildAreas(list, 0);
    // This is the head entry plus 31 provinces. The loop below expects no code from 430000 through
    // 459999, since code / 10000 gives 43 to 45 there and the head code 0 gives 0.
    EXPECT_EQ(list.GetCount(), 1 + 31);
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        int nProvince = list.GetNext(pos).code / 10000;
        EXPECT_TRUE(nProvince < 43 || nProvince > 45) << nProvince;
    }
}

// The fuzzer's input that read past the file: an area table cut short right
// after a carriage return. It is no table, and it is read within its bytes.
TEST(AreaFile, ATableCutShortAfterACarriageReturnIsReadWithinItsBytes)
{
    // The source folder is a path of the machine that runs Wine: drive Z:.
    std::string bytes =
        ReadFileBytes(L"Z:" + TestEnv(L"KV_SOURCE_DIR") + L"/tests/unit/records/fixtures/area-cut-after-cr.kv");
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ('\r', bytes.back());
    // One guard is made for the fixture's size and reused for both placements. Each pass places
    // the bytes flush against the no-access side, after the end or before the start, so any read
    // outside the bytes would fault.
    CGuardedBuffer guard;
    ASSERT_TRUE(guard.Create(bytes.size()));
    CCommonData data;
    // One row is loaded first, so the check after each failed load can show that the earlier table
    // is kept.
    ASSERT_TRUE(data.LoadAreaFileFrom(WriteAreaFile(AreaFile({AreaElement(g_rows[0])}))));
    for (GuardSide side : {GUARD_AFTER_END, GUARD_BEFORE_START})
    {
        const char* p = (const char*)guard.Place((const unsigned char*)bytes.data(), bytes.size(), side);
        // The bytes are given by pointer and length with no terminator, so the loader must stop at
        // that length.
        EXPECT_FALSE(data.LoadAreaBytes(p, bytes.size()));
        EXPECT_EQ(Codes(data.m_areaList), (std::vector<int>{110000})); // the table keeps what it had
    }
}
