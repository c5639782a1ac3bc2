// A value accessor slot owns one tunable filter field: one stored value per key (a short sorted
// list), the field's address, and a transition that blends the field from its value at the start
// toward the value of the active key, writing the field and telling its listener each step.
// Update is O(keys) for the list walk; nothing allocates except InsertKey. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MetaInfoCallbackObjectBase;

class ValueAccessorSlotBase {
public:
    virtual ~ValueAccessorSlotBase() = default;
    virtual void Update(zk_float32 frameTime) = 0;
    virtual void SetKeyA(zk_int32 key, zk_float32 time) = 0;
    virtual void SetKeyB(zk_int32 key, zk_float32 time) = 0;
    virtual void Select(bool useB) = 0;
    virtual bool HasKey(zk_int32 key) const = 0;
    // Stores *value (of the slot's type) for an existing key; does not write the field.
    virtual void SetValue(zk_int32 key, const void* value) = 0;
    // Writes the field at once and tells the listener.
    virtual void Set(const void* value) = 0;
    virtual zk_int32 KeyCount() const = 0;
    // The key of the index-th node in key order; 0 when out of range.
    virtual zk_int32 KeyAt(zk_int32 index) const = 0;
    virtual void* Target() const = 0;
    // Adds a node in key order; false when the key exists or the node cannot be allocated.
    virtual bool InsertKey(zk_int32 key, const void* value) = 0;
    virtual const char* GetName() const = 0;
};

// T is the field's element type (see ValueAccessorTypeWidth for the type codes).
template <class T>
class ValueAccessorSlot : public ValueAccessorSlotBase {
public:
    ValueAccessorSlot(ZKKR::ZKAllocator* allocator, T* target, const char* name, const T& initial, zk_uint8 timed,
                      MetaInfoCallbackObjectBase* listener, zk_int32 flags);
    ~ValueAccessorSlot() override;

    void Update(zk_float32 frameTime) override;
    void SetKeyA(zk_int32 key, zk_float32 time) override;
    void SetKeyB(zk_int32 key, zk_float32 time) override;
    void Select(bool useB) override;
    bool HasKey(zk_int32 key) const override { return Find(key) != nullptr; }
    void SetValue(zk_int32 key, const void* value) override;
    void Set(const void* value) override;
    zk_int32 KeyCount() const override;
    zk_int32 KeyAt(zk_int32 index) const override;
    void* Target() const override { return m_target; }
    bool InsertKey(zk_int32 key, const void* value) override;
    const char* GetName() const override { return m_name; }

    zk_int32 GetKeyA() const { return m_keyA; }
    zk_int32 GetKeyB() const { return m_keyB; }
    zk_float32 GetDuration() const { return m_duration; }
    zk_float32 GetRemaining() const { return m_remaining; }
    zk_uint8 GetSelector() const { return m_selector; }
    const T& GetCurrent() const { return m_current; }

private:
    struct Node {
        Node* previous;
        Node* next;
        zk_uint32 key;
        T value;
    };
    Node* Find(zk_int32 key) const;
    void Notify();

    MetaInfoCallbackObjectBase* m_listener;
    const char* m_name;
    ZKKR::ZKAllocator* m_allocator;
    T* m_target;
    Node* m_head = nullptr;
    T m_valueA;
    T m_valueB;
    T m_current;
    T m_from;
    zk_float32 m_duration = 1.0f;
    zk_float32 m_remaining = 0.0f;
    zk_int32 m_keyA = -1;
    zk_int32 m_keyB = -1;
    zk_uint8 m_selector = 0;
    zk_uint8 m_timed;
    zk_int32 m_flags;
};

// The width in bytes of one value of a type code (1 to 15) in a filter parameter file; 0 for any
// other code.
zk_uint32 ValueAccessorTypeWidth(zk_int32 typeCode);

// Creates the slot of a type code on allocator, with initial value 0, and nodes for keys 0 to 15
// holding the field's present value. Null for an unknown code or when allocation fails.
ValueAccessorSlotBase* CreateValueAccessorSlot(zk_int32 typeCode, ZKKR::ZKAllocator* allocator, void* target,
                                               const char* name, zk_uint8 timed, MetaInfoCallbackObjectBase* listener,
                                               zk_int32 flags);
// Destroys a slot made by CreateValueAccessorSlot and gives its memory back to allocator.
void DestroyValueAccessorSlot(ValueAccessorSlotBase* slot, ZKKR::ZKAllocator* allocator);
