// The chain of entries behind the request lists that animation tracks keep alive by touching them
// every frame: permanent entries made once, free entries reused before new ones are taken, and the
// per-frame sweep that ends what was let go. Each list keeps its own matching, flags and ending;
// the chain only knows the two flags below, held in the entry's `flags`.
//
// Contract: main thread only. Entries come from the allocator given to `Init` and live until the
// sweep frees them (permanent ones until `Clear`). Entry needs `next` and `flags`.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct RequestChainFlags {
    static constexpr zk_uint16 kPermanent = 0x1;
    static constexpr zk_uint16 kInUse = 0x2;
};

template <class Entry>
class RequestChain {
public:
    RequestChain() = default;
    ~RequestChain() { Clear(); }
    RequestChain(const RequestChain&) = delete;
    RequestChain& operator=(const RequestChain&) = delete;

    // Keeps the allocator and adds count permanent entries (fewer when it runs out).
    void Init(ZKKR::ZKAllocator* allocator, zk_int32 count) {
        m_allocator = allocator;
        for (zk_int32 i = 0; i < count; ++i) {
            Entry* entry = Make();
            if (entry == nullptr) break;
            entry->flags = RequestChainFlags::kPermanent;
        }
    }
    // Frees every entry and forgets the allocator.
    void Clear() {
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
    // The first entry not in use, else a new one at the head; null when none could be had (before
    // Init or after Clear there is no allocator to take one from).
    Entry* Take() {
        for (Entry* spare = m_head; spare != nullptr; spare = spare->next)
            if ((spare->flags & RequestChainFlags::kInUse) == 0) return spare;
        return Make();
    }
    // The entry when it is in the chain, else null.
    Entry* InList(const Entry* target) const {
        for (Entry* entry = m_head; entry != nullptr; entry = entry->next)
            if (entry == target) return entry;
        return nullptr;
    }
    // Walks the chain once: keep(entry) answers whether the entry stays as it is; any other is
    // handed to end(entry), then a permanent one stays linked (end resets it) and the rest are
    // unlinked and freed.
    template <class Keep, class End>
    void Sweep(Keep keep, End end) {
        Entry* previous = nullptr;
        for (Entry* entry = m_head; entry != nullptr;) {
            Entry* next = entry->next;
            if (keep(*entry)) {
                previous = entry;
            } else {
                end(*entry);
                if ((entry->flags & RequestChainFlags::kPermanent) != 0) {
                    previous = entry;
                } else {
                    if (previous != nullptr)
                        previous->next = next;
                    else
                        m_head = next;
                    entry->~Entry();
                    m_allocator->Free(entry);
                }
            }
            entry = next;
        }
    }

    Entry* GetHead() const { return m_head; }

private:
    Entry* Make() {
        void* block = m_allocator != nullptr ? m_allocator->Allocate(sizeof(Entry)) : nullptr;
        if (block == nullptr) return nullptr;
        Entry* entry = new (block) Entry();
        entry->next = m_head;
        m_head = entry;
        return entry;
    }

    ZKKR::ZKAllocator* m_allocator = nullptr;
    Entry* m_head = nullptr;
};
