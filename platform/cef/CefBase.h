// Reference counting of the browser framework. Every object the framework
// hands over or takes (browsers, frames, the client and its handlers, tasks)
// derives virtually from CefBase and lives as long as counted references to
// it exist; the last Release deletes it. Counts are atomic: references may be
// taken and dropped on any thread.
#pragma once

#include <atomic>
#include <cstddef>

class CefBase
{
public:
    virtual void AddRef() const = 0;
    // True when this was the last reference and the object is gone.
    virtual bool Release() const = 0;
    virtual bool HasOneRef() const = 0;

protected:
    virtual ~CefBase() {}
};

// The count an implementation keeps (see IMPLEMENT_REFCOUNTING).
class CefRefCount
{
public:
    void AddRef() const { m_nCount.fetch_add(1, std::memory_order_relaxed); }
    bool Release() const { return m_nCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool HasOneRef() const { return m_nCount.load(std::memory_order_acquire) == 1; }

private:
    mutable std::atomic<int> m_nCount{0};
};

#define IMPLEMENT_REFCOUNTING(ClassName)                                                               \
public:                                                                                                \
    void AddRef() const override { m_refCount.AddRef(); }                                              \
    bool Release() const override                                                                      \
    {                                                                                                  \
        if (m_refCount.Release())                                                                      \
        {                                                                                              \
            delete static_cast<const ClassName*>(this);                                                \
            return true;                                                                               \
        }                                                                                              \
        return false;                                                                                  \
    }                                                                                                  \
    bool HasOneRef() const override { return m_refCount.HasOneRef(); }                                \
                                                                                                       \
private:                                                                                               \
    CefRefCount m_refCount;

// A counted reference: holds one reference to the object while it points at it.
template <class T>
class CefRefPtr
{
public:
    CefRefPtr() = default;
    CefRefPtr(std::nullptr_t) {}
    CefRefPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.m_p) {}
    CefRefPtr(CefRefPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    template <class U>
    CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get())
    {
    }
    ~CefRefPtr()
    {
        if (m_p)
            m_p->Release();
    }

    CefRefPtr& operator=(T* p)
    {
        // Take the new reference first: p may be the object being released.
        if (p)
            p->AddRef();
        T* pOld = m_p;
        m_p = p;
        if (pOld)
            pOld->Release();
        return *this;
    }
    CefRefPtr& operator=(const CefRefPtr& other) { return *this = other.m_p; }
    CefRefPtr& operator=(CefRefPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* pOld = m_p;
            m_p = other.m_p;
            other.m_p = nullptr;
            if (pOld)
                pOld->Release();
        }
        return *this;
    }
    template <class U>
    CefRefPtr& operator=(const CefRefPtr<U>& other)
    {
        return *this = other.get();
    }

    T* get() const { return m_p; }
    operator T*() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }

private:
    T* m_p = nullptr;
};
