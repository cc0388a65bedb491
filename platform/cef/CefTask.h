// Tasks: work posted to a framework thread and run there later, in the order
// posted. NewCefRunnableMethod binds a member call with its arguments; a
// counted object is kept alive by the task until it has run.
#pragma once

#include "cef/CefBase.h"
#include "cef/CefTypes.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class CefTask : public virtual CefBase
{
public:
    virtual void Execute() = 0;
};

// False when the thread does not run (the framework was not started, or is ending).
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);

// A task that calls a function object.
class CefFunctionTask : public CefTask
{
public:
    explicit CefFunctionTask(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void Execute() override
    {
        if (m_fn)
            m_fn();
    }

private:
    std::function<void()> m_fn;
    IMPLEMENT_REFCOUNTING(CefFunctionTask);
};

namespace cef_internal
{
// Keeps a counted object alive while the task waits; a plain object is only pointed at.
template <class T, bool bCounted = std::is_base_of<CefBase, T>::value>
struct CTaskTarget
{
    explicit CTaskTarget(T* p) : m_ref(p) {}
    T* get() const { return m_ref.get(); }
    CefRefPtr<T> m_ref;
};
template <class T>
struct CTaskTarget<T, false>
{
    explicit CTaskTarget(T* p) : m_p(p) {}
    T* get() const { return m_p; }
    T* m_p;
};
} // namespace cef_internal

template <class T, class... Params, class... Args>
CefRefPtr<CefTask> NewCefRunnableMethod(T* pObject, void (T::*pfnMethod)(Params...), Args&&... args)
{
    cef_internal::CTaskTarget<T> target(pObject);
    auto bound = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...);
    return new CefFunctionTask([target, pfnMethod, bound]() {
        std::apply([&](const auto&... a) { (target.get()->*pfnMethod)(a...); }, bound);
    });
}

template <class Fn>
CefRefPtr<CefTask> NewCefRunnableFunction(Fn fn)
{
    return new CefFunctionTask(std::function<void()>(std::move(fn)));
}
