// Reference-counted scene-graph objects and the render items the world draws. Main thread only:
// the count is a plain integer.
#pragma once

#include <cfloat>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class GXDrawCommandList;
class SGLayer;
class SGQuadTreeNode;
class SGVisbTester;
class SGVisbTestEntry;

// Objects built on an allocator remember it, so the last release frees them where they came
// from; objects built without one come from the C++ heap.
namespace SGMemory {
template <class T, class... A>
T* New(ZKKR::ZKAllocator* allocator, A&&... args) {
    void* block = allocator ? allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T))
                            : ::operator new(sizeof(T), std::align_val_t(alignof(T) < 16 ? 16 : alignof(T)));
    if (!block) return nullptr;
    return new (block) T(std::forward<A>(args)...);
}
template <class T>
void Delete(ZKKR::ZKAllocator* allocator, T* object) {
    if (!object) return;
    object->~T();
    if (allocator)
        allocator->Free(object);
    else
        ::operator delete(object, std::align_val_t(alignof(T) < 16 ? 16 : alignof(T)));
}
}  // namespace SGMemory

// An axis-aligned box whose fourth components are 1.0.
struct SGBox {
    Vector4 minimum{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
    Vector4 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};

    static SGBox Make(const Vector4& minimum, const Vector4& maximum) {
        SGBox box;
        box.minimum = Vector4{minimum.x, minimum.y, minimum.z, 1.0f};
        box.maximum = Vector4{maximum.x, maximum.y, maximum.z, 1.0f};
        return box;
    }
    bool IsEmpty() const { return minimum.x > maximum.x; }
    void MakeEmpty() { *this = SGBox{}; }
    // Per axis: inner minimum >= this minimum and inner maximum <= this maximum.
    bool Contains(const SGBox& inner) const {
        return inner.minimum.x >= minimum.x && inner.minimum.y >= minimum.y && inner.minimum.z >= minimum.z &&
               inner.maximum.x <= maximum.x && inner.maximum.y <= maximum.y && inner.maximum.z <= maximum.z;
    }
    void Grow(const SGBox& other);
};

class SGObject {
public:
    SGObject() = default;
    SGObject(const SGObject&) = delete;
    SGObject& operator=(const SGObject&) = delete;
    virtual ~SGObject() = default;

    void AddRef() { ++m_refCount; }
    // The release that brings the count to zero destroys the object; answers the count left.
    zk_int32 Release();
    zk_int32 GetRefCount() const { return m_refCount; }
    // Set by SGObject::Create; null for objects on the C++ heap.
    ZKKR::ZKAllocator* GetOwnerAllocator() const { return m_owner; }

    // Builds a counted object on the allocator (count 0; the taker adds the first reference).
    template <class T, class... A>
    static T* Create(ZKKR::ZKAllocator* allocator, A&&... args) {
        T* object = SGMemory::New<T>(allocator, std::forward<A>(args)...);
        // Through the base, since a derived class may have a member of the same name.
        if (object) static_cast<SGObject*>(object)->m_owner = allocator;
        return object;
    }

private:
    zk_int32 m_refCount = 0;
    ZKKR::ZKAllocator* m_owner = nullptr;
};

// What a quad-tree node lists for an item.
struct SGTreeEntry {
    class SGRenderItem* item = nullptr;
    SGQuadTreeNode* node = nullptr;
};

class SGRenderObj : public SGObject {
public:
    virtual void Render(GXDrawCommandList* list) = 0;

    SGLayer* GetLayer() const { return m_layer; }
    void SetLayer(SGLayer* layer) { m_layer = layer; }
    zk_uint32 GetPassFlags() const { return m_passFlags; }
    zk_uint32 GetDrawMask() const { return m_drawMask; }
    bool Meets(zk_uint32 passFlags, zk_uint32 drawMask) const {
        return (m_passFlags & passFlags) != 0 && (m_drawMask & drawMask) != 0;
    }
    SGTreeEntry& GetTreeEntry() { return m_entry; }

protected:
    SGLayer* m_layer = nullptr;
    zk_uint32 m_passFlags = 1;
    zk_uint32 m_drawMask = 1;
    SGTreeEntry m_entry;
};

class SGRenderItem : public SGRenderObj {
public:
    explicit SGRenderItem(const SGBox& box);
    ~SGRenderItem() override;

    const SGBox& GetBounds() const { return m_box; }
    void SetBounds(const SGBox& box);
    void SetFlags(zk_uint32 passFlags, zk_uint32 drawMask);
    void EnableVisibilityTest(SGVisbTester* tester);
    SGVisbTestEntry* GetVisibilityEntry() const { return m_visibility; }

private:
    SGBox m_box;
    SGVisbTestEntry* m_visibility = nullptr;
    SGVisbTester* m_tester = nullptr;
};

// A render item whose draw is the owner's Draw(list).
template <class Owner>
class TSGRenderItem : public SGRenderItem {
public:
    TSGRenderItem(Owner* owner, const SGBox& box) : SGRenderItem(box), m_owner(owner) {}
    void Render(GXDrawCommandList* list) override {
        if (m_owner) m_owner->Draw(list);
    }
    Owner* GetOwner() const { return m_owner; }
    // An owner that goes away first clears itself, so a later render does nothing.
    void SetOwner(Owner* owner) { m_owner = owner; }

private:
    Owner* m_owner;
};
