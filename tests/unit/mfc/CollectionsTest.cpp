#include "mfc/Afx.h"

#include <gtest/gtest.h>

TEST(CList, AddWalkRemoveKeepsOrder)
{
    CList<int> list;
    list.AddTail(2);
    list.AddTail(3);
    list.AddHead(1);
    ASSERT_EQ(list.GetCount(), 3);
    int expected = 1;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        EXPECT_EQ(list.GetNext(pos), expected++);
    POSITION p2 = list.Find(2);
    ASSERT_NE(p2, nullptr);
    list.InsertAfter(p2, 25);
    list.InsertBefore(p2, 15);
    list.RemoveAt(p2);
    int order[] = {1, 15, 25, 3};
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++i)
        EXPECT_EQ(list.GetNext(pos), order[i]);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.GetCount(), 2);
    CList<int> copy(list);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetHead(), 15);
    EXPECT_EQ(copy.GetTail(), 25);
    EXPECT_EQ(copy.GetAt(copy.FindIndex(1)), 25);
    EXPECT_EQ(copy.FindIndex(2), nullptr);
}

TEST(CList, SpliceListsFrontAndBack)
{
    CList<CString> a, b;
    a.AddTail(CString(L"x"));
    b.AddTail(CString(L"p"));
    b.AddTail(CString(L"q"));
    a.AddHead(b);
    a.AddTail(b);
    CString joined;
    for (POSITION pos = a.GetHeadPosition(); pos;)
        joined += a.GetNext(pos);
    EXPECT_EQ(joined, L"pqxpq");
}

TEST(CArray, GrowInsertRemove)
{
    CStringArray arr;
    arr.Add(L"a");
    arr.SetAtGrow(3, L"d");
    EXPECT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(arr[1], L"");
    arr.InsertAt(1, L"b");
    arr.RemoveAt(2, 2);
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[0], L"a");
    EXPECT_EQ(arr[1], L"b");
    EXPECT_EQ(arr[2], L"d");
    arr.RemoveAt(10);
    EXPECT_EQ(arr.GetUpperBound(), 2);
}

TEST(CRect, GeometryHelpers)
{
    CRect rc(0, 0, 100, 50);
    EXPECT_EQ(rc.Width(), 100);
    EXPECT_EQ(rc.Height(), 50);
    rc.OffsetRect(10, 5);
    EXPECT_EQ(rc, CRect(10, 5, 110, 55));
    rc.DeflateRect(3, 3);
    EXPECT_EQ(rc, CRect(13, 8, 107, 52));
    EXPECT_TRUE(rc.PtInRect(CPoint(13, 8)));
    EXPECT_FALSE(rc.PtInRect(CPoint(107, 8)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    CPoint pt((LPARAM)MAKELPARAM(-3, 7));
    EXPECT_EQ(pt.x, -3);
    EXPECT_EQ(pt.y, 7);
}

TEST(CollectionsTest, SpliceMovesTheOtherListsElementsInOrder)
{
    CList<int> list, front, back, empty;
    list.AddTail(3);
    list.AddTail(4);
    front.AddTail(1);
    front.AddTail(2);
    back.AddTail(5);
    list.SpliceHead(front);
    list.SpliceTail(back);
    list.SpliceHead(empty);
    EXPECT_TRUE(front.IsEmpty());
    EXPECT_TRUE(back.IsEmpty());
    ASSERT_EQ(5, list.GetCount());
    int nExpected = 1;
    for (POSITION pos = list.GetHeadPosition(); pos; ++nExpected)
        EXPECT_EQ(nExpected, list.GetNext(pos));
    nExpected = 5;
    for (POSITION pos = list.GetTailPosition(); pos; --nExpected)
        EXPECT_EQ(nExpected, list.GetPrev(pos));
    CList<int> into;
    into.SpliceTail(list);
    EXPECT_EQ(5, into.GetCount());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(5, into.GetTail());
}
