// The controller's registry of named effect slots: records survive clip ends and are released by
// cut changes, by their mark, or once their effects have ended.
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

// An idle record has a null slot and lacks kInUse. While in use it owns its slot; createdCut and
// touched decide whether the record survives a cut change, and mark lets a group be released
// together.
struct DemoTimeLineController::SlotRecord {
    SlotRecord* next;
    zk_wchar name[33];
    zk_int32 mark;
    zk_int32 createdCut;
    zk_uint16 argument;
    zk_uint8 flags;
    zk_uint8 touched;
    DemoSfxSlot* slot;
};

namespace DemoTimeLineControllerSlotsDetail {

// Folds only the ASCII letters A to Z; other characters, full-width letters included, have to
// match exactly.
zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

// After the loop at least one string has ended, so the last comparison is true only when both
// have. "Ab" equals "aB", but "ab" against "abc" compares 0 with 'c' and fails. A null name
// matches nothing.
bool SameName(const zk_wchar* a, const zk_wchar* b) {
    if (a == nullptr || b == nullptr) return false;
    zk_int32 i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return a[i] == b[i];
}

}  // namespace DemoTimeLineControllerSlotsDetail

// Ends the effects and deletes the slot before the record goes idle or is freed. The record itself
// may be gone on return, so a caller walking the list must read next beforehand.
void DemoTimeLineController::ReleaseSlot(SlotRecord* record) {
    if (record->slot != nullptr) {
        record->slot->Reset();
        ZKKR::DeleteObject(record->slot, m_allocator);
        record->slot = nullptr;
    }
    record->name[0] = 0;
    if (record->flags & kPreCreated) {
        record->flags = kPreCreated;
        return;
    }
    // Walking the address of each link lets the head and an inner record be unlinked by the same
    // assignment.
    for (SlotRecord** at = &m_slots; *at != nullptr; at = &(*at)->next)
        if (*at == record) {
            *at = record->next;
            break;
        }
    m_allocator->Free(record);
}

// Frees pre-created records as well, which ReleaseSlot would keep in the list; that is why the
// slot is torn down here directly.
void DemoTimeLineController::FreeSlots() {
    while (SlotRecord* record = m_slots) {
        m_slots = record->next;
        if (record->slot != nullptr) {
            record->slot->Reset();
            ZKKR::DeleteObject(record->slot, m_allocator);
        }
        m_allocator->Free(record);
    }
}

// A failed allocation just ends the loop: fewer records are ready, and AcquireSlot makes more when
// it needs them.
void DemoTimeLineController::PreCreateSlots() {
    for (zk_int32 i = 0; i < kPreSlots; ++i) {
        auto* record = static_cast<SlotRecord*>(m_allocator->AllocateAligned(sizeof(SlotRecord), alignof(SlotRecord)));
        if (record == nullptr) return;
        *record = SlotRecord{};
        record->flags = kPreCreated;
        record->next = m_slots;
        m_slots = record;
    }
}

// Fills everything but createdCut, which a reused record still holds from its last use; the
// StartSlot methods write it straight after.
DemoTimeLineController::SlotRecord* DemoTimeLineController::AcquireSlot(zk_int32 effectId, zk_uint16 argument,
                                                                        zk_int32 mark, const zk_wchar* name,
                                                                        DemoTimeLineContext* context) {
    SlotRecord* record = nullptr;
    for (SlotRecord* at = m_slots; at != nullptr && record == nullptr; at = at->next)
        if ((at->flags & kInUse) == 0) record = at;
    bool made = false;
    if (record == nullptr) {
        record = static_cast<SlotRecord*>(m_allocator->AllocateAligned(sizeof(SlotRecord), alignof(SlotRecord)));
        if (record == nullptr) return nullptr;
        *record = SlotRecord{};
        made = true;
    }
    record->slot = new (m_allocator) DemoSfxSlot(m_allocator, context, true);
    if (record->slot == nullptr) {
        // Only a record made in this call is freed. It is not linked yet, so the list stays
        // untouched, and a reused record simply remains idle because kInUse has not been set.
        if (made) m_allocator->Free(record);
        return nullptr;
    }
    if (made) {
        record->next = m_slots;
        m_slots = record;
    }
    zk_int32 n = 0;
    // Copies at most 32 characters, leaving the last of the 33 elements for the terminator. A null
    // name is stored as an empty one.
    for (; name != nullptr && n < 32 && name[n] != 0; ++n) record->name[n] = name[n];
    record->name[n] = 0;
    record->slot->SetEffectId(effectId);
    record->flags = static_cast<zk_uint8>(record->flags | kInUse);
    record->touched = 1;
    record->mark = mark;
    record->argument = argument;
    return record;
}

bool DemoTimeLineController::StartSlotAt(zk_int32 effectId, zk_uint16 argument, zk_int32 mark, const zk_wchar* name,
                                         DemoTimeLineContext* context, const Matrix44& transform, zk_int32 createdCut) {
    SlotRecord* record = AcquireSlot(effectId, argument, mark, name, context);
    if (record == nullptr) return false;
    record->createdCut = createdCut;
    // The result tells whether the start succeeded. On false the record still stays in use until
    // one of the release paths takes it.
    return record->slot->StartAt(transform, argument);
}

bool DemoTimeLineController::StartSlotOnCharacter(zk_int32 effectId, zk_uint16 argument, zk_int32 mark,
                                                  const zk_wchar* name, DemoTimeLineContext* context,
                                                  ChrHandle character, const Matrix44& transform,
                                                  zk_int32 createdCut) {
    SlotRecord* record = AcquireSlot(effectId, argument, mark, name, context);
    if (record == nullptr) return false;
    record->createdCut = createdCut;
    return record->slot->StartOnCharacter(character, static_cast<zk_int16>(argument), transform, argument);
}

bool DemoTimeLineController::StartSlotOnModel(zk_int32 effectId, zk_uint16 argument, zk_int32 mark,
                                              const zk_wchar* name, DemoTimeLineContext* context, GameEntity* model,
                                              const Matrix44& transform, zk_int32 createdCut) {
    SlotRecord* record = AcquireSlot(effectId, argument, mark, name, context);
    if (record == nullptr) return false;
    record->createdCut = createdCut;
    return record->slot->StartOnModel(model, static_cast<zk_int16>(argument), transform, argument);
}

// First half of a cut change: marked slots lose their touch here, MoveNamedSlots touches those the
// new cut places again, and ReleaseUntouched drops the rest.
void DemoTimeLineController::BeginCut(zk_int32 cut) {
    for (SlotRecord* record = m_slots; record != nullptr; record = record->next) {
        if (record->mark == kOneShotMark) continue;
        if (record->slot != nullptr) record->slot->ClearStatus(0);
        record->touched = 0;
    }
    for (SlotRecord* record = m_slots; record != nullptr;) {
        SlotRecord* next = record->next;
        // Here one-shot slots go too. BeginCut(3) releases what was created in cut 3 or later, so
        // entering an earlier cut again does not double its effects, while slots from cuts 0 to 2
        // remain.
        if ((record->flags & kInUse) != 0 && record->createdCut >= cut) ReleaseSlot(record);
        record = next;
    }
}

// One-shot slots pass this test because AcquireSlot touches them and BeginCut leaves that touch
// alone.
void DemoTimeLineController::ReleaseUntouched() {
    for (SlotRecord* record = m_slots; record != nullptr;) {
        SlotRecord* next = record->next;
        if ((record->flags & kInUse) != 0 && record->touched == 0) ReleaseSlot(record);
        record = next;
    }
}

// The one-shot mark is refused, so such slots cannot be released as a group.
void DemoTimeLineController::ReleaseByMark(zk_int32 mark) {
    if (mark == kOneShotMark) return;
    for (SlotRecord* record = m_slots; record != nullptr;) {
        SlotRecord* next = record->next;
        if ((record->flags & kInUse) != 0 && record->mark == mark) ReleaseSlot(record);
        record = next;
    }
}

// Applies to every mark: a slot whose effects have ended is released even if its cut is still
// running.
void DemoTimeLineController::Reap() {
    for (SlotRecord* record = m_slots; record != nullptr;) {
        SlotRecord* next = record->next;
        if ((record->flags & kInUse) != 0 && (record->slot == nullptr || record->slot->AreEffectsEnded()))
            ReleaseSlot(record);
        record = next;
    }
}

void DemoTimeLineController::UpdateAttachments() {
    for (SlotRecord* record = m_slots; record != nullptr; record = record->next)
        if (record->slot != nullptr) record->slot->FollowAttachment();
}

bool DemoTimeLineController::HasSlot(const zk_wchar* name) const {
    for (const SlotRecord* record = m_slots; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0 && DemoTimeLineControllerSlotsDetail::SameName(record->name, name))
            return true;
    return false;
}

// Names need not be unique, so the walk goes on after a match and moves every slot of that name.
void DemoTimeLineController::MoveNamedSlots(const zk_wchar* name, const ChrHandle* character, GameEntity* model,
                                            bool takeModel, const Matrix44& transform) {
    for (SlotRecord* record = m_slots; record != nullptr; record = record->next) {
        if (record->slot == nullptr || !DemoTimeLineControllerSlotsDetail::SameName(record->name, name)) continue;
        if (record->touched == 0) {
            // Done only on the first move after BeginCut, as later moves in the same cut find the
            // slot touched already.
            record->slot->ClearStatus(1);
            record->touched = 1;
        }
        // The attachment is set before the transform. With neither a character nor takeModel, the
        // slot keeps the attachment it has.
        if (character != nullptr) record->slot->SetCharacter(*character);
        if (takeModel) record->slot->SetModel(model);
        record->slot->SetTransform(transform);
    }
}

void DemoTimeLineController::MoveSlots(const zk_wchar* name, const Matrix44& transform) {
    MoveNamedSlots(name, nullptr, nullptr, false, transform);
}

void DemoTimeLineController::MoveSlotsOnCharacter(const zk_wchar* name, ChrHandle character,
                                                  const Matrix44& transform) {
    MoveNamedSlots(name, &character, nullptr, false, transform);
}

void DemoTimeLineController::MoveSlotsOnModel(GameEntity* model, const zk_wchar* name, const Matrix44& transform) {
    // takeModel is passed separately so that a null model is still handed to the slot instead of
    // reading as "no change".
    MoveNamedSlots(name, nullptr, model, true, transform);
}

// Idle pre-created records are not counted, so the result is 0 right after Initialize although the
// list already has entries.
zk_int32 DemoTimeLineController::CountSlots() const {
    zk_int32 n = 0;
    for (const SlotRecord* record = m_slots; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0) ++n;
    return n;
}

// Returns the first match in list order, which need not be the newest since reused records keep
// their place. The registry still owns the slot, and the pointer ends with its record's release.
DemoSfxSlot* DemoTimeLineController::FindSlot(const zk_wchar* name) const {
    for (const SlotRecord* record = m_slots; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0 && DemoTimeLineControllerSlotsDetail::SameName(record->name, name))
            return record->slot;
    return nullptr;
}
