/*
 * Checks SplitString with a '#' separator. Each array starts with "old", so its absence shows the
 * array is cleared first, except for empty text, which leaves the array as it was. One leading and
 * one trailing separator are dropped and the others leave empty pieces, so "##1##" gives "", "1",
 * "". Items copies the array into a vector that gtest can compare.
 */
#include "common/TextConvert.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<std::wstring> Items(const CStringArray& arr)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < arr.GetSize(); ++i)
        v.push_back(arr[i].Str());
    return v;
}
} // namespace

TEST(SplitString, Pieces)
{
    struct
    {
        const wchar_t* pszText;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"#1#2#", {L"1", L"2"}},
        {L"1#2", {L"1", L"2"}},
        {L"1##2", {L"1", L"", L"2"}},
        {L"#1", {L"1"}},
        {L"1#", {L"1"}},
        {L"12", {L"12"}},
        {L"##1##", {L"", L"1", L""}},
        // The separator alone leaves nothing.
        {L"#", {}},
        {L"##", {}},
    };
    for (const auto& c : cases)
    {
        CStringArray arr;
        arr.Add(L"old");
        SplitString(c.pszText, arr, L'#');
        EXPECT_EQ(Items(arr), c.expected) << c.pszText;
    }
}

TEST(SplitString, EmptyTextLeavesTheArray)
{
    CStringArray arr;
    arr.Add(L"old");
    SplitString(L"", arr, L'#');
    EXPECT_EQ(Items(arr), std::vector<std::wstring>{L"old"});
}
