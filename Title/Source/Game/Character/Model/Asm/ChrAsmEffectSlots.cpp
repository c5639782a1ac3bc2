/*
 * Keeps one effect slot controller for each hand and, on top of them, a small cache of effects
 * that live only as long as callers keep asking for them. AcquireCachedSfx finds the hand by dummy
 * polygon, then reuses a running effect with the same key or makes one through CreateHandSfx.
 * Acquiring or refreshing marks the entry as touched. Update releases the entries left unmarked,
 * clears the other marks and then steps the controllers, so callers have to ask again between two
 * updates.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"

#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Game/Character/Model/Effect/ChrEquipSfxSlotCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

bool ChrAsmEffectSlots::Initialize(ChrAsmCtrl* controller) {
    m_controller = controller;
    for (zk_int32 entry : kHandEntries) {
        // A second call keeps the entries that exist; only empty ones are tried again.
        if (m_entries[entry] != nullptr) continue;
        ChrEquipSfxSlotCtrl* slots = NewGameObject<ChrEquipSfxSlotCtrl>(m_allocator, "ChrEquipSfxSlotCtrl", m_allocator);
        if (slots == nullptr) continue;
        if (!slots->Attach(entry, controller, kHandCapacity)) {
            // The controller is not stored yet, so nothing else would free it.
            DeleteGameObject(m_allocator, slots);
            continue;
        }
        m_entries[entry] = slots;
    }
    return true;
}

void ChrAsmEffectSlots::Update(zk_float32 frameTime) {
    // A kept effect no track asked for since the last update ends; the others wait for the next.
    for (CachedSfx& cached : m_cache) {
        if (cached.handle == 0) continue;
        // An effect acquired between two updates survives the first, which clears its mark, and
        // ends at the second unless it was asked for again. One that stopped by itself is released
        // even when touched.
        if (!cached.touched || !IsRunning(cached))
            ReleaseCached(cached);
        else
            cached.touched = false;
    }
    for (ChrEquipSfxSlotCtrl* entry : m_entries)
        if (entry != nullptr) entry->Update(frameTime);
}

void ChrAsmEffectSlots::Clear() {
    // The records are dropped without ending each effect, since the controllers that run them are
    // cleared next. The handle counter is not reset, so the next effect does not reuse a number
    // given out before.
    for (CachedSfx& cached : m_cache) cached = CachedSfx{};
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
    // Hand 2 returns 1 and hand -1 returns -2, while hand 1 with no entry returns 6; only 0 means
    // the delete was passed on.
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

// ---- The equipment-effect cache

zk_int32 ChrAsmEffectSlots::HandWithDummyPoly(zk_int32 dummyPoly) const {
    const ChrAsmModel* model = m_controller != nullptr ? m_controller->GetModel() : nullptr;
    if (model == nullptr || dummyPoly < 0) return -1;
    // The right hand's weapon (selector -1) is asked before the left's (-2).
    for (zk_int32 hand : {1, 0}) {
        const ChrAsmModelBase* part = model->GetHandPartModel(hand == 1 ? -1 : -2);
        if (part == nullptr) continue;
        DummyPolyMatrixQuery query;
        if (part->QueryDummyPoly(dummyPoly, query) && !query.IsEmpty()) return hand;
    }
    return -1;
}

// Looks the effect up by handle id in its hand's attached list. An effect that has left the list
// counts as ended, just like one still listed with the ended bit.
bool ChrAsmEffectSlots::IsRunning(const CachedSfx& cached) const {
    const ChrEquipSfxSlotCtrl* entry = HandEntry(cached.hand);
    if (entry == nullptr || cached.effectHandle == -1) return false;
    for (const SfxSlotCtrl::AttachedNode* node = entry->GetAttachedList(); node != nullptr; node = node->next)
        if (node->handleId == cached.effectHandle) return (node->flags & SfxSlotCtrl::kEndedBit) == 0;
    return false;
}

void ChrAsmEffectSlots::ReleaseCached(CachedSfx& cached) {
    if (ChrEquipSfxSlotCtrl* entry = HandEntry(cached.hand)) entry->EndSfxByHandleId(cached.effectHandle, 0.0f);
    cached = CachedSfx{};
}

const ChrAsmEffectSlots::CachedSfx* ChrAsmEffectSlots::FindCached(zk_int32 handle) const {
    // Free entries carry handle 0, so searching for 0 would return a free entry as if it were a
    // kept effect.
    if (handle <= 0) return nullptr;
    for (const CachedSfx& cached : m_cache)
        if (cached.handle == handle) return &cached;
    return nullptr;
}

// One pass over the cache both looks for the key (hand, slot, effect, dummy polygon) and remembers
// the first free entry, so a new effect needs no second search.
zk_int32 ChrAsmEffectSlots::AcquireCachedSfx(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPoly) {
    const zk_int32 hand = HandWithDummyPoly(dummyPoly);
    if (hand < 0 || effectId < 0) return 0;
    CachedSfx* spare = nullptr;
    for (CachedSfx& cached : m_cache) {
        if (cached.handle == 0) {
            if (spare == nullptr) spare = &cached;
            continue;
        }
        if (cached.hand != hand || cached.slotId != slotId || cached.effectId != effectId ||
            cached.dummyPoly != dummyPoly)
            continue;
        if (IsRunning(cached)) {
            cached.touched = true;
            return cached.handle;
        }
        // Its effect ended on its own: the entry is made again below.
        cached = CachedSfx{};
        if (spare == nullptr) spare = &cached;
    }
    // Tested before the effect is made: an effect created without a record could never be released
    // by Update.
    if (spare == nullptr) return 0;
    const zk_int32 made = CreateHandSfx(hand, effectId, dummyPoly, slotId, 0);
    if (made == -1) return 0;
    if (++m_lastCacheHandle <= 0) m_lastCacheHandle = 1;
    spare->handle = m_lastCacheHandle;
    spare->hand = hand;
    spare->slotId = slotId;
    spare->effectId = effectId;
    spare->dummyPoly = dummyPoly;
    spare->effectHandle = made;
    spare->touched = true;
    return spare->handle;
}

bool ChrAsmEffectSlots::IsCachedSfxValid(zk_int32 handle) const {
    const CachedSfx* cached = FindCached(handle);
    return cached != nullptr && IsRunning(*cached);
}

void ChrAsmEffectSlots::RefreshCachedSfx(zk_int32 handle) {
    // The cast only undoes the const that FindCached adds, as this method is not const. An unknown
    // handle is ignored, and touching an ended effect does not keep it, because Update also checks
    // that it runs.
    if (CachedSfx* cached = const_cast<CachedSfx*>(FindCached(handle))) cached->touched = true;
}

zk_int32 ChrAsmEffectSlots::GetCachedSfxCount() const {
    zk_int32 count = 0;
    for (const CachedSfx& cached : m_cache)
        if (cached.handle != 0) ++count;
    return count;
}
