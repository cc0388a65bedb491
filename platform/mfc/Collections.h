// The class library's collections, as far as the program uses them:
// CList (POSITION walks), CArray and CStringArray.
#pragma once

#include "mfc/String.h"

#include <vector>

// An empty tag type that gives POSITION its own pointer type. Every POSITION that CList hands out
// is one of its CNode pointers cast to this type, and nullptr marks the end of a walk.
struct __POSITION
{
};
typedef __POSITION* POSITION;

// A doubly linked list that owns its nodes. m_pHead and m_pTail are null exactly when m_nCount is
// zero, and each add, insert, remove and splice keeps both ends and the count in step. Copies are
// deep, one element at a time, and the destructor frees every node.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList
{
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    // The members start empty from their default initialisers, so AddTail(other) copies other's
    // elements in their order.
    CList(const CList& other) { AddTail(other); }
    CList& operator=(const CList& other)
    {
        // Without this guard, self-assignment would RemoveAll the very list it is about to copy
        // from and end up empty.
        if (this != &other)
        {
            RemoveAll();
            AddTail(other);
        }
        return *this;
    }
    ~CList() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // There is no empty check here, so the list must hold at least one element.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    POSITION AddHead(ARG_TYPE value)
    {
        // The new node points forward to the old head. If the list was empty, it becomes the tail
        // as well.
        CNode* p = new CNode{m_pHead, nullptr, value};
        if (m_pHead)
            m_pHead->pPrev = p;
        else
            m_pTail = p;
        m_pHead = p;
        ++m_nCount;
        return (POSITION)p;
    }
    POSITION AddTail(ARG_TYPE value)
    {
        CNode* p = new CNode{nullptr, m_pTail, value};
        if (m_pTail)
            m_pTail->pNext = p;
        else
            m_pHead = p;
        m_pTail = p;
        ++m_nCount;
        return (POSITION)p;
    }
    void AddTail(const CList& other)
    {
        for (CNode* p = other.m_pHead; p; p = p->pNext)
            AddTail(p->data);
    }
    // Walks other from its tail back to its head and puts each copy at the head, so other's
    // elements end up in front in their own order. For example, this [x] and other [a,b]: adding b
    // gives [b,x], then adding a gives [a,b,x].
    void AddHead(const CList& other)
    {
        for (CNode* p = other.m_pTail; p; p = p->pPrev)
            AddHead(p->data);
    }

    // The value is copied out before RemoveAt deletes the node. An empty list gives a null node,
    // so the list must not be empty.
    TYPE RemoveHead()
    {
        CNode* p = m_pHead;
        TYPE value = p->data;
        RemoveAt((POSITION)p);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* p = m_pTail;
        TYPE value = p->data;
        RemoveAt((POSITION)p);
        return value;
    }
    // A null position is ignored. Otherwise the neighbours are linked to each other, and an end
    // node passes head or tail to its neighbour. The removed POSITION must not be used again.
    void RemoveAt(POSITION pos)
    {
        CNode* p = (CNode*)pos;
        if (!p)
            return;
        if (p->pPrev)
            p->pPrev->pNext = p->pNext;
        else
            m_pHead = p->pNext;
        if (p->pNext)
            p->pNext->pPrev = p->pPrev;
        else
            m_pTail = p->pPrev;
        delete p;
        --m_nCount;
    }
    void RemoveAll()
    {
        // The next pointer is saved before each delete, because the node cannot be read once it is
        // freed.
        CNode* p = m_pHead;
        while (p)
        {
            CNode* pNext = p->pNext;
            delete p;
            p = pNext;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pTail; }
    // Returns the element at pos and moves pos to the next node, which becomes null past the tail.
    // The usual walk is pos = GetHeadPosition(); while (pos) GetNext(pos). pos must not be null on
    // entry.
    TYPE& GetNext(POSITION& pos)
    {
        CNode* p = (CNode*)pos;
        pos = (POSITION)p->pNext;
        return p->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        CNode* p = (CNode*)pos;
        pos = (POSITION)p->pNext;
        return p->data;
    }
    // The mirror of GetNext. It moves pos toward the head and leaves it null after the head.
    TYPE& GetPrev(POSITION& pos)
    {
        CNode* p = (CNode*)pos;
        pos = (POSITION)p->pPrev;
        return p->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        CNode* p = (CNode*)pos;
        pos = (POSITION)p->pPrev;
        return p->data;
    }
    TYPE& GetAt(POSITION pos) { return ((CNode*)pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return ((CNode*)pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE value) { ((CNode*)pos)->data = value; }

    // A null position means "before everything", which is an AddHead. Otherwise the new node sits
    // between pOld's old predecessor and pOld, and it becomes the head if pOld was the head.
    POSITION InsertBefore(POSITION pos, ARG_TYPE value)
    {
        CNode* pOld = (CNode*)pos;
        if (!pOld)
            return AddHead(value);
        CNode* p = new CNode{pOld, pOld->pPrev, value};
        if (pOld->pPrev)
            pOld->pPrev->pNext = p;
        else
            m_pHead = p;
        pOld->pPrev = p;
        ++m_nCount;
        return (POSITION)p;
    }
    // A null position means "after everything", which is an AddTail. Otherwise the new node sits
    // between pOld and its old successor, and it becomes the tail if pOld was the tail.
    POSITION InsertAfter(POSITION pos, ARG_TYPE value)
    {
        CNode* pOld = (CNode*)pos;
        if (!pOld)
            return AddTail(value);
        CNode* p = new CNode{pOld->pNext, pOld, value};
        if (pOld->pNext)
            pOld->pNext->pPrev = p;
        else
            m_pTail = p;
        pOld->pNext = p;
        ++m_nCount;
        return (POSITION)p;
    }
    // A linear search with TYPE's operator==. It starts at the node after startAfter, or at the
    // head, and returns null when nothing matches. Passing the last match back as startAfter finds
    // the next duplicate.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        CNode* p = startAfter ? ((CNode*)startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext)
            if (p->data == value)
                return (POSITION)p;
        return nullptr;
    }
    // Moves every element of another list in front of (or after) this
    // list's, in their order, without copying; the other list is left empty.
    void SpliceHead(CList& other) { Splice(other, true); }
    void SpliceTail(CList& other) { Splice(other, false); }

    // Walks nIndex links from the head, so the cost grows with the index. Out-of-range indexes
    // give null. For example, with 3 elements, index 2 takes two steps and lands on the tail;
    // index 3 returns null.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return (POSITION)p;
    }

private:
    // Relinks other's whole chain in a fixed number of steps, with no node allocated or copied.
    // Splicing a list into itself, or an empty other, does nothing. other is reset to empty
    // afterwards so that its destructor does not free nodes this list now owns.
    void Splice(CList& other, bool bHead)
    {
        if (&other == this || !other.m_pHead)
            return;
        if (!m_pHead)
        {
            m_pHead = other.m_pHead;
            m_pTail = other.m_pTail;
        }
        else if (bHead)
        {
            other.m_pTail->pNext = m_pHead;
            m_pHead->pPrev = other.m_pTail;
            m_pHead = other.m_pHead;
        }
        else
        {
            m_pTail->pNext = other.m_pHead;
            other.m_pHead->pPrev = m_pTail;
            m_pTail = other.m_pTail;
        }
        m_nCount += other.m_nCount;
        other.m_pHead = other.m_pTail = nullptr;
        other.m_nCount = 0;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
};

// A growable array over std::vector with int indexes. GetAt, SetAt, ElementAt and operator[] cast
// the index to size_t with no range check, so the index must lie in [0, GetSize()).
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray
{
public:
    int GetSize() const { return (int)m_data.size(); }
    int GetCount() const { return (int)m_data.size(); }
    bool IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop over i <= GetUpperBound() runs zero times.
    int GetUpperBound() const { return (int)m_data.size() - 1; }
    // A negative size is clamped to zero. Growing adds value-initialised elements; shrinking drops
    // them from the end.
    void SetSize(int nNewSize) { m_data.resize((size_t)(nNewSize < 0 ? 0 : nNewSize)); }
    void RemoveAll() { m_data.clear(); }

    TYPE& GetAt(int i) { return m_data[(size_t)i]; }
    const TYPE& GetAt(int i) const { return m_data[(size_t)i]; }
    void SetAt(int i, ARG_TYPE value) { m_data[(size_t)i] = value; }
    TYPE& ElementAt(int i) { return m_data[(size_t)i]; }
    TYPE& operator[](int i) { return m_data[(size_t)i]; }
    const TYPE& operator[](int i) const { return m_data[(size_t)i]; }
    // Returns null rather than a dangling pointer when the array is empty.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Returns the new element's index, which is the old size.
    int Add(ARG_TYPE value)
    {
        m_data.push_back(value);
        return (int)m_data.size() - 1;
    }
    // Grows the array to i + 1 with value-initialised filler when i is past the end. For example,
    // size 2 and i = 5 gives size 6, with slots 2 to 4 default and slot 5 set.
    void SetAtGrow(int i, ARG_TYPE value)
    {
        if (i >= GetSize())
            SetSize(i + 1);
        m_data[(size_t)i] = value;
    }
    // An index past the end first pads up to i, then nCount copies go in at i. For example, size
    // 2, i = 4 and nCount = 1 pads to 4 and ends at size 5.
    void InsertAt(int i, ARG_TYPE value, int nCount = 1)
    {
        if (i > GetSize())
            SetSize(i);
        m_data.insert(m_data.begin() + i, (size_t)nCount, value);
    }
    // Out-of-range starts and non-positive counts are ignored, and a count that runs past the end
    // is cut short. For example, size 5, i = 3 and nCount = 10 removes the 2 elements at 3 and 4.
    void RemoveAt(int i, int nCount = 1)
    {
        if (i < 0 || nCount <= 0 || i >= GetSize())
            return;
        if (i + nCount > GetSize())
            nCount = GetSize() - i;
        m_data.erase(m_data.begin() + i, m_data.begin() + i + nCount);
    }
    // Returns the index of the first appended element, which is the size before appending.
    int Append(const CArray& other)
    {
        int n = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return n;
    }
    void Copy(const CArray& other) { m_data = other.m_data; }

private:
    std::vector<TYPE> m_data;
};

// The CString instance of CArray. It passes elements by const reference.
class CStringArray : public CArray<CString, const CString&>
{
};
