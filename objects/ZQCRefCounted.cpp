// Counting, cloning and releasing shared heap copies.
#include "objects/ZQCRefCounted.h"

ZQCRefCounted& ZQCRefCounted::operator=(const ZQCRefCounted& other)
{
    // The count belongs to the object, not to its value.
    m_OnHeap = other.m_OnHeap;
    return *this;
}

ZQCRefCounted* ZQCRefCounted::Clone()
{
    return nullptr;
}

ZQCBool ZQCRefCounted::Release()
{
    if (!m_OnHeap)
        return false;
    return RemoveRef() == 0;
}

ZQCRefHandle ZQCRefCounted::MakeHandle()
{
    ZQCRefCounted* target = m_OnHeap ? this : Clone();
    if (target == nullptr)
        return ZQCRefHandle();
    target->AddRef();
    return ZQCRefHandle(target);
}

ZQCRefHandle::ZQCRefHandle(const ZQCRefHandle& other)
    : m_Object(other.m_Object)
{
    if (m_Object != nullptr)
        m_Object->AddRef();
}

ZQCRefHandle& ZQCRefHandle::operator=(const ZQCRefHandle& other)
{
    Assign(other);
    return *this;
}

void ZQCRefHandle::Assign(const ZQCRefHandle& other)
{
    if (m_Object == other.m_Object)
        return;
    // The new object is counted before the old one goes, so no order of the two deletes an
    // object still wanted.
    if (other.m_Object != nullptr)
        other.m_Object->AddRef();
    Release();
    m_Object = other.m_Object;
}

void ZQCRefHandle::Release()
{
    ZQCRefCounted* object = m_Object;
    m_Object = nullptr;
    if (object != nullptr && object->Release())
        delete object;
}
