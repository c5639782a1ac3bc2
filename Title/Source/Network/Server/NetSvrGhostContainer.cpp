/*
 * Keeps a fixed pool of equal-sized download buffers and tracks in one state word per entry
 * whether it is free, reserved or ready. A download takes a buffer from ReserveEntry, and
 * FillEntry later finds the entry again by that pointer. Reservations left over go back through
 * ReleaseUnfilled. AllocateBuffers has to succeed first, since entries without a buffer are not
 * handed out.
 */
#include "Title/Source/Network/Server/NetSvrGhostContainer.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

NetSvrGhostContainer::~NetSvrGhostContainer() { FreeBuffers(); }

void NetSvrGhostContainer::FreeBuffers() {
    for (Entry& entry : m_entries) {
        if (entry.buffer != nullptr && m_allocator != nullptr) m_allocator->Free(entry.buffer);
        // Resetting the entry clears its pointer, so a second call finds nothing left to free.
        entry = Entry();
    }
}

bool NetSvrGhostContainer::AllocateBuffers() {
    // The first entry speaks for the whole pool, because a failed allocation below frees the
    // buffers already obtained.
    if (m_entries[0].buffer != nullptr) return true;
    if (m_allocator == nullptr) return false;
    for (Entry& entry : m_entries) {
        entry.buffer = static_cast<zk_uint8*>(m_allocator->Allocate(kBufferSize));
        if (entry.buffer == nullptr) {
            FreeBuffers();
            return false;
        }
    }
    return true;
}

zk_uint8* NetSvrGhostContainer::ReserveEntry() {
    for (Entry& entry : m_entries) {
        if (entry.buffer != nullptr && (entry.state & (kReserved | kReady)) == 0) {
            entry.state = kReserved;
            return entry.buffer;
        }
    }
    // With no free entry left, the newest ready ghost is given up and the older ones stay. The
    // result is null when there are no buffers or each one is reserved.
    Entry* newest = nullptr;
    for (Entry& entry : m_entries) {
        if (entry.buffer != nullptr && entry.IsReady() && (newest == nullptr || entry.Sequence() > newest->Sequence()))
            newest = &entry;
    }
    if (newest == nullptr) return nullptr;
    newest->state = kReserved;
    return newest->buffer;
}

bool NetSvrGhostContainer::FillEntry(zk_uint32 third, const zk_uint8* buffer, zk_uint32 size, zk_int32 kind,
                                     const zk_float32 (&position)[3], zk_uint32 owner) {
    for (Entry& entry : m_entries) {
        if (entry.buffer != buffer || buffer == nullptr || !entry.IsReserved()) continue;
        entry.third = third;
        entry.kind = kind;
        for (int i = 0; i < 3; ++i) entry.position[i] = position[i];
        entry.size = size <= kBufferSize ? size : kBufferSize;
        entry.owner = owner;
        // The first fill stores 2 | (1 << 2) = 6, which reads back as ready with sequence 1; the
        // reserved bit is cleared by the same assignment.
        entry.state = kReady | (m_fillCounter++ << 2);
        return true;
    }
    return false;
}

void NetSvrGhostContainer::ReleaseUnfilled() {
    for (Entry& entry : m_entries)
        if (entry.IsReserved()) entry.state = 0;
}

void NetSvrGhostContainer::EvictOldest() {
    Entry* oldest = nullptr;
    for (Entry& entry : m_entries) {
        if (entry.IsReady() && (oldest == nullptr || entry.Sequence() < oldest->Sequence())) oldest = &entry;
    }
    if (oldest != nullptr) oldest->state = 0;
}

zk_int32 NetSvrGhostContainer::CountReady() const {
    zk_int32 count = 0;
    for (const Entry& entry : m_entries)
        if (entry.IsReady()) ++count;
    return count;
}

// Here n counts ready entries in array order, not by age, so an index goes stale once an entry
// changes state.
NetSvrGhostContainer::Entry* NetSvrGhostContainer::FindReady(zk_int32 n) {
    if (n < 0) return nullptr;
    for (Entry& entry : m_entries) {
        if (!entry.IsReady()) continue;
        if (n-- == 0) return &entry;
    }
    return nullptr;
}

const NetSvrGhostContainer::Entry* NetSvrGhostContainer::GetReady(zk_int32 n) const {
    return const_cast<NetSvrGhostContainer*>(this)->FindReady(n);
}

void NetSvrGhostContainer::FreeReady(zk_int32 n) {
    if (Entry* entry = FindReady(n)) entry->state = 0;
}
