/*
 * Gathers outgoing packets as records in one buffer per member and takes incoming batches apart
 * again. A send picks its target slots and appends a record to each; the bytes then wait until a
 * flush, or until a later packet no longer fits and pushes them out through the owner's SendBatch.
 * Dispatch walks a received batch record by record and hands each body to the receiver registered
 * for its type. One lock guards slots, receivers and counters: the public methods take it, and the
 * private helpers expect it to be held already.
 */
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"

namespace NetP2pPacketBatcherDetail {

void WriteRecord(zk_uint8* out, zk_uint8 type, const void* body, zk_uint16 length) {
    out[0] = type;
    // Low byte first, as Dispatch reads it back: a length of 300 (0x012C) is stored as 0x2C, 0x01.
    out[1] = static_cast<zk_uint8>(length & 0xFF);
    out[2] = static_cast<zk_uint8>(length >> 8);
    if (length != 0 && body != nullptr) std::memcpy(out + 3, body, length);
    else if (length != 0) std::memset(out + 3, 0, length);
}

}  // namespace NetP2pPacketBatcherDetail

NetP2pPacketBatcher::NetP2pPacketBatcher(NetP2pBatchOwner* owner, ZKKR::ZKAllocator* allocator)
    : m_owner(owner), m_allocator(allocator) {}

NetP2pPacketBatcher::~NetP2pPacketBatcher() {
    ZKKR::ScopedLock hold(m_lock);
    for (NetP2pBatcherSlot& slot : m_slots) slot.member.Release();
    m_receivers.clear();
}

zk_int32 NetP2pPacketBatcher::RunningGamePhase() {
    return NetSessionGamePhase();
}

void NetP2pPacketBatcher::EmptySlot(NetP2pBatcherSlot& slot) {
    // Releasing the handle is what marks the slot as free; bytes still waiting in it are
    // discarded, not sent.
    slot.member.Release();
    slot.fill = 0;
    slot.host = false;
    std::memset(slot.buffer, 0, sizeof(slot.buffer));
}

NetP2pBatcherSlot* NetP2pPacketBatcher::FindSlot(const ZKJT::JTPlayerDataHandle& member) {
    // An empty handle must not match, because free slots hold empty handles too.
    if (!member.IsValid()) return nullptr;
    for (NetP2pBatcherSlot& slot : m_slots)
        if (slot.member.IsValid() && slot.member == member) return &slot;
    return nullptr;
}

const NetP2pBatcherSlot* NetP2pPacketBatcher::FindSlot(const ZKJT::JTPlayerDataHandle& member) const {
    return const_cast<NetP2pPacketBatcher*>(this)->FindSlot(member);
}

bool NetP2pPacketBatcher::AddMember(const ZKJT::JTPlayerDataHandle& member, bool host) {
    ZKKR::ScopedLock hold(m_lock);
    for (NetP2pBatcherSlot& slot : m_slots) {
        if (slot.member.IsValid()) continue;
        // Resets fill and the host flag, so the new member inherits nothing from an earlier use of
        // the slot.
        EmptySlot(slot);
        slot.member = member;
        slot.host = host;
        return true;
    }
    return false;
}

bool NetP2pPacketBatcher::RemoveMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    NetP2pBatcherSlot* slot = FindSlot(member);
    if (slot == nullptr) return false;
    EmptySlot(*slot);
    return true;
}

void NetP2pPacketBatcher::ClearAll() {
    ZKKR::ScopedLock hold(m_lock);
    for (NetP2pBatcherSlot& slot : m_slots)
        if (slot.member.IsValid()) EmptySlot(slot);
}

zk_uint32 NetP2pPacketBatcher::GetFill(const ZKJT::JTPlayerDataHandle& member) const {
    ZKKR::ScopedLock hold(m_lock);
    const NetP2pBatcherSlot* slot = FindSlot(member);
    return slot != nullptr ? slot->fill : 0;
}

bool NetP2pPacketBatcher::SendSlot(NetP2pBatcherSlot& slot) {
    if (m_owner == nullptr || !m_owner->SendBatch(slot.buffer, slot.fill, slot.member)) return false;
    // Fill is reset only after a successful send. On failure the batch stays whole and a later
    // flush or append tries it again.
    slot.fill = 0;
    return true;
}

bool NetP2pPacketBatcher::SendAlone(zk_uint8 type, const void* body, zk_uint16 length,
                                    const ZKJT::JTPlayerDataHandle& member) {
    if (m_owner == nullptr) return false;
    const zk_uint32 size = kRecordHeaderSize + length;
    // The record is built in a temporary heap block because it may be larger than a slot's buffer;
    // the block is freed whether or not the send succeeds.
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    if (temporary == nullptr) return false;
    zk_uint8* record = static_cast<zk_uint8*>(temporary->Allocate(size));
    if (record == nullptr) return false;
    NetP2pPacketBatcherDetail::WriteRecord(record, type, body, length);
    const bool sent = m_owner->SendBatch(record, size, member);
    temporary->Free(record);
    return sent;
}

bool NetP2pPacketBatcher::AppendToSlot(NetP2pBatcherSlot& slot, zk_uint8 type, const void* body, zk_uint16 length) {
    const zk_uint32 size = kRecordHeaderSize + length;
    if (size <= kBatchSize) {
        // Fill never exceeds the batch size, so the subtraction cannot wrap. With 1,190 bytes
        // waiting, a 20-byte body needs 23 bytes but only 10 are left: the waiting batch goes
        // first and the record is written at offset 0. If that send fails, the new packet is
        // refused and the old bytes are kept.
        if (kBatchSize - slot.fill < size && slot.fill > 0 && !SendSlot(slot)) return false;
        NetP2pPacketBatcherDetail::WriteRecord(slot.buffer + slot.fill, type, body, length);
        slot.fill += size;
        return true;
    }
    // An oversized record is not stored here. Only the waiting bytes are sent, so that earlier
    // packets leave before it; on true the caller sends the record itself through SendAlone.
    return !(slot.fill > 0 && !SendSlot(slot));
}

bool NetP2pPacketBatcher::Append(Target target, zk_uint8 type, const void* body, zk_uint16 length,
                                 const ZKJT::JTPlayerDataHandle& member, bool checked) {
    ZKKR::ScopedLock hold(m_lock);
    const bool sent = AppendHeld(target, type, body, length, member, checked);
    if (sent) ++m_sentCounts[type];
    return sent;
}

bool NetP2pPacketBatcher::AppendHeld(Target target, zk_uint8 type, const void* body, zk_uint16 length,
                                     const ZKJT::JTPlayerDataHandle& member, bool checked) {
    if (m_owner == nullptr || !m_owner->HasBatchSession()) return false;
    if (checked && !m_owner->IsOwnStateAtLeast(3)) return false;
    // The largest body that can be batched is 1,197 bytes, which with the 3-byte header fills the
    // buffer exactly; from 1,198 on the record travels alone.
    const bool alone = kRecordHeaderSize + length > kBatchSize;

    if (target == Target::Member || target == Target::Host) {
        NetP2pBatcherSlot* slot = nullptr;
        if (target == Target::Member) {
            slot = FindSlot(member);
            // A member without a slot has no batch to wait in, so the packet is sent to it at
            // once.
            if (slot == nullptr) return SendAlone(type, body, length, member);
        } else {
            for (NetP2pBatcherSlot& candidate : m_slots)
                if (candidate.host) {
                    slot = &candidate;
                    break;
                }
            if (slot == nullptr || !slot->member.IsValid()) return false;
        }
        if (!AppendToSlot(*slot, type, body, length)) return false;
        return alone ? SendAlone(type, body, length, slot->member) : true;
    }

    // If the excluded member has no slot, the pointer stays null and the packet goes to every
    // occupied slot.
    const NetP2pBatcherSlot* except = target == Target::AllExcept ? FindSlot(member) : nullptr;
    for (NetP2pBatcherSlot& slot : m_slots) {
        if (!slot.member.IsValid() || &slot == except) continue;
        // A slot whose waiting batch cannot go is skipped; it is tried again at the next flush.
        if (!AppendToSlot(slot, type, body, length)) continue;
        // A failed oversized send ends the loop: members in earlier slots may already have been
        // sent the packet, those in later slots are not tried.
        if (alone && !SendAlone(type, body, length, slot.member)) return false;
    }
    return true;
}

zk_uint32 NetP2pPacketBatcher::GetSentCount(zk_uint8 type) const {
    ZKKR::ScopedLock hold(m_lock);
    return m_sentCounts[type];
}

zk_uint32 NetP2pPacketBatcher::GetReceivedCount(zk_uint8 type) const {
    ZKKR::ScopedLock hold(m_lock);
    return m_receivedCounts[type];
}

bool NetP2pPacketBatcher::SendToMember(zk_uint8 type, const void* body, zk_uint16 length,
                                       const ZKJT::JTPlayerDataHandle& member, bool checked) {
    return Append(Target::Member, type, body, length, member, checked);
}

bool NetP2pPacketBatcher::SendToAll(zk_uint8 type, const void* body, zk_uint16 length, bool checked) {
    return Append(Target::All, type, body, length, ZKJT::JTPlayerDataHandle(), checked);
}

bool NetP2pPacketBatcher::SendToHost(zk_uint8 type, const void* body, zk_uint16 length, bool checked) {
    return Append(Target::Host, type, body, length, ZKJT::JTPlayerDataHandle(), checked);
}

bool NetP2pPacketBatcher::SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length,
                                          const ZKJT::JTPlayerDataHandle& member, bool checked) {
    return Append(Target::AllExcept, type, body, length, member, checked);
}

bool NetP2pPacketBatcher::FlushAll() {
    ZKKR::ScopedLock hold(m_lock);
    bool allSent = true;
    // A failed send does not stop the loop, so one unreachable member does not hold back the
    // batches of the others.
    for (NetP2pBatcherSlot& slot : m_slots)
        if (slot.member.IsValid() && slot.fill > 0 && !SendSlot(slot)) allSent = false;
    return allSent;
}

bool NetP2pPacketBatcher::FlushMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    NetP2pBatcherSlot* slot = FindSlot(member);
    if (slot == nullptr) return false;
    return slot->fill == 0 || SendSlot(*slot);
}

bool NetP2pPacketBatcher::RegisterReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) {
    if (receiver == nullptr) return false;
    ZKKR::ScopedLock hold(m_lock);
    // The first registration of a type wins: emplace leaves an existing entry alone and the call
    // answers false. Only the pointer is stored, so the receiver must stay alive until its type is
    // unregistered.
    return m_receivers.emplace(type, ReceiverEntry{receiver, minimumState}).second;
}

bool NetP2pPacketBatcher::UnregisterReceiver(zk_uint8 type) {
    ZKKR::ScopedLock hold(m_lock);
    return m_receivers.erase(type) != 0;
}

bool NetP2pPacketBatcher::Dispatch(const void* batch, zk_uint32 length, const ZKJT::JTPlayerDataHandle& sender) {
    if (batch == nullptr || length < kRecordHeaderSize) return false;
    const zk_int32 phase = m_phaseQuery != nullptr ? m_phaseQuery() : RunningGamePhase();
    if (phase == 0 || phase == 1) return false;

    // Held for the whole walk, including the receiver calls, so a slow receiver delays sends and
    // flushes from other threads.
    ZKKR::ScopedLock hold(m_lock);
    const zk_uint8* bytes = static_cast<const zk_uint8*>(batch);
    zk_uint32 at = 0;
    while (at < length) {
        const zk_uint32 left = length - at;
        if (left < kRecordHeaderSize) return false;
        const zk_uint8 type = bytes[at];
        const zk_uint16 size = static_cast<zk_uint16>(bytes[at + 1] | (bytes[at + 2] << 8));
        // Compared by subtraction, which cannot wrap because at least a header is left. With 8
        // bytes left a body of 5 just fits, while 6 ends the walk with false.
        if (left - kRecordHeaderSize < size) return false;
        // Looked up per record: a receiver may unregister types from inside its call.
        const auto found = m_receivers.find(type);
        // A record with no receiver, or one whose minimum state is not reached, is passed over
        // without being counted, and the walk goes on behind it.
        if (found != m_receivers.end() && m_owner != nullptr &&
            m_owner->IsOwnStateAtLeast(found->second.minimumState)) {
            // Receivers get a null body for an empty packet and must check the length before
            // reading.
            const zk_uint8* body = size != 0 ? bytes + at + kRecordHeaderSize : nullptr;
            ++m_receivedCounts[type];
            found->second.receiver->OnReceivePacket(type, body, size, sender);
        }
        // Advances using only local values, since the receiver may have erased the entry that
        // found points to.
        at += kRecordHeaderSize + size;
    }
    return true;
}
