// The items of the menus' list groups: an object with a state (1 hidden, 2 appearing, 3 normal,
// 4 focused; 0 before its first update), an id that several items of one entry may share, a cell
// (column, row) and the hooks its list calls. Update runs the leave hook of the state left and the
// show hook of the state entered, or the state's per-frame hook. Items live on the allocator their
// group builds them on (Create, Destroy). O(1) per frame; main thread only.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
}
struct FeMenuInput;

class FeObjectBase {
public:
    static constexpr zk_int32 kStateNone = 0;
    static constexpr zk_int32 kStateHidden = 1;
    static constexpr zk_int32 kStateAppearing = 2;
    static constexpr zk_int32 kStateNormal = 3;
    static constexpr zk_int32 kStateFocused = 4;

    FeObjectBase(zk_int32 id, zk_uint32 column, zk_uint32 row) : m_id(id), m_column(column), m_row(row) {}
    virtual ~FeObjectBase() = default;
    FeObjectBase(const FeObjectBase&) = delete;
    FeObjectBase& operator=(const FeObjectBase&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual bool IsFocused() const { return m_state == kStateFocused; }
    virtual bool HitTest(zk_float32 x, zk_float32 y) const {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool IsEnabled() const { return true; }
    virtual void OnCreate() {}
    virtual void Tick() {}
    virtual void TickNormal(zk_float32 frameTime) { (void)frameTime; }
    virtual void UpdateFocused(zk_float32 frameTime, const FeMenuInput& input) {
        (void)frameTime;
        (void)input;
    }
    virtual void ShowHidden() {}
    virtual void ShowAppearing() {}
    virtual void ShowNormal() {}
    virtual void ShowFocused() {}
    virtual void LeaveHidden() {}
    virtual void LeaveAppearing() {}
    virtual void LeaveNormal() {}
    virtual void LeaveFocused() {}
    // Enabled and in the normal state.
    virtual bool CanFocus() const { return IsEnabled() && m_state == kStateNormal; }
    virtual void RefreshAppearance() {}

    // The item's own update, every frame its list is not suspended.
    void Update(zk_float32 frameTime, const FeMenuInput& input);
    // The show hook of the current state (1 ShowHidden, 2 ShowAppearing, 3 ShowNormal, 4
    // ShowFocused; other states nothing).
    void ApplyState();

    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    zk_int32 GetPreviousState() const { return m_previousState; }
    zk_int32 GetId() const { return m_id; }
    zk_uint32 GetColumn() const { return m_column; }
    zk_uint32 GetRow() const { return m_row; }

    // An item of type T made on the allocator (null when it gives no memory); Destroy gives it
    // back to the same allocator.
    template <class T, class... Args>
    static T* Create(ZKKR::ZKAllocator* allocator, Args&&... args) {
        if (allocator == nullptr) return nullptr;
        void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
        if (block == nullptr) return nullptr;
        return ::new (block) T(std::forward<Args>(args)...);
    }
    static void Destroy(ZKKR::ZKAllocator* allocator, FeObjectBase* item);

private:
    zk_int32 m_state = kStateNone;
    zk_int32 m_previousState = kStateNone;
    zk_int32 m_id;
    zk_uint32 m_column;
    zk_uint32 m_row;
};
