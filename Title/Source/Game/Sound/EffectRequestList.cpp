#include "Title/Source/Game/Sound/EffectRequestList.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sfx/SfxSlotCtrl.h"

EffectRequestList::~EffectRequestList() {
    Clear();
}

bool EffectRequestList::Init(ZKKR::ZKAllocator* allocator) {
    m_allocator = allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
    for (zk_int32 i = 0; i < kPermanentEntries; ++i) {
        void* block = m_allocator->Allocate(sizeof(Entry));
        if (block == nullptr) break;
        Entry* entry = new (block) Entry();
        entry->flags = kPermanent;
        entry->next = m_head;
        m_head = entry;
    }
    return true;
}

void EffectRequestList::Clear() {
    Entry* entry = m_head;
    m_head = nullptr;
    while (entry != nullptr) {
        Entry* next = entry->next;
        entry->~Entry();
        m_allocator->Free(entry);
        entry = next;
    }
    m_allocator = nullptr;
}

EffectRequestList::Entry* EffectRequestList::Find(zk_uintptr secondKey, zk_int16 slotId, zk_int16 key,
                                                  SfxSlotCtrl* control, bool softEnd) const {
    if (softEnd) return nullptr;
    for (Entry* entry = m_head; entry != nullptr; entry = entry->next) {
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
    Entry* entry = nullptr;
    for (Entry* spare = m_head; entry == nullptr && spare != nullptr; spare = spare->next)
        if ((spare->flags & kInUse) == 0) entry = spare;
    if (entry == nullptr) {
        // Before Init (or after Clear) there is no allocator to take a new entry from.
        void* block = m_allocator != nullptr ? m_allocator->Allocate(sizeof(Entry)) : nullptr;
        if (block == nullptr) return nullptr;
        entry = new (block) Entry();
        entry->next = m_head;
        m_head = entry;
    }
    entry->control = control;
    entry->handle = -1;
    entry->secondKey = secondKey;
    entry->slotId = slotId;
    entry->key = key;
    entry->flags =
        static_cast<zk_uint16>((entry->flags & kPermanent) | kInUse | kTouched | kGrace | (softEnd ? kSoftEnd : 0));
    return entry;
}

EffectRequestList::Entry* EffectRequestList::InList(const Entry* target) const {
    for (Entry* entry = m_head; entry != nullptr; entry = entry->next)
        if (entry == target) return entry;
    return nullptr;
}

void EffectRequestList::Touch(Entry* target) {
    Entry* entry = InList(target);
    if (entry == nullptr) return;
    const zk_uint16 grace = (entry->flags & kNoGrace) != 0 ? 0 : kGrace;
    entry->flags = static_cast<zk_uint16>((entry->flags & ~kGrace) | kTouched | grace);
}

void EffectRequestList::SetNoGrace(Entry* target) {
    if (Entry* entry = InList(target)) entry->flags = static_cast<zk_uint16>(entry->flags | kNoGrace);
}

void EffectRequestList::SetHandle(Entry* target, zk_int32 handle) {
    if (Entry* entry = InList(target)) entry->handle = handle;
}

void EffectRequestList::EndEffect(const Entry& entry) {
    SfxSlotCtrl* control = entry.control;
    if (control == nullptr) return;
    const bool byHandle = entry.handle != -1;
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
    Entry* previous = nullptr;
    for (Entry* entry = m_head; entry != nullptr;) {
        Entry* next = entry->next;
        if ((entry->flags & kInUse) == 0) {
            previous = entry;
            entry = next;
            continue;
        }
        const bool touched = (entry->flags & kTouched) != 0;
        const bool kept = touched || (entry->flags & kGrace) != 0;
        // A touch earns one more frame of grace, unless the entry asked for none.
        const zk_uint16 grace = touched && (entry->flags & kNoGrace) == 0 ? kGrace : 0;
        entry->flags = static_cast<zk_uint16>((entry->flags & ~(kTouched | kGrace)) | grace);
        if (kept) {
            previous = entry;
            entry = next;
            continue;
        }
        EndEffect(*entry);
        if ((entry->flags & kPermanent) != 0) {
            entry->flags = kPermanent;
            entry->handle = -1;
            entry->control = nullptr;
            previous = entry;
        } else {
            if (previous != nullptr)
                previous->next = next;
            else
                m_head = next;
            entry->~Entry();
            m_allocator->Free(entry);
        }
        entry = next;
    }
}
