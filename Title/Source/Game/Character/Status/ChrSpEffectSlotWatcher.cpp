/*
 * Turns the calls made while an animation event runs into adding and later removing a special
 * effect on the controller. Watch and Touch only set flags on linked entries; Update acts on those
 * flags and then clears the touched mark, so one of them must run before Update in each frame that
 * is to keep a non-persistent effect. An entry goes from in use to added to ending, and its effect
 * is removed one Update after it was marked. Bind has to come first, since without an allocator
 * Watch can only answer the dummy.
 */
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"

// The controller given to Bind must still be alive here unless Shutdown already ran, because
// Shutdown calls it for entries whose effect was added.
ChrSpEffectSlotWatcher::~ChrSpEffectSlotWatcher() { Shutdown(); }

SpEffectWatchEntry* ChrSpEffectSlotWatcher::NewEntry() {
    if (m_allocator == nullptr) return nullptr;
    void* block = m_allocator->Allocate(sizeof(SpEffectWatchEntry));
    return block != nullptr ? new (block) SpEffectWatchEntry() : nullptr;
}

void ChrSpEffectSlotWatcher::FreeEntry(SpEffectWatchEntry* entry) {
    entry->~SpEffectWatchEntry();
    if (m_allocator != nullptr) m_allocator->Free(entry);
}

bool ChrSpEffectSlotWatcher::Contains(const SpEffectWatchEntry* entry) const {
    for (const SpEffectWatchEntry* e = m_first; e != nullptr; e = e->next)
        if (e == entry) return true;
    return false;
}

// Meant for an empty watcher: entries already listed are kept, two more are put before them, and
// FreeEntry later returns all of them to the allocator stored here.
bool ChrSpEffectSlotWatcher::Bind(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* effects) {
    m_allocator = allocator;
    m_effects = effects;
    for (zk_int32 i = 0; i < kPooledCount; ++i) {
        SpEffectWatchEntry* entry = NewEntry();
        if (entry == nullptr) continue;
        entry->flags = SpEffectWatchEntry::kPooled;
        entry->next = m_first;
        m_first = entry;
    }
    return true;
}

SpEffectWatchEntry* ChrSpEffectSlotWatcher::Watch(zk_uint8 trackKind, zk_uint16 key, zk_int32 effectId,
                                                  zk_int8 stateType, zk_uint8 sourceKind, bool persistent) {
    for (SpEffectWatchEntry* entry = m_first; entry != nullptr; entry = entry->next) {
        // An ending entry no longer stands for its event, so an event that comes back before the
        // removal gets a new entry.
        if (!entry->Has(SpEffectWatchEntry::kInUse) || entry->Has(SpEffectWatchEntry::kEnding)) continue;
        if (entry->key != key || entry->trackKind != trackKind) continue;
        // The running event re-registered: it counts as touched, so that an event that only
        // calls Watch each frame keeps its effect.
        if (entry->effectId == effectId && entry->Has(SpEffectWatchEntry::kPersistent) == persistent) {
            entry->flags |= SpEffectWatchEntry::kTouched;
            return entry;
        }
        entry->flags |= SpEffectWatchEntry::kEnding;
        break;
    }
    // A replaced entry is still in use until Update frees it, so one event that changes its effect
    // occupies two entries for a while.
    SpEffectWatchEntry* entry = m_first;
    while (entry != nullptr && entry->Has(SpEffectWatchEntry::kInUse)) entry = entry->next;
    if (entry == nullptr) {
        entry = NewEntry();
        if (entry == nullptr) {
            // Resetting the dummy wipes whatever a previous caller wrote into it.
            m_dummy = SpEffectWatchEntry{};
            return &m_dummy;
        }
        entry->next = m_first;
        m_first = entry;
    }
    entry->effectId = effectId;
    entry->stateType = stateType;
    entry->sourceKind = sourceKind;
    entry->key = key;
    entry->trackKind = trackKind;
    // Only the pooled bit survives reuse: a pooled entry starts at 0x07, or 0x27 when persistent,
    // and an allocated one at 0x06 or 0x26.
    entry->flags = static_cast<zk_uint8>((entry->flags & SpEffectWatchEntry::kPooled) | SpEffectWatchEntry::kInUse |
                                         SpEffectWatchEntry::kTouched |
                                         (persistent ? SpEffectWatchEntry::kPersistent : 0));
    return entry;
}

bool ChrSpEffectSlotWatcher::Touch(SpEffectWatchEntry* entry) {
    if (entry == nullptr || entry->Has(SpEffectWatchEntry::kEnding) || !Contains(entry)) return false;
    entry->flags |= SpEffectWatchEntry::kTouched;
    return true;
}

void ChrSpEffectSlotWatcher::Update() {
    // The link is the pointer that leads to the current entry, so the head and later entries are
    // unlinked the same way.
    SpEffectWatchEntry** link = &m_first;
    while (SpEffectWatchEntry* entry = *link) {
        if (!entry->Has(SpEffectWatchEntry::kInUse)) {
            link = &entry->next;
            continue;
        }
        if (entry->Has(SpEffectWatchEntry::kEnding)) {
            // An entry replaced before its first pass added nothing: removing its id would take
            // away the same effect from whoever else added it.
            if (m_effects != nullptr && entry->Has(SpEffectWatchEntry::kAdded))
                m_effects->RemoveSpEffect(entry->effectId);
            if (entry->Has(SpEffectWatchEntry::kPooled)) {
                // Back to free: the other fields keep old values until Watch overwrites them.
                entry->flags = SpEffectWatchEntry::kPooled;
                link = &entry->next;
            } else {
                *link = entry->next;
                FreeEntry(entry);
            }
            continue;
        }
        if (entry->Has(SpEffectWatchEntry::kAdded)) {
            const bool untouched = !entry->Has(SpEffectWatchEntry::kTouched);
            if (untouched && !entry->Has(SpEffectWatchEntry::kPersistent))
                entry->flags |= SpEffectWatchEntry::kEnding;
            // An effect that expired by itself (or that the engine refused) ends the entry.
            if (untouched && (m_effects == nullptr || !m_effects->HasSpEffect(entry->effectId)))
                entry->flags |= SpEffectWatchEntry::kEnding;
        } else {
            if (m_effects != nullptr)
                m_effects->AddSpEffect(SpEffectRequest::Make(entry->effectId, entry->stateType, entry->sourceKind));
            // Set whatever the controller answered, so the add is tried once per entry and not
            // repeated each frame.
            entry->flags |= SpEffectWatchEntry::kAdded;
        }
        // The next Update thus sees the mark only if Watch or Touch ran in between.
        entry->flags &= static_cast<zk_uint8>(~SpEffectWatchEntry::kTouched);
        link = &entry->next;
    }
}

void ChrSpEffectSlotWatcher::Shutdown() {
    // The head moves on before the entry is freed, since its next pointer is gone afterwards.
    while (SpEffectWatchEntry* entry = m_first) {
        m_first = entry->next;
        if (entry->Has(SpEffectWatchEntry::kInUse) && entry->Has(SpEffectWatchEntry::kAdded) && m_effects != nullptr)
            m_effects->RemoveSpEffect(entry->effectId);
        FreeEntry(entry);
    }
    m_effects = nullptr;
}

// Counts free pooled entries too, so an idle watcher with a full pool gives 2.
zk_int32 ChrSpEffectSlotWatcher::CountEntries() const {
    zk_int32 count = 0;
    for (const SpEffectWatchEntry* e = m_first; e != nullptr; e = e->next) ++count;
    return count;
}
