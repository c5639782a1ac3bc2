/*
 * Sends the changed bytes of the local player's state to the session and merges the bytes received
 * from other members. Update has the own container compare its object with a shadow copy, mark the
 * differing bytes in a mask and write records of id, mask and marked bytes. On the receiving side
 * OnReceivePacket finds the sender's slot, and Apply merges the records into that slot's shadow
 * and object. The own container's marks are cleared only after a successful send, so a refused
 * send delays bytes without dropping them. Initialize must succeed before data moves, and the
 * session's lock guards slots and containers.
 */
#include "Title/Source/Network/Session/NetSyncDataManager.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAtomic.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetSyncDataDetail {

// A block must be freed with the same allocator argument it was allocated with; null stands for
// the system heap on both sides.
ZKKR::ZKAllocator* Heap(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : GetSystemHeapAllocator();
}

void* AllocateBlock(ZKKR::ZKAllocator* allocator, zk_size_t size) {
    ZKKR::ZKAllocator* heap = Heap(allocator);
    return heap != nullptr ? heap->Allocate(size) : nullptr;
}

void FreeBlock(ZKKR::ZKAllocator* allocator, void* block) {
    if (block == nullptr) return;
    if (ZKKR::ZKAllocator* heap = Heap(allocator)) heap->Free(block);
}

// Gives null, without running the constructor, when the heap has no room. The object must end in
// Destroy with the same allocator, because a plain delete would not match the block.
template <typename T, typename... Args>
T* Make(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = AllocateBlock(allocator, sizeof(T));
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Nulls the caller's pointer, which lets Release run twice, or after a half-finished Initialize,
// without freeing anything again.
template <typename T>
void Destroy(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    FreeBlock(allocator, object);
    object = nullptr;
}

// Spare bits past the count are ignored: for 20 bits the upper four of the third mask byte do not
// count.
zk_uint32 CountBits(const zk_uint8* mask, zk_uint32 bits) {
    zk_uint32 count = 0;
    for (zk_uint32 i = 0; i < bits; ++i)
        if ((mask[i / 8] >> (i % 8)) & 1u) ++count;
    return count;
}

// Takes the session manager's lock for one operation when there is one.
class OptionalLock {
public:
    explicit OptionalLock(ZKKR::ZKPlainLightMutex* lock) : m_lock(lock) {
        // Release takes this lock again while Initialize or the destructor already holds it, so
        // the lock must let its holder enter more than once.
        if (m_lock != nullptr) m_lock->Lock(ZKKR::kSyncInfinite);
    }
    ~OptionalLock() {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    ZKKR::ZKPlainLightMutex* m_lock;
};

}  // namespace NetSyncDataDetail

// ---- NetSyncObject

void NetSyncObject::RequestFullSend() { ZKKR::AtomicIncrement(&m_fullSendRequests); }

// Lowers the counter by one but not below 0. The exchange succeeds only if the counter still holds
// the value just read: with 2 read it writes 1, and if another request made it 3 in between, the
// loop reads again and no request is lost.
bool NetSyncObject::TakeFullSendRequest() {
    for (;;) {
        const zk_int32 current = ZKKR::AtomicLoad(&m_fullSendRequests);
        if (current <= 0) return false;
        if (ZKKR::AtomicCompareExchange(&m_fullSendRequests, current - 1, current) == current) return true;
    }
}

zk_int32 NetSyncObject::GetFullSendRequests() const { return ZKKR::AtomicLoad(&m_fullSendRequests); }

// ---- NetPlayerSyncObject

void NetPlayerSyncObject::Reset() { std::memset(m_data, 0, sizeof(m_data)); }

const zk_uint8* NetPlayerSyncObject::GetData(zk_uint32& size) const {
    size = kSize;
    return m_data;
}

void NetPlayerSyncObject::SetData(const zk_uint8* data, zk_uint32 size) {
    if (data == nullptr || size != kSize) return;
    std::memcpy(m_data, data, kSize);
}

// ---- NetSyncContainer

NetSyncContainer::NetSyncContainer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

NetSyncContainer::~NetSyncContainer() {
    for (auto& [id, entry] : m_entries) NetSyncDataDetail::FreeBlock(m_allocator, entry.block);
}

// Fixes the object's size for the life of the entry and lays out shadow and mask in one zeroed
// block: the 20-byte player object takes 20 + 3 = 23 bytes. Against the zeroed shadow, bytes that
// are 0 do not count as changed; a full send request is what gets them out.
bool NetSyncContainer::Register(zk_uint8 id, NetSyncObject* object, zk_float32 interval) {
    if (object == nullptr || m_entries.count(id) != 0) return false;
    Entry entry;
    entry.object = object;
    entry.interval = interval;
    object->GetData(entry.size);
    const zk_uint32 blockSize = entry.size + entry.MaskSize();
    // An object of size 0 is registered without a block; BuildUpdate passes over it and the
    // clearing methods test for it.
    if (blockSize > 0) {
        entry.block = static_cast<zk_uint8*>(NetSyncDataDetail::AllocateBlock(m_allocator, blockSize));
        if (entry.block == nullptr) return false;
        std::memset(entry.block, 0, blockSize);
    }
    m_entries.emplace(id, entry);
    return true;
}

bool NetSyncContainer::BuildUpdate(std::vector<zk_uint8>& out) {
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    // Without a clock frequency the time is 0, at which an entry with a positive interval that has
    // not been sent yet is not due.
    const zk_float32 now = frequency != 0 ? static_cast<zk_float32>(
                                                static_cast<zk_float64>(ZKKR::GetPerformanceCounter()) /
                                                static_cast<zk_float64>(frequency))
                                          : 0.0f;
    return BuildUpdate(out, now);
}

// Works in two passes: the first marks and counts, the second writes into a buffer of exactly the
// counted size. The masks stay set afterwards, so until ClearMasks runs the same bytes join the
// next due update too, with their newest values.
bool NetSyncContainer::BuildUpdate(std::vector<zk_uint8>& out, zk_float32 now) {
    out.clear();
    std::vector<const Entry*> joining;
    std::vector<zk_uint8> ids;
    zk_size_t total = 0;
    for (auto& [id, entry] : m_entries) {
        if (entry.size == 0 || !(now >= entry.lastSent + entry.interval)) continue;
        zk_uint32 size = 0;
        const zk_uint8* data = entry.object->GetData(size);
        if (data == nullptr || size == 0) continue;
        zk_uint8* shadow = entry.Shadow();
        zk_uint8* mask = entry.Mask();
        // An object that now reports another size than at registration is not compared, since
        // shadow and mask have room only for the registered size. Marks left from before still go
        // out, with the shadow's values.
        if (size == entry.size) {
            for (zk_uint32 i = 0; i < size; ++i) {
                if (data[i] == shadow[i]) continue;
                mask[i / 8] = static_cast<zk_uint8>(mask[i / 8] | (1u << (i % 8)));
                shadow[i] = data[i];
            }
        }
        // The request is spent here, yet a failed send loses nothing, because the full mask
        // remains until ClearMasks.
        if (entry.object->TakeFullSendRequest())
            for (zk_uint32 i = 0; i < entry.size; ++i) mask[i / 8] = static_cast<zk_uint8>(mask[i / 8] | (1u << (i % 8)));
        // The interval restarts even when nothing is marked, so it limits how often the object is
        // compared as well as how often it is sent.
        entry.lastSent = now;
        const zk_uint32 set = NetSyncDataDetail::CountBits(mask, entry.size);
        if (set == 0) continue;
        joining.push_back(&entry);
        ids.push_back(id);
        // One id byte, the mask and the marked values: a player with four changed bytes gives 1 +
        // 3 + 4 = 8 bytes, a full send 1 + 3 + 20 = 24.
        total += 1 + entry.MaskSize() + set;
    }
    out.resize(total);
    zk_size_t at = 0;
    for (zk_size_t n = 0; n < joining.size(); ++n) {
        const Entry& entry = *joining[n];
        const zk_uint32 maskSize = entry.MaskSize();
        const zk_uint32 set = NetSyncDataDetail::CountBits(entry.Mask(), entry.size);
        if (at + 1 + maskSize + set > out.size()) {
            out.clear();
            return false;
        }
        out[at++] = ids[n];
        std::memcpy(out.data() + at, entry.Mask(), maskSize);
        at += maskSize;
        for (zk_uint32 i = 0; i < entry.size; ++i)
            if ((entry.Mask()[i / 8] >> (i % 8)) & 1u) out[at++] = entry.Shadow()[i];
    }
    if (at != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool NetSyncContainer::Apply(const zk_uint8* body, zk_uint32 length) {
    if (body == nullptr || length < 2) return false;
    zk_uint32 at = 0;
    while (at < length) {
        auto found = m_entries.find(body[at]);
        // The record's length follows from the entry's size, so nothing after an unknown id can be
        // read.
        if (found == m_entries.end()) return false;
        ++at;
        Entry& entry = found->second;
        const zk_uint32 maskSize = entry.MaskSize();
        // At least one byte must follow the mask: a record of the 20-byte object needs 1 + 3 + 1 =
        // 5 bytes or more. The subtraction cannot wrap, because at does not exceed length here.
        if (length - at <= maskSize) return false;
        const zk_uint8* mask = body + at;
        at += maskSize;
        zk_uint8* shadow = entry.Shadow();
        // Only the object's own bytes are taken: mask bits past its size would name bytes beyond
        // the shadow copy, so they neither consume a value nor mark anything.
        for (zk_uint32 i = 0; i < entry.size && at < length; ++i)
            if ((mask[i / 8] >> (i % 8)) & 1u) shadow[i] = body[at++];
        zk_uint8* own = entry.Mask();
        for (zk_uint32 i = 0; i < entry.size; ++i)
            if ((mask[i / 8] >> (i % 8)) & 1u) own[i / 8] = static_cast<zk_uint8>(own[i / 8] | (1u << (i % 8)));
        entry.object->CountReceive();
        // The object gets the whole shadow, so bytes the record did not carry keep their values
        // from earlier packets.
        entry.object->SetData(shadow, entry.size);
    }
    return at == length;
}

void NetSyncContainer::ClearMasks() {
    for (auto& [id, entry] : m_entries)
        if (entry.block != nullptr) std::memset(entry.Mask(), 0, entry.MaskSize());
}

// Shadow and object have to go back to zero together: with only the object reset, the next partial
// packet would bring the old bytes back from the shadow.
void NetSyncContainer::ResetAll() {
    for (auto& [id, entry] : m_entries) {
        if (entry.block != nullptr) std::memset(entry.block, 0, entry.size + entry.MaskSize());
        entry.object->Reset();
        entry.object->ClearReceiveCount();
    }
}

const NetSyncContainer::Entry* NetSyncContainer::Find(zk_uint8 id) const {
    auto found = m_entries.find(id);
    return found != m_entries.end() ? &found->second : nullptr;
}

// ---- NetSyncDataManager

NetSyncDataManager::NetSyncDataManager(INetSessionManager* session, ZKKR::ZKPlainLightMutex* lock)
    : m_session(session), m_lock(lock) {}

NetSyncDataManager::~NetSyncDataManager() {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    Release();
    // Release leaves the member handles in their slots, so they are dropped here.
    for (MemberSlot& slot : m_members) slot.member.Release();
}

// Each step runs only if the ones before it succeeded, and the receiver is registered last, when
// every slot can take a packet. The allocator is stored first because Release frees with it. A
// failure leaves the own object null, so another attempt is possible.
bool NetSyncDataManager::Initialize(ZKKR::ZKAllocator* allocator) {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    if (m_ownObject != nullptr) return false;
    m_allocator = allocator;
    bool ok = (m_ownObject = NetSyncDataDetail::Make<NetPlayerSyncObject>(allocator)) != nullptr;
    ok = ok && (m_ownContainer = NetSyncDataDetail::Make<NetSyncContainer>(allocator, allocator)) != nullptr;
    ok = ok && m_ownContainer->Register(kPlayerObjectId, m_ownObject, kOwnInterval);
    for (MemberSlot& slot : m_members) {
        ok = ok && (slot.container = NetSyncDataDetail::Make<NetSyncContainer>(allocator, allocator)) != nullptr;
        ok = ok && (slot.object = NetSyncDataDetail::Make<NetPlayerSyncObject>(allocator)) != nullptr;
        // The interval has no effect here: slot containers only receive, and Update builds from
        // the own container alone.
        ok = ok && slot.container->Register(kPlayerObjectId, slot.object, 0.0f);
    }
    ok = ok && m_session != nullptr &&
         m_session->RegisterPacketReceiver(NetPacketId::kSyncData, NetPacketId::kStateJoined, this);
    if (!ok) {
        Release();
        return false;
    }
    m_registered = true;
    return true;
}

void NetSyncDataManager::Release() {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    if (m_registered && m_session != nullptr) m_session->UnregisterPacketReceiver(NetPacketId::kSyncData);
    m_registered = false;
    // The containers hold the objects without owning them: containers first.
    NetSyncDataDetail::Destroy(m_allocator, m_ownContainer);
    NetSyncDataDetail::Destroy(m_allocator, m_ownObject);
    for (MemberSlot& slot : m_members) {
        NetSyncDataDetail::Destroy(m_allocator, slot.container);
        NetSyncDataDetail::Destroy(m_allocator, slot.object);
    }
}

void NetSyncDataManager::Update() {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    if (m_ownObject == nullptr || m_ownContainer == nullptr || m_session == nullptr) return;
    // The ready members include the local player: with no one else there is nobody to tell.
    if (m_session->GetReadyMemberCount() <= 1) return;
    std::vector<zk_uint8> body;
    // The length travels as 16 bits, hence the upper limit. The shadow already holds the new bytes
    // at this point, so clearing the marks after a failed send would leave the others on old
    // values until those bytes changed again.
    if (m_ownContainer->BuildUpdate(body) && !body.empty() && body.size() <= 0xFFFFu &&
        m_session->SendToAllUnchecked(NetPacketId::kSyncData, body.data(), static_cast<zk_uint16>(body.size())))
        m_ownContainer->ClearMasks();
    for (MemberSlot& slot : m_members)
        if (slot.member.IsValid() && slot.container != nullptr) slot.container->ClearMasks();
}

// Callers hold the lock. A slot is free when its handle is not valid, so an invalid handle matches
// no slot.
NetSyncDataManager::MemberSlot* NetSyncDataManager::FindSlot(const ZKJT::JTPlayerDataHandle& member) {
    if (!member.IsValid()) return nullptr;
    for (MemberSlot& slot : m_members)
        if (slot.member.IsValid() && slot.member == member) return &slot;
    return nullptr;
}

bool NetSyncDataManager::AddMember(const ZKJT::JTPlayerDataHandle& member) {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    if (!member.IsValid()) return false;
    // A member already present keeps its data, and no further full send is requested.
    if (FindSlot(member) != nullptr) return true;
    for (MemberSlot& slot : m_members) {
        if (slot.member.IsValid()) continue;
        slot.member = member;
        if (slot.container != nullptr) slot.container->ResetAll();
        // The newcomer has none of the earlier bytes and a normal update carries only changes; the
        // request makes the next due update carry all 20.
        if (m_ownObject != nullptr) m_ownObject->RequestFullSend();
        return true;
    }
    return false;
}

bool NetSyncDataManager::RemoveMember(const ZKJT::JTPlayerDataHandle& member) {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    MemberSlot* slot = FindSlot(member);
    if (slot == nullptr) return false;
    slot->member.Release();
    if (slot->container != nullptr) slot->container->ResetAll();
    return true;
}

// The object belongs to the slot, not to the member: it is zeroed when the member leaves and then
// serves whoever takes the slot next. Fetch the pointer again after a membership change or
// Release.
NetPlayerSyncObject* NetSyncDataManager::GetMemberObject(const ZKJT::JTPlayerDataHandle& member) {
    NetSyncDataDetail::OptionalLock hold(m_lock);
    MemberSlot* slot = FindSlot(member);
    return slot != nullptr ? slot->object : nullptr;
}

void NetSyncDataManager::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                         const ZKJT::JTPlayerDataHandle& sender) {
    if (type != NetPacketId::kSyncData) return;
    NetSyncDataDetail::OptionalLock hold(m_lock);
    // Packets from a sender without a slot are dropped.
    MemberSlot* slot = FindSlot(sender);
    if (slot == nullptr || slot->container == nullptr) return;
    slot->container->Apply(body, length);
}
