/*
 * Keeps a character's lasting conditions in a table sorted by key, with one counted effect object
 * per key, and drives their visuals and periodic actions. Set inserts or replaces, Remove erases,
 * and Update runs the clocks and erases what has run out. Each effect's visual handle records
 * whether its visual plays, so binding a controller can start visuals for effects that were set
 * without one. Reference counts let an effect outlive its table entry while Update still works on
 * it.
 */
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

void ChrStatusAbnormalityEffect::DeleteSelf() {
    // An object made without an allocator goes back to the one that owns its memory.
    ZKKR::ZKAllocator* heap = m_allocator ? m_allocator : ZKKR::GetAllocatorOf(this);
    ZKKR::DeleteObject(this, heap);
}

// Only drops the table's references; a caller that wants the visuals stopped unbinds the
// controller first.
ChrStatusAbnormalities::~ChrStatusAbnormalities() {
    for (zk_int32 i = 0; i < m_count; ++i) m_entries[i].effect->Unref();
    m_count = 0;
}

void ChrStatusAbnormalities::DeleteSelf() {
    ZKKR::ZKAllocator* heap = m_allocator ? m_allocator : ZKKR::GetAllocatorOf(this);
    ZKKR::DeleteObject(this, heap);
}

ChrStatusAbnormalities* ChrStatusAbnormalities::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    ChrStatusAbnormalities* made = new (allocator) ChrStatusAbnormalities(allocator);
    if (made != nullptr) made->AddRef();
    return made;
}

zk_uint8 ChrStatusAbnormalities::KeyOf(zk_int32 kind) {
    // Kinds outside the table share its default entry.
    const bool inTable = kind >= 0 && kind < SpEffect::kCategoryCount;
    // The range test comes before the narrowing cast, as 256 would otherwise wrap to 0 and share
    // the key of kind 0.
    return SpEffect::GetCategoryInfo(inTable ? static_cast<zk_uint8>(kind) : zk_uint8{255}).Priority();
}

zk_int32 ChrStatusAbnormalities::IndexOf(zk_uint8 key) const {
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_entries[i].key == key) return i;
    return -1;
}

// The index must be a used position. With three entries, erasing 0 moves 1 and 2 down and clears
// slot 2. The reference is dropped last, when the table no longer points at the effect.
void ChrStatusAbnormalities::EraseAt(zk_int32 index) {
    ChrStatusAbnormalityEffect* effect = m_entries[index].effect;
    for (zk_int32 i = index; i + 1 < m_count; ++i) m_entries[i] = m_entries[i + 1];
    --m_count;
    m_entries[m_count] = Entry{};
    effect->Unref();
}

void ChrStatusAbnormalities::StartVisual(ChrStatusAbnormalityEffect& effect) {
    if (m_controller == nullptr || effect.visualHandle != -1) return;
    effect.visualHandle = m_controller->CreateSlotSfx(kVisualSlot, effect.visualEffectId, effect.dummyPoly, false, 0.0f, 0);
}

void ChrStatusAbnormalities::StopVisual(ChrStatusAbnormalityEffect& effect) {
    if (m_controller == nullptr || effect.visualHandle == -1) return;
    m_controller->DeleteSfxByHandleId(effect.visualHandle);
    // Back to -1 so that a controller bound later can start the visual again.
    effect.visualHandle = -1;
}

ChrStatusAbnormalityEffect* ChrStatusAbnormalities::Set(zk_int32 kind, zk_float32 remainingTime,
                                                        zk_int32 visualEffectId, zk_uint8 dummyPoly,
                                                        zk_int32 periodicValue, zk_float32 interval) {
    ChrStatusAbnormalityEffect* effect = nullptr;
    if ((visualEffectId != 0 || periodicValue != 0) && m_allocator != nullptr)
        effect = new (m_allocator) ChrStatusAbnormalityEffect(m_allocator);
    if (effect == nullptr) {
        Remove(kind);
        return nullptr;
    }
    effect->remainingTime = remainingTime;
    effect->visualEffectId = visualEffectId;
    effect->dummyPoly = dummyPoly;
    effect->periodicValue = periodicValue;
    effect->interval = interval;
    // This is the table's own reference, given up in EraseAt, on replacement or in the destructor.
    effect->AddRef();
    StartVisual(*effect);

    const zk_uint8 key = KeyOf(kind);
    const zk_int32 at = IndexOf(key);
    if (at >= 0) {
        // The replaced effect's visual goes with it, so the kind plays once.
        ChrStatusAbnormalityEffect* replaced = m_entries[at].effect;
        StopVisual(*replaced);
        m_entries[at].effect = effect;
        // Update may be inside this effect's periodic action right now; the extra reference it
        // holds keeps the object alive past this point.
        replaced->Unref();
        return effect;
    }
    // Keys never outnumber the table's entries (KeyOf answers one of its kKeyCapacity entries).
    zk_int32 position = m_count;
    // Shifts larger keys up to keep the order: adding 4 to 2, 5, 9 moves 9 and then 5 by one place
    // and puts 4 at position 1.
    while (position > 0 && m_entries[position - 1].key > key) {
        m_entries[position] = m_entries[position - 1];
        --position;
    }
    m_entries[position] = Entry{key, effect};
    ++m_count;
    return effect;
}

void ChrStatusAbnormalities::Remove(zk_int32 kind) {
    // Looks up by key, so a kind with the same priority byte as the stored one removes it as well.
    const zk_int32 at = IndexOf(KeyOf(kind));
    if (at < 0) return;
    StopVisual(*m_entries[at].effect);
    EraseAt(at);
}

void ChrStatusAbnormalities::Update(SpEffectTarget* owner, zk_float32 dt) {
    // The periodic value reaches the character, whose reaction may set or remove abnormalities
    // here: walk a copy of the keys and look each up again after the hand-over.
    zk_uint8 keys[kKeyCapacity];
    const zk_int32 count = m_count;
    for (zk_int32 i = 0; i < count; ++i) keys[i] = m_entries[i].key;
    for (zk_int32 i = 0; i < count; ++i) {
        zk_int32 at = IndexOf(keys[i]);
        // An earlier effect's action in this pass removed this key.
        if (at < 0) continue;
        ChrStatusAbnormalityEffect* effect = m_entries[at].effect;
        effect->AddRef();
        effect->intervalClock += dt;
        // The comparison is strict and the excess is dropped: with an interval of 1.0 and steps of
        // 0.5 the clock reads 0.5, 1.0, 1.5 and acts on the third step. A long step still gives
        // one action at most.
        if (effect->intervalClock > effect->interval) {
            // A periodic value of 0 names no action.
            if (owner != nullptr && effect->periodicValue != 0) owner->NotifyChange(effect->periodicValue);
            effect->intervalClock = 0.0f;
        }
        effect->remainingTime -= dt;
        // The action may have shifted positions or put a new effect under this key, so the entry
        // is erased only if it still holds the effect that was ticked.
        at = IndexOf(keys[i]);
        if (effect->remainingTime <= 0.0f && at >= 0 && m_entries[at].effect == effect) {
            StopVisual(*effect);
            EraseAt(at);
        }
        effect->Unref();
    }
}

void ChrStatusAbnormalities::BindEffectController(SfxSlotCtrl* controller) {
    if (controller == m_controller) return;
    // The handles belong to the old controller, so they are stopped there before the pointer
    // changes. Binding null ends here with nothing playing.
    if (m_controller != nullptr) UnbindEffectController(m_controller);
    m_controller = controller;
    for (zk_int32 i = 0; i < m_count; ++i) StartVisual(*m_entries[i].effect);
}

void ChrStatusAbnormalities::UnbindEffectController(SfxSlotCtrl* controller) {
    if (controller == nullptr || controller != m_controller) return;
    for (zk_int32 i = 0; i < m_count; ++i) StopVisual(*m_entries[i].effect);
    // Cleared after the loop, because StopVisual does nothing without a controller.
    m_controller = nullptr;
}

// Adds no reference for the caller.
ChrStatusAbnormalityEffect* ChrStatusAbnormalities::Find(zk_int32 kind) const {
    const zk_int32 at = IndexOf(KeyOf(kind));
    return at >= 0 ? m_entries[at].effect : nullptr;
}
