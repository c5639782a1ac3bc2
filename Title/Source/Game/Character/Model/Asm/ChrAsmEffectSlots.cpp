#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"

#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

bool ChrAsmEffectSlots::Initialize(ChrAsmCtrl* controller) {
    m_controller = controller;
    for (zk_int32 entry : kHandEntries) {
        if (m_entries[entry] != nullptr) continue;
        ChrEquipSfxSlotCtrl* slots = NewGameObject<ChrEquipSfxSlotCtrl>(m_allocator, "ChrEquipSfxSlotCtrl", m_allocator);
        if (slots == nullptr) continue;
        if (!slots->Attach(entry, controller, kHandCapacity)) {
            DeleteGameObject(m_allocator, slots);
            continue;
        }
        m_entries[entry] = slots;
    }
    return true;
}

void ChrAsmEffectSlots::Update(zk_float32 frameTime) {
    for (ChrEquipSfxSlotCtrl* entry : m_entries)
        if (entry != nullptr) entry->Update(frameTime);
}

void ChrAsmEffectSlots::Clear() {
    for (ChrEquipSfxSlotCtrl*& entry : m_entries) {
        if (entry == nullptr) continue;
        entry->Clear();
        DeleteGameObject(m_allocator, entry);
    }
}

ChrEquipSfxSlotCtrl* ChrAsmEffectSlots::HandEntry(zk_int32 hand) const {
    return hand == 0 || hand == 1 ? m_entries[kHandEntries[hand]] : nullptr;
}

zk_int32 ChrAsmEffectSlots::CreateHandSfx(zk_int32 hand, zk_int32 effectId, zk_int32 dummyPoly, zk_int32 slotId,
                                          zk_int32 flags) {
    ChrEquipSfxSlotCtrl* entry = HandEntry(hand);
    return entry != nullptr ? entry->CreateSfx(effectId, dummyPoly, slotId, flags) : -1;
}

zk_int32 ChrAsmEffectSlots::DeleteHandSfx(zk_int32 hand, zk_int32 slotId) {
    if (hand != 0 && hand != 1) return hand - 1;
    ChrEquipSfxSlotCtrl* entry = HandEntry(hand);
    if (entry == nullptr) return kHandEntries[hand];
    entry->DeleteSlotSfx(slotId);
    return 0;
}

zk_int32 ChrAsmEffectSlots::FindHandSfx(zk_int32 hand, zk_int32 slotId) const {
    const ChrEquipSfxSlotCtrl* entry = HandEntry(hand);
    return entry != nullptr ? entry->GetHandleId(slotId) : -1;
}
