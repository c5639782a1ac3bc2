/*
 * Measures how far each session member's traffic falls behind, using one record per member. A
 * record's state runs from 0 (free) through 1 (ping due) and 2 (ping sent) to 3 (answered):
 * AddMember sets 1, Update sends the ping, and OnReceivePacket answers the other side's pings and
 * sets 3 when an answer arrives. Only in state 3 do GetPrefixValues and RecordPrefix work; they
 * give and take the elapsed times from which the lag samples are made. GetLag and IsLagging judge
 * those samples. The owner is called with m_lock held, so its locks come after this one.
 */
#include "Title/Source/Network/Session/NetLatencyManager.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetLatencyManagerDetail {

// The prefix carries hundreds of milliseconds in 16 bits, so its elapsed value repeats every
// this many milliseconds.
constexpr zk_uint64 kPrefixWrapMilliseconds = 65536ull * 100ull;

// File times count units of 100 ns, so 10000 of them make a millisecond; the remainder is dropped.
zk_uint64 Milliseconds(zk_uint64 fileTime) {
    return fileTime / 10000ull;
}

// Writes the lowest byte first whatever the machine's own byte order, so 0x0102 becomes 02 01
// followed by six zeros. out needs room for 8 bytes.
void PutU64(zk_uint8* out, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<zk_uint8>(value >> (8 * i));
}


}  // namespace NetLatencyManagerDetail

// The owner is not deleted here and must outlive this object, whose destructor still calls it.
NetLatencyManager::NetLatencyManager(NetLatencyOwner* owner) : m_owner(owner) {}

NetLatencyManager::~NetLatencyManager() {
    ZKKR::ScopedLock hold(m_lock);
    // m_registered is set when even one of the two registrations succeeded, so both types are
    // withdrawn. This comes before the records are deleted, as the receiver uses them.
    if (m_registered && m_owner != nullptr) {
        m_owner->UnregisterPacketReceiver(NetPacketId::kLatencyPing);
        m_owner->UnregisterPacketReceiver(NetPacketId::kLatencyAnswer);
    }
    for (NetLatencyRecord*& record : m_records) {
        delete record;
        record = nullptr;
    }
}

zk_uint64 NetLatencyManager::NowFileTime() {
    return ZKKR::GetClock().GetSystemFileTime();
}

bool NetLatencyManager::Initialize() {
    ZKKR::ScopedLock hold(m_lock);
    // The first record marks the whole table as made: a second call answers false and leaves the
    // records alone.
    if (m_records[0] != nullptr) return false;
    for (NetLatencyRecord*& record : m_records) {
        record = new (std::nothrow) NetLatencyRecord();
        if (record == nullptr) {
            // All records or none: those already made are deleted again. Deleting a null slot does
            // nothing, so the loop can run over the whole array.
            for (NetLatencyRecord*& made : m_records) {
                delete made;
                made = nullptr;
            }
            return false;
        }
    }
    if (m_owner == nullptr) return false;
    const bool ping = m_owner->RegisterPacketReceiver(NetPacketId::kLatencyPing, NetPacketId::kStateJoined, this);
    // Tried even when the ping registration failed; the result is true only if both succeeded.
    const bool answer = m_owner->RegisterPacketReceiver(NetPacketId::kLatencyAnswer, NetPacketId::kStateJoined, this);
    m_registered = ping || answer;
    return ping && answer;
}

// The caller must hold m_lock for as long as it uses the record. The returned pointer stays valid
// after a member is removed, but the record may then serve another member.
NetLatencyRecord* NetLatencyManager::FindRecord(const ZKJT::JTPlayerDataHandle& member) {
    if (!member.IsValid()) return nullptr;
    for (NetLatencyRecord* record : m_records)
        if (record != nullptr && record->member.IsValid() && record->member == member) return record;
    return nullptr;
}

const NetLatencyRecord* NetLatencyManager::FindRecord(const ZKJT::JTPlayerDataHandle& member) const {
    // The cast is harmless because the other overload changes nothing.
    return const_cast<NetLatencyManager*>(this)->FindRecord(member);
}

// An unknown member reads as 0, the same as a freed record.
zk_int32 NetLatencyManager::GetState(const ZKJT::JTPlayerDataHandle& member) const {
    ZKKR::ScopedLock hold(m_lock);
    const NetLatencyRecord* record = FindRecord(member);
    return record != nullptr ? record->state : 0;
}

// False for an invalid handle, a member already present, or no free record. Adding a member twice
// therefore does not restart its measurement.
bool NetLatencyManager::AddMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    if (!member.IsValid() || FindRecord(member) != nullptr) return false;
    for (NetLatencyRecord* record : m_records) {
        if (record == nullptr || record->member.IsValid()) continue;
        record->member = member;
        // A provisional time, replaced when Update sends the ping. A ping from the other side that
        // arrives earlier is answered with this one.
        record->referenceTime = NowFileTime();
        record->state = 1;
        record->samples.clear();
        record->reported = 0;
        return true;
    }
    return false;
}

// The record itself stays allocated for the next AddMember; only the released handle makes it
// free.
bool NetLatencyManager::RemoveMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    NetLatencyRecord* record = FindRecord(member);
    if (record == nullptr) return false;
    record->member.Release();
    record->samples.clear();
    record->referenceTime = 0;
    record->reported = 0;
    record->state = 0;
    return true;
}

// Empties the records as RemoveMember does but does not delete them, so members can be added again
// without another Initialize.
void NetLatencyManager::ClearAll() {
    ZKKR::ScopedLock hold(m_lock);
    for (NetLatencyRecord* record : m_records) {
        if (record == nullptr || !record->member.IsValid()) continue;
        record->member.Release();
        record->samples.clear();
        record->referenceTime = 0;
        record->reported = 0;
        record->state = 0;
    }
}

// False when there is no owner or the owner did not take the packet; nothing is flushed then.
bool NetLatencyManager::SendAndFlush(zk_uint8 type, const void* body, zk_uint16 length,
                                     const ZKJT::JTPlayerDataHandle& member) {
    if (m_owner == nullptr || !m_owner->SendToMemberUnchecked(type, body, length, member)) return false;
    // At once, so the ping's time is not spoilt by waiting for the frame's flush.
    m_owner->FlushMember(member);
    return true;
}

// Each member gets one successful ping per AddMember, since state 2 is not sent again.
void NetLatencyManager::Update() {
    ZKKR::ScopedLock hold(m_lock);
    for (NetLatencyRecord* record : m_records) {
        if (record == nullptr || !record->member.IsValid() || record->state != 1) continue;
        // Read anew for each member, so that time spent sending to the earlier ones is not counted
        // against the later ones.
        const zk_uint64 now = NowFileTime();
        zk_uint8 ping[kPingSize];
        NetLatencyManagerDetail::PutU64(ping, now);
        // A failed send leaves state 1 and the old time, so the next Update tries again.
        if (!SendAndFlush(NetPacketId::kLatencyPing, ping, kPingSize, record->member)) continue;
        record->referenceTime = now;
        record->state = 2;
    }
}

// On false the outputs are left untouched. With the ping sent at 5000 ms and the clock at 12300
// ms, elapsed is 7300.
bool NetLatencyManager::GetPrefixValues(const ZKJT::JTPlayerDataHandle& member, zk_uint32& elapsed,
                                        zk_uint32& latest) const {
    ZKKR::ScopedLock hold(m_lock);
    const NetLatencyRecord* record = FindRecord(member);
    if (record == nullptr || record->state != 3) return false;
    const zk_uint64 now = NetLatencyManagerDetail::Milliseconds(NowFileTime());
    const zk_uint64 reference = NetLatencyManagerDetail::Milliseconds(record->referenceTime);
    elapsed = static_cast<zk_uint32>(now - reference);
    // 0 stands for no sample yet, which the receiver cannot tell from a measured lag of 0.
    latest = record->samples.empty() ? 0 : record->samples.back();
    return true;
}

// A sample is this side's elapsed time minus the sender's: 7300 here against 7100 in the packet
// gives 200 ms.
bool NetLatencyManager::RecordPrefix(const ZKJT::JTPlayerDataHandle& member, zk_uint32 elapsed, zk_uint32 latest) {
    ZKKR::ScopedLock hold(m_lock);
    NetLatencyRecord* record = FindRecord(member);
    if (record == nullptr || record->state != 3) return false;
    const zk_uint64 wrap = NetLatencyManagerDetail::kPrefixWrapMilliseconds;
    const zk_uint64 local = NetLatencyManagerDetail::Milliseconds(NowFileTime()) -
                            NetLatencyManagerDetail::Milliseconds(record->referenceTime);
    // The sender's elapsed time is known only modulo the prefix's wrap: take the full value
    // nearest to the local elapsed time, so links older than the wrap do not read as lagging.
    zk_uint64 sender = elapsed % wrap;
    // Adding half a wrap before dividing rounds to the nearest whole number of wraps. With local
    // 6560000 and sender 6000, (6554000 + 3276800) / 6553600 is 1, so sender becomes 6559600 and
    // the lag reads 400 ms.
    if (local > sender) sender += (local - sender + wrap / 2) / wrap * wrap;
    // Signed, because the sender's time can lie ahead of the local one, also after the rounding
    // above. 5000 against 5200 gives -200, which is stored as 0 and not as a huge unsigned lag.
    const zk_int64 difference = static_cast<zk_int64>(local) - static_cast<zk_int64>(sender);
    const zk_uint32 sample = difference < 0 ? 0 : static_cast<zk_uint32>(difference);
    // The newest sample is at the back, where GetPrefixValues reads it, and the oldest leaves from
    // the front.
    record->samples.push_back(sample);
    while (record->samples.size() > NetLatencyRecord::kMaxSamples) record->samples.pop_front();
    record->reported = latest;
    return true;
}

// False only for an unknown member. A known one without samples, or not yet in state 3, answers
// true with both values 0.
bool NetLatencyManager::GetLag(const ZKJT::JTPlayerDataHandle& member, zk_uint32& reported, zk_uint32& average) const {
    ZKKR::ScopedLock hold(m_lock);
    const NetLatencyRecord* record = FindRecord(member);
    if (record == nullptr) return false;
    reported = 0;
    average = 0;
    if (record->state == 3 && !record->samples.empty()) {
        // A 64-bit sum, so that large samples cannot overflow it. Samples 100, 200 and 301 average
        // to 200, the fraction being dropped.
        zk_uint64 sum = 0;
        for (zk_uint32 sample : record->samples) sum += sample;
        reported = record->reported;
        average = static_cast<zk_uint32>(sum / record->samples.size());
    }
    return true;
}

// Takes no lock itself, as GetLag does. Either value above the limit is enough, a value equal to
// it is not, and an unknown member does not count as lagging.
bool NetLatencyManager::IsLagging(const ZKJT::JTPlayerDataHandle& member) const {
    zk_uint32 reported = 0;
    zk_uint32 average = 0;
    if (!GetLag(member, reported, average)) return false;
    return reported > kLagLimit || average > kLagLimit;
}

void NetLatencyManager::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                        const ZKJT::JTPlayerDataHandle& sender) {
    ZKKR::ScopedLock hold(m_lock);
    if (type == NetPacketId::kLatencyPing) {
        // A short packet is dropped before anything is read from it; bytes beyond the expected
        // size are ignored.
        if (body == nullptr || length < kPingSize) return;
        zk_uint8 answer[kAnswerSize];
        std::memcpy(answer, body, kPingSize);
        const NetLatencyRecord* record = FindRecord(sender);
        // The answer is the ping's bytes unchanged, then this side's reference time for the
        // sender, or 0 when the sender has no record. kAnswerSize must leave 8 bytes after
        // kPingSize.
        NetLatencyManagerDetail::PutU64(answer + kPingSize, record != nullptr ? record->referenceTime : 0);
        SendAndFlush(NetPacketId::kLatencyAnswer, answer, kAnswerSize, sender);
    } else if (type == NetPacketId::kLatencyAnswer) {
        if (body == nullptr || length < kAnswerSize) return;
        // The answer's arrival alone opens state 3; its times are not read, and referenceTime
        // stays as it was. A sender without a record changes nothing.
        for (NetLatencyRecord* record : m_records)
            if (record != nullptr && record->member.IsValid() && record->member == sender) record->state = 3;
    }
}
