// The Sfx system's wind controls and the wind slots they write into: slot ids 1 to n - 1 of the
// wind field (slot 0 stays the zero vector), handed out from the head of a free list and taken
// back to it. Update walks the live controls in order, updating the active ones and destroying the
// others. Main thread only; slot operations are O(1), Update O(controls).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXSfxCtrl;
}
class SfxFxWindField;
class SfxSystem;
class SfxWindControl;

struct SfxWindSlot {
    zk_int32 id = 0;
    SfxWindSlot* next = nullptr;
    SfxWindSlot* previous = nullptr;
};

class SfxWindControlList {
public:
    SfxWindControlList(ZKKR::ZKAllocator* allocator, SfxSystem* system);
    SfxWindControlList(const SfxWindControlList&) = delete;
    SfxWindControlList& operator=(const SfxWindControlList&) = delete;
    ~SfxWindControlList();

    // total - 1 slots with ids 1 to total - 1 on the free list, and the field's slot 0 set to the
    // zero vector; false (the list reset) when the slots cannot be allocated.
    bool Setup(zk_int32 total, SfxFxWindField* field);
    // The new control's wind attachment, or none when the system makes no control or it does not
    // start.
    void* CreateControl(const FFX::FXSfxCtrl* handle, zk_int32 effectId, zk_uint8 windMode);
    // The first free slot, told to the effect; false (the reference none) when none is free.
    bool AcquireSlot(FFX::FXSfxCtrl* handle, SfxWindSlot** slot);
    // Back to the head of the free list.
    void ReleaseSlot(SfxWindSlot* slot);
    // Into the slot's place of the wind field; nothing for no slot or slot id 0.
    void SetWind(const SfxWindSlot* slot, const Vector4& wind);
    void Update(zk_float32 dt);
    // Stops, destroys and frees every control.
    void DestroyAll();
    void Reset();

    zk_int32 GetSlotCount() const { return m_count; }
    zk_int32 GetFreeSlotCount() const;
    zk_int32 GetControlCount() const { return static_cast<zk_int32>(m_controls.size()); }
    SfxWindControl* GetControl(zk_int32 index) const { return m_controls[static_cast<zk_size_t>(index)]; }
    SfxFxWindField* GetField() const { return m_field; }

private:
    static void Unlink(SfxWindSlot* slot);
    static void LinkAfter(SfxWindSlot* head, SfxWindSlot* slot);
    void Destroy(SfxWindControl* control);

    ZKKR::ZKAllocator* m_allocator;
    SfxFxWindField* m_field = nullptr;
    SfxSystem* m_system;
    SfxWindSlot* m_slots = nullptr;
    zk_int32 m_count = 0;
    SfxWindSlot m_free;
    SfxWindSlot m_used;
    std::vector<SfxWindControl*> m_controls;
};
