/*
 * Keeps a linked list of targets for one character and answers which of them is locked or scores
 * best. Entries hold handles, not pointers, and the queries resolve them again through the target
 * manager, so a vanished target reads as null. LockOn swaps the list for a single locked entry and
 * sets m_hasTarget, which gates the locked-entry and character queries but not GetBestCandidate.
 * Entries pass through AcquireEntry, AppendEntry and ReleaseEntry, where the allocated flag
 * decides between freeing and reuse.
 */
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

CharacterLockTargetCtrl::CharacterLockTargetCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

CharacterLockTargetCtrl::~CharacterLockTargetCtrl() {
    // The allocator must still be alive here. Entries on the free list are left alone, since
    // ReleaseEntry puts none of the allocator's own there.
    ReleaseAllEntries();
}

bool CharacterLockTargetCtrl::SetOwner(CharacterCtrl* owner) {
    m_owner = owner;
    return true;
}

void CharacterLockTargetCtrl::Update(const GameFrameRecord& frame) {
    (void)frame;
}

TargetCtrl* CharacterLockTargetCtrl::ResolveTarget(zk_uint32 handle) {
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
    return targets != nullptr ? targets->GetTarget(handle) : nullptr;
}

LockTargetEntry* CharacterLockTargetCtrl::GetLockedEntry() const {
    if (!m_hasTarget) return nullptr;
    for (LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) {
        if ((entry->flags & LockTargetEntry::kFlagLocked) == 0) continue;
        return ResolveTarget(entry->target) != nullptr ? entry : nullptr;
    }
    return nullptr;
}

LockTargetEntry* CharacterLockTargetCtrl::FindEntry(const CharacterCtrlBase* character) const {
    if (!m_hasTarget || character == nullptr) return nullptr;
    for (LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) {
        const TargetCtrl* target = ResolveTarget(entry->target);
        // An entry whose target is gone is passed over and the walk goes on, unlike the
        // locked-entry queries, which stop at the first locked one.
        if (target != nullptr && target->GetEntity() == character) return entry;
    }
    return nullptr;
}

TargetCtrl* CharacterLockTargetCtrl::GetLockedTarget() const {
    if (!m_hasTarget) return nullptr;
    for (LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) {
        if ((entry->flags & LockTargetEntry::kFlagLocked) != 0) return ResolveTarget(entry->target);
    }
    return nullptr;
}

TargetCtrl* CharacterLockTargetCtrl::GetBestCandidate() const {
    const LockTargetEntry* best = nullptr;
    for (const LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) {
        if ((entry->flags & LockTargetEntry::kFlagCandidate) == 0) continue;
        if ((entry->flags & LockTargetEntry::kFlagExcluded) != 0) continue;
        // The strict comparison keeps the earlier of two equal scores: 3, 5, 5 picks the second
        // entry.
        if (best == nullptr || entry->score > best->score) best = entry;
    }
    // Resolved only after the choice, so a vanished winner gives null rather than the runner-up.
    return best != nullptr ? ResolveTarget(best->target) : nullptr;
}

void CharacterLockTargetCtrl::LockOn(CharacterCtrlBase* character, zk_int32 value) {
    (void)value;
    if (character == nullptr) {
        ReleaseAllEntries();
        m_hasTarget = 0;
        return;
    }
    if (m_head != nullptr) {
        const TargetCtrl* first = ResolveTarget(m_head->target);
        if (first != nullptr && first->GetEntity() == character) return;
    }
    // Taken before the old list is released, so a failed allocation leaves the current lock as it
    // was.
    LockTargetEntry* entry = AcquireEntry();
    if (entry == nullptr) return;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
    entry->target = targets != nullptr ? targets->MakeHandle(GetEntityTargetCtrl(character)) : 0;
    // Or-ed in, not assigned: kFlagAllocated must survive, or ReleaseEntry would put the entry on
    // the free list instead of freeing it. A fresh entry ends up with 0x01 | 0x08 | 0x20 = 0x29.
    entry->flags |= LockTargetEntry::kFlagKept | LockTargetEntry::kFlagLocked;
    character->GetPosition(&entry->position);
    // The whole previous list goes, not only its first entry: entries left unlinked would never
    // return to the allocator.
    ReleaseAllEntries();
    AppendEntry(entry);
    m_hasTarget = 1;
}

void CharacterLockTargetCtrl::RefreshPositions() {
    if (!m_hasTarget) return;
    for (LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) {
        // An entry that no longer resolves keeps its last known position.
        if (const TargetCtrl* target = ResolveTarget(entry->target)) target->GetPosition(&entry->position);
    }
}

void CharacterLockTargetCtrl::AppendEntry(LockTargetEntry* entry) {
    if (entry == nullptr) return;
    // A stale link would drag other entries into the list, so it is cut before the entry becomes
    // the tail.
    entry->next = nullptr;
    if (m_tail != nullptr) {
        m_tail->next = entry;
    } else {
        m_head = entry;
    }
    m_tail = entry;
}

LockTargetEntry* CharacterLockTargetCtrl::AcquireEntry() {
    LockTargetEntry* entry = m_freeHead;
    if (entry != nullptr) {
        m_freeHead = entry->next;
        entry->next = nullptr;
    } else {
        void* block = m_allocator != nullptr
                          ? m_allocator->AllocateAligned(sizeof(LockTargetEntry), alignof(LockTargetEntry))
                          : nullptr;
        if (block == nullptr) return nullptr;
        entry = new (block) LockTargetEntry();
        entry->flags = LockTargetEntry::kFlagAllocated;
    }
    entry->flags &= static_cast<zk_uint8>(~LockTargetEntry::kFlagFree);
    return entry;
}

void CharacterLockTargetCtrl::ReleaseEntry(LockTargetEntry* entry) {
    if (entry == nullptr) return;
    if ((entry->flags & LockTargetEntry::kFlagAllocated) != 0) {
        entry->~LockTargetEntry();
        // AcquireEntry sets the allocated flag only on memory that m_allocator supplied, so the
        // pointer needs no null test here.
        m_allocator->Free(entry);
        return;
    }
    // The position and the search measures are not reset, so whoever reuses the entry must write
    // them.
    entry->target = 0;
    // The allocated bit is already known to be clear, so the result is just kFlagFree (0x02): old
    // locked or candidate flags do not reach the next use.
    entry->flags =
        static_cast<zk_uint8>((entry->flags & LockTargetEntry::kFlagAllocated) | LockTargetEntry::kFlagFree);
    entry->score = 0.0f;
    entry->scoreWord = 0;
    entry->next = m_freeHead;
    m_freeHead = entry;
}

void CharacterLockTargetCtrl::ReleaseAllEntries() {
    // m_hasTarget is not touched here; LockOn sets it after the release, to 0 or 1.
    LockTargetEntry* entry = m_head;
    m_head = nullptr;
    m_tail = nullptr;
    while (entry != nullptr) {
        // Read first, because ReleaseEntry either destroys the entry or points its next into the
        // free list.
        LockTargetEntry* next = entry->next;
        ReleaseEntry(entry);
        entry = next;
    }
}

// The array reference fixes the length at compile time, so a caller cannot pass fewer than eight
// values.
void CharacterLockTargetCtrl::SetLockOnParams(const zk_float32 (&params)[kLockOnParamCount]) {
    for (zk_int32 i = 0; i < kLockOnParamCount; ++i) m_lockOnParams[i] = params[i];
}
