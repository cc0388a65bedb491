// CObject and run-time class information: enough for IsKindOf, checked
// down-casts and creation from a run-time class (grid cells, the grid).
#pragma once

#include <windows.h>

class CObject;

// One record per class, held as a static member; m_pBaseClass links each record to its base's, and
// the chain ends at CObject's record, whose base is null.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)(); // null: the class cannot be created
    const CRuntimeClass* m_pBaseClass;

    // Null for classes set up with IMPLEMENT_DYNAMIC, which store no creation function; otherwise
    // the caller owns the new object.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const
    {
        // Walks up the base chain comparing record addresses, not names, so a class counts as
        // derived from itself: for IMPLEMENT_DYNAMIC(X, CObject), X's record matches
        // RUNTIME_CLASS(CObject) on the second step.
        for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        {
            if (p == pBaseClass)
                return TRUE;
        }
        return FALSE;
    }
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    // Goes through the virtual GetRuntimeClass, so a subclass without DECLARE_DYNAMIC answers with
    // its nearest declaring ancestor's record.
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

// Leaves the class in a public section, and its override needs the class to derive from CObject.
#define DECLARE_DYNAMIC(theClass)                                                                      \
public:                                                                                                \
    static const CRuntimeClass class##theClass;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##theClass; }

#define DECLARE_DYNCREATE(theClass)                                                                    \
    DECLARE_DYNAMIC(theClass)                                                                          \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                         \
    const CRuntimeClass theClass::class##theClass = {#theClass, (int)sizeof(theClass), nullptr,        \
                                                     RUNTIME_CLASS(baseClass)};

// The creation function uses new on the default constructor, so the class needs one that is
// accessible here.
#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                                       \
    CObject* theClass::CreateObject() { return new theClass; }                                         \
    const CRuntimeClass theClass::class##theClass = {#theClass, (int)sizeof(theClass),                 \
                                                     &theClass::CreateObject, RUNTIME_CLASS(baseClass)};

// Null when the object is not of the class (or is null itself).
template <class T> T* KvDynamicDowncast(const CRuntimeClass* pClass, CObject* pObject)
{
    return pObject && pObject->IsKindOf(pClass) ? static_cast<T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(theClass, pObject) KvDynamicDowncast<theClass>(RUNTIME_CLASS(theClass), pObject)
// No run-time check: the caller must already know the object's type.
#define STATIC_DOWNCAST(theClass, pObject) static_cast<theClass*>(pObject)
