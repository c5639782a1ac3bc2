/*
 * Keeps a linked list of fades and advances each one once per Update. Step sends the alpha and the
 * end requests through the entry's handle, and Update then frees the entry if that handle is
 * empty. A finished fade stays listed until then, with kDone marking that its last alpha was sent.
 */
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"

#include <cmath>
#include <new>

#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/SfxSystem.h"

bool SfxTimedFadeList::Schedule(const FX4CG::FXCGSfxCtrl& handle, zk_float32 timeLeft, zk_float32 duration,
                                const void* owner, zk_uint8 flags) {
    Entry* entry = new (std::nothrow) Entry();
    if (entry == nullptr) return false;
    entry->handle = FX4CG::_SfxCtrl(handle);
    entry->system = m_system;
    entry->owner = owner;
    entry->timeLeft = timeLeft;
    entry->duration = duration;
    entry->flags = flags;
    if (m_head == nullptr) {
        m_head = entry;
    } else {
        // The head stays first: scheduling A, B, C gives the order A, C, B.
        entry->next = m_head->next;
        m_head->next = entry;
    }
    return true;
}

zk_uint32 SfxTimedFadeList::AlphaOf(zk_float32 f) {
    const zk_float32 clamped = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    // A fraction of 0.5 gives 127.5, which rounds to 128.
    return static_cast<zk_uint32>(std::lround(clamped * 255.0f));
}

void SfxTimedFadeList::Step(Entry* entry, zk_float32 dt) {
    const bool fadeIn = (entry->flags & kFadeIn) != 0;
    const zk_float32 t = entry->timeLeft - dt;
    if (t > 0.0f) {
        entry->timeLeft = t;
        // No alpha is sent until less than duration remains. As t is above 0 here, duration is
        // too, so the division is defined. With duration 1 and t 0.25, a fade-out sends 64 and a
        // fade-in 191.
        if (entry->duration > t) {
            const zk_float32 f = fadeIn ? 1.0f - t / entry->duration : t / entry->duration;
            entry->handle.SetColourMultiplier(AlphaOf(f) << 24 | 0x00FFFFFFu);
        }
        if (!fadeIn) {
            SfxUserDataRecord record;
            record.referencePosition = entry->system != nullptr ? &entry->system->GetReferencePosition() : nullptr;
            record.endRequest = 1;
            entry->handle.SetUserData(&record, sizeof(record));
        }
        return;
    }
    // The end value is sent once, so later frames do not overwrite the multiplier.
    if ((entry->flags & kDone) == 0) entry->handle.SetColourMultiplier(fadeIn ? 0xFFFFFFFFu : 0x00FFFFFFu);
    entry->flags |= kDone;
    entry->timeLeft = 0.0f;
    // Asked again on every later frame; once the handle follows a surviving child there is no root
    // left to delete, and the entry goes when the handle has walked past the last of them.
    if (!fadeIn && (entry->flags & kEndWhenDone) != 0) entry->handle.DeleteRoot();
}

void SfxTimedFadeList::Update(zk_float32 dt) {
    Entry** link = &m_head;
    while (*link != nullptr) {
        Entry* entry = *link;
        Step(entry, dt);
        if (entry->handle.IsEmpty()) {
            *link = entry->next;
            delete entry;
        } else {
            // Advances only past a kept entry; after a removal, link already leads to the next
            // one.
            link = &entry->next;
        }
    }
}

// Drops the entries without sending a last alpha or an end request.
void SfxTimedFadeList::DestroyAll() {
    while (m_head != nullptr) {
        Entry* next = m_head->next;
        delete m_head;
        m_head = next;
    }
}

bool SfxTimedFadeList::HasOwner(const void* owner) const {
    for (const Entry* entry = m_head; entry != nullptr; entry = entry->next)
        if (entry->owner == owner) return true;
    return false;
}

zk_int32 SfxTimedFadeList::GetCount() const {
    zk_int32 count = 0;
    for (const Entry* entry = m_head; entry != nullptr; entry = entry->next) ++count;
    return count;
}
