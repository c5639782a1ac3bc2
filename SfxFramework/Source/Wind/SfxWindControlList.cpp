/*
 * Hands out numbered wind slots to controls and forwards their vectors to the wind field under the
 * slot's id. The slots lie in one allocated table and move between two circular lists, free and
 * used, whose heads are members of this object. Setup must run before slots can be acquired; it
 * resets first, so it also destroys controls left from an earlier set-up. A control is always
 * stopped before it is destroyed once it has started, so its slot returns while the table still
 * exists.
 */
#include "SfxFramework/Source/Wind/SfxWindControlList.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Source/Wind/SfxFxWindField.h"
#include "SfxFramework/Source/Wind/SfxWindControl.h"

SfxWindControlList::SfxWindControlList(ZKKR::ZKAllocator* allocator, SfxSystem* system)
    : m_allocator(allocator), m_system(system) {
    // A head linked to itself is an empty list. AcquireSlot and GetFreeSlotCount test for this,
    // and LinkAfter relies on head->next never being null.
    m_free.next = m_free.previous = &m_free;
    m_used.next = m_used.previous = &m_used;
}

SfxWindControlList::~SfxWindControlList() {
    Reset();
}

void SfxWindControlList::Unlink(SfxWindSlot* slot) {
    if (slot->next != nullptr) slot->next->previous = slot->previous;
    if (slot->previous != nullptr) slot->previous->next = slot->next;
    slot->next = slot->previous = nullptr;
}

void SfxWindControlList::LinkAfter(SfxWindSlot* head, SfxWindSlot* slot) {
    slot->previous = head;
    slot->next = head->next;
    head->next->previous = slot;
    head->next = slot;
}

bool SfxWindControlList::Setup(zk_int32 total, SfxFxWindField* field) {
    Reset();
    // A total of 1 or less leaves no slots, yet set-up still succeeds and keeps the field.
    const zk_int32 count = total - 1;
    if (count > 0) {
        void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(
                                                   static_cast<zk_size_t>(count) * sizeof(SfxWindSlot), 8)
                                             : nullptr;
        if (block == nullptr) {
            Reset();
            return false;
        }
        m_slots = static_cast<SfxWindSlot*>(block);
        // Ids 1 to count in order from the head.
        for (zk_int32 i = count - 1; i >= 0; --i) {
            // The block is raw memory, so each slot is constructed in place. LinkAfter inserts at
            // the head, hence the backward walk: a total of 4 links ids 3, 2, 1, and id 1 is
            // handed out first.
            new (&m_slots[i]) SfxWindSlot{i + 1, nullptr, nullptr};
            LinkAfter(&m_free, &m_slots[i]);
        }
        m_count = count;
    }
    m_field = field;
    if (m_field != nullptr) m_field->SetSlotVector(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0);
    return true;
}

void* SfxWindControlList::CreateControl(const FFX::FXSfxCtrl* handle, zk_int32 effectId, zk_uint8 windMode) {
    if (m_system == nullptr) return nullptr;
    SfxWindControl* control = m_system->CreateWindControl(m_allocator, handle, effectId, windMode);
    if (control == nullptr) return nullptr;
    if (!control->Start()) {
        Destroy(control);
        return nullptr;
    }
    m_controls.push_back(control);
    // This points at the strength inside the control, so it is valid only until Update or
    // DestroyAll destroys that control.
    return control->GetWindAttachment();
}

bool SfxWindControlList::AcquireSlot(FFX::FXSfxCtrl* handle, SfxWindSlot** slot) {
    if (slot == nullptr) return false;
    *slot = nullptr;
    if (m_free.next == &m_free) return false;
    SfxWindSlot* taken = m_free.next;
    Unlink(taken);
    LinkAfter(&m_used, taken);
    if (handle != nullptr) handle->SetWindSlot(taken->id);
    *slot = taken;
    return true;
}

void SfxWindControlList::ReleaseSlot(SfxWindSlot* slot) {
    // A count of 0 means there is no slot table, so the pointer must not be followed.
    if (slot == nullptr || m_count == 0) return;
    Unlink(slot);
    // The slot released last is the next one acquired.
    LinkAfter(&m_free, slot);
}

void SfxWindControlList::SetWind(const SfxWindSlot* slot, const Vector4& wind) {
    if (slot == nullptr || slot->id == 0 || m_field == nullptr) return;
    m_field->SetSlotVector(wind, slot->id);
}

void SfxWindControlList::Destroy(SfxWindControl* control) {
    ZKKR::DeleteObject(control, m_allocator);
}

void SfxWindControlList::Update(zk_float32 dt) {
    for (zk_size_t i = 0; i < m_controls.size();) {
        SfxWindControl* control = m_controls[i];
        if (control->IsActive()) {
            control->Update(dt);
            ++i;
            continue;
        }
        control->Stop();
        Destroy(control);
        // The following controls move down; the walk stays at this position.
        m_controls.erase(m_controls.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SfxWindControlList::DestroyAll() {
    // Stopping gives the slots back and takes the controls off the map's winds, so nothing is
    // left pointing at a destroyed control.
    std::vector<SfxWindControl*> controls;
    // The member list is already empty while the controls are being stopped, so nothing reached
    // from Stop finds a half-destroyed list.
    controls.swap(m_controls);
    for (SfxWindControl* control : controls) {
        control->Stop();
        Destroy(control);
    }
}

void SfxWindControlList::Reset() {
    // The controls go first: they give their slots back into the table freed below.
    DestroyAll();
    m_field = nullptr;
    m_count = 0;
    // The heads may still point into the slot table, so they are closed on themselves as it goes.
    m_free.next = m_free.previous = &m_free;
    m_used.next = m_used.previous = &m_used;
    if (m_slots != nullptr && m_allocator != nullptr) m_allocator->Free(m_slots);
    m_slots = nullptr;
}

zk_int32 SfxWindControlList::GetFreeSlotCount() const {
    zk_int32 n = 0;
    for (const SfxWindSlot* slot = m_free.next; slot != &m_free; slot = slot->next) ++n;
    return n;
}
