/*
 * Keeps effects alive for as long as their entries are touched. Request returns a matching live
 * entry or sets up a spare one, its user attaches a handle and touches it, and Update ages the
 * touched and grace bits and ends the entries left with neither. The sweep frees entries that are
 * not permanent, so the setters first look the pointer up in the chain and write only when it is
 * found.
 */
#include "Title/Source/Game/Sound/EffectRequestList.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

bool EffectRequestList::Init(ZKKR::ZKAllocator* allocator) {
    m_chain.Init(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap(), kPermanentEntries);
    return true;
}

void EffectRequestList::Clear() {
    m_chain.Clear();
}

EffectRequestList::Entry* EffectRequestList::Find(zk_uintptr secondKey, zk_int16 slotId, zk_int16 key,
                                                  SfxSlotCtrl* control, bool softEnd) const {
    if (softEnd) return nullptr;
    for (Entry* entry = m_chain.GetHead(); entry != nullptr; entry = entry->next) {
        // Testing both bits against kInUse alone skips spare entries and soft-ending ones
        // together, so a soft request gets an entry of its own each time.
        if ((entry->flags & (kInUse | kSoftEnd)) != kInUse) continue;
        if (entry->secondKey == secondKey && entry->slotId == slotId && entry->key == key && entry->control == control)
            return entry;
    }
    return nullptr;
}

EffectRequestList::Entry* EffectRequestList::Request(bool* found, zk_uintptr secondKey, zk_int16 slotId,
                                                     zk_int16 key, SfxSlotCtrl* control, bool softEnd) {
    if (found != nullptr) *found = false;
    if (Entry* existing = Find(secondKey, slotId, key, control, softEnd)) {
        if (found != nullptr) *found = true;
        return existing;
    }
    Entry* entry = m_chain.Take();
    if (entry == nullptr) return nullptr;
    entry->control = control;
    entry->handle = -1;
    entry->secondKey = secondKey;
    entry->slotId = slotId;
    entry->key = key;
    // Only kPermanent survives from an earlier use, which drops an old kNoGrace. A reused
    // permanent entry becomes 0x01 | 0x02 | 0x04 | 0x10 = 0x17, or 0x1F with a soft end.
    entry->flags =
        static_cast<zk_uint16>((entry->flags & kPermanent) | kInUse | kTouched | kGrace | (softEnd ? kSoftEnd : 0));
    return entry;
}

void EffectRequestList::Touch(Entry* target) {
    Entry* entry = m_chain.InList(target);
    if (entry == nullptr) return;
    const zk_uint16 grace = (entry->flags & kNoGrace) != 0 ? 0 : kGrace;
    entry->flags = static_cast<zk_uint16>((entry->flags & ~kGrace) | kTouched | grace);
}

void EffectRequestList::SetNoGrace(Entry* target) {
    if (Entry* entry = m_chain.InList(target)) entry->flags = static_cast<zk_uint16>(entry->flags | kNoGrace);
}

void EffectRequestList::SetHandle(Entry* target, zk_int32 handle) {
    if (Entry* entry = m_chain.InList(target)) entry->handle = handle;
}

void EffectRequestList::EndEffect(const Entry& entry) {
    SfxSlotCtrl* control = entry.control;
    if (control == nullptr) return;
    const bool byHandle = entry.handle != -1;
    // Slot id -1 is the one-off effects' group on the control: a request under it without a
    // handle names no effect of its own, so it must not end the owner's other one-off effects.
    if (!byHandle && entry.slotId == kNoSlotId) return;
    if ((entry.flags & kSoftEnd) != 0) {
        if (byHandle)
            control->EndSfxByHandleId(entry.handle, kSoftEndFade);
        else
            control->EndSlotSfx(entry.slotId, kSoftEndFade);
    } else if (byHandle) {
        control->DeleteSfxByHandleId(entry.handle);
    } else {
        control->DeleteSlotSfx(entry.slotId);
    }
}

void EffectRequestList::Update() {
    m_chain.Sweep(
        [](Entry& entry) {
            // A spare permanent entry has nothing to end, so it stays as it is.
            if ((entry.flags & kInUse) == 0) return true;
            const bool touched = (entry.flags & kTouched) != 0;
            const bool kept = touched || (entry.flags & kGrace) != 0;
            // A touch earns one more frame of grace, unless the entry asked for none.
            const zk_uint16 grace = touched && (entry.flags & kNoGrace) == 0 ? kGrace : 0;
            // One touch carries an entry through two updates: the first turns kTouched into
            // kGrace, the second uses up kGrace, and the third ends it. With kNoGrace the second
            // update already ends it.
            entry.flags = static_cast<zk_uint16>((entry.flags & ~(kTouched | kGrace)) | grace);
            return kept;
        },
        [](Entry& entry) {
            EndEffect(entry);
            // This must follow EndEffect, which still reads kSoftEnd, the handle and the control.
            // Keeping kPermanent tells the sweep to leave the entry linked, and clearing kInUse
            // lets Take hand it out again.
            entry.flags = static_cast<zk_uint16>(entry.flags & kPermanent);
            entry.handle = -1;
            entry.control = nullptr;
        });
}
