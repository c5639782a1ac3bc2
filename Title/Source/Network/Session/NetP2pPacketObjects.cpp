/*
 * Carries event flags, enemy AI values and special effects between session members as small
 * fixed-size bodies. The registry builds a body and hands it to the packet object at a fixed table
 * word, which passes it to the session manager; on the way in, OnReceivePacket leads to the type's
 * own HandlePacket. Received event flags and effects reach the game through the shared g_hooks, AI
 * values through the enemy table given to SetEnemies. The registry's sends do nothing until
 * Initialize has filled the table, and Finalize takes back the registrations before it destroys
 * the objects.
 */
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetP2pPacketObjectsDetail {

// Starts with null pointers, so a handler tests the hook it is about to call.
NetP2pPacketGameHooks g_hooks;

// Built byte by byte, so neither the machine's byte order nor the alignment of bytes matters: 34
// 12 00 00 reads as 0x1234. The caller must have checked that four bytes are there.
zk_uint32 ReadU32(const zk_uint8* bytes) {
    return static_cast<zk_uint32>(bytes[0]) | (static_cast<zk_uint32>(bytes[1]) << 8) |
           (static_cast<zk_uint32>(bytes[2]) << 16) | (static_cast<zk_uint32>(bytes[3]) << 24);
}

// The inverse of ReadU32: 0x80000001 is stored as 01 00 00 80.
void WriteU32(zk_uint8* bytes, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<zk_uint8>(value >> (8 * i));
}

// The two-bit fields of the control word are signed: 2 and 3 read as -2 and -1.
zk_int32 SignedTwoBits(zk_uint32 value) {
    // The mask drops the higher bits, so callers shift the wanted field down first: a control word
    // of 5 gives target kind 1, and 5 >> 2 gives operation 1.
    const zk_int32 field = static_cast<zk_int32>(value & 3u);
    return field >= 2 ? field - 4 : field;
}

bool IsHost(const INetSessionManager& session) {
    // The validity test keeps a member without a handle of its own from passing as host when the
    // host handle is empty too.
    const ZKJT::JTPlayerDataHandle own = session.GetOwnHandle();
    return own.IsValid() && own == session.GetHostHandle();
}

bool IsOwnMemberReady(const INetSessionManager& session) {
    return session.IsMemberReady(session.GetOwnHandle());
}

ZKKR::ZKAllocator* NetworkHeap() { return GetHeapAllocator(kAppHeapNetwork); }

// Constructs in place on heap memory, so the object must end with an explicit destructor call and
// Free, as in Finalize, not with delete. Gives null when the heap has no room; heap itself must
// not be null.
template <class T>
T* Make(ZKKR::ZKAllocator* heap) {
    void* block = heap->Allocate(sizeof(T));
    return block != nullptr ? ::new (block) T() : nullptr;
}

struct ObjectRow {
    zk_int32 word;
    zk_uint8 type;
};
// Drives both registering and unregistering, so the two cover the same types. Each row has to
// match the class that Initialize puts at that word.
constexpr ObjectRow kObjects[] = {
    {5, NetPacketId::kEventFlag}, {6, NetPacketId::kAiFlag}, {7, NetPacketId::kAiData},
    {8, NetPacketId::kAiGroup},   {9, NetPacketId::kSpEffect},
};
constexpr zk_int32 kPacketMinimumState = NetPacketId::kStateArriving;

}  // namespace NetP2pPacketObjectsDetail

// Replaces all three hooks together; a default-constructed struct switches them off again.
void NetSetP2pPacketGameHooks(const NetP2pPacketGameHooks& hooks) {
    NetP2pPacketObjectsDetail::g_hooks = hooks;
}

// ---- Base

void NetP2pPacketBase::OnReceivePacket(zk_uint8, const zk_uint8* body, zk_uint16 length,
                                       const ZKJT::JTPlayerDataHandle& sender) {
    HandlePacket(body, length, sender);
}

void NetP2pPacketBase::Update(zk_float32) {}

// ---- Event flag

void NetP2pPacketEventFlag::Send(const zk_uint8* body, zk_uint16, const ZKJT::JTPlayerDataHandle*) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || body == nullptr) return;
    // The size and target arguments are ignored: body must hold 8 bytes, and they go to all
    // members.
    session->SendToAll(NetPacketId::kEventFlag, body, kBodySize);
}

void NetP2pPacketEventFlag::HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle&) {
    using namespace NetP2pPacketObjectsDetail;
    if (body == nullptr || length < kBodySize || g_hooks.setEventFlag == nullptr) return;
    // Only byte 4 decides the state, so any non-zero value there means on; bytes 5 to 7 are not
    // read.
    g_hooks.setEventFlag(ReadU32(body), body[4] != 0);
}

// ---- AI values

zk_uint8 NetP2pPacketAiFlag::GetPacketType() const { return NetPacketId::kAiFlag; }
zk_uint8 NetP2pPacketAiData::GetPacketType() const { return NetPacketId::kAiData; }
zk_uint8 NetP2pPacketAiGroup::GetPacketType() const { return NetPacketId::kAiGroup; }

// Shared by the three AI types, which differ here only in GetPacketType. The sync id picks one of
// three outcomes: apply here only, drop, or apply here and send.
void NetP2pPacketAiBase::Send(const zk_uint8* body, zk_uint16, const ZKJT::JTPlayerDataHandle*) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || m_enemies == nullptr || body == nullptr) return;
    // ApplyAiPacket takes a reference to a 12-byte array, which a plain pointer cannot bind to,
    // hence the copy.
    zk_uint8 copy[kBodySize];
    std::memcpy(copy, body, kBodySize);
    // An enemy key of 0x00030012 gives sync id 0x0012.
    const zk_uint16 syncId = static_cast<zk_uint16>(NetP2pPacketObjectsDetail::ReadU32(copy + 8) & 0xFFFFu);
    // Has to come before the ownership test: IsUnownedOrInvalid also answers true for an invalid
    // record, which would then be dropped instead of applied here.
    if (!m_enemies->IsTrackedAndValid(syncId) || m_enemies->IsDrivenLocally(syncId)) {
        m_enemies->ApplyAiPacket(GetPacketType(), copy, false);
        return;
    }
    if (m_enemies->IsUnownedOrInvalid(syncId)) return;
    m_enemies->ApplyAiPacket(GetPacketType(), copy, false);
    session->SendToAll(GetPacketType(), copy, kBodySize);
}

void NetP2pPacketAiBase::HandlePacket(const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle&) {
    if (body == nullptr || length < kBodySize || m_enemies == nullptr || NetGetSessionManager() == nullptr) return;
    zk_uint8 copy[kBodySize];
    std::memcpy(copy, body, kBodySize);
    // Passing true lets the table refuse values for an enemy that the local player drives.
    m_enemies->ApplyAiPacket(GetPacketType(), copy, true);
}

// ---- Special effects

void NetP2pPacketSpEffect::Send(const zk_uint8* body, zk_uint16, const ZKJT::JTPlayerDataHandle* target) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr || body == nullptr) return;
    if (target != nullptr) session->SendToMember(NetPacketId::kSpEffect, body, kBodySize, *target);
    else session->SendToAll(NetPacketId::kSpEffect, body, kBodySize);
}

void NetP2pPacketSpEffect::HandlePacket(const zk_uint8* body, zk_uint16 length,
                                        const ZKJT::JTPlayerDataHandle& sender) {
    using namespace NetP2pPacketObjectsDetail;
    // Covers every read below, the last being the float in bytes 16 to 19.
    if (body == nullptr || length < kBodySize) return;
    const zk_uint32 control = ReadU32(body);
    const zk_int32 targetKind = SignedTwoBits(control);
    // Only players (by network id) and enemies (by network handle) can carry an effect.
    if (targetKind != 0 && targetKind != 1) return;
    if ((control & kRelayBit) != 0) {
        INetSessionManager* session = NetGetSessionManager();
        // Returns from the whole handler, so a relay request that reaches a guest or names a
        // player is not applied either.
        if (session == nullptr || !IsHost(*session) || targetKind != 1) return;
        ZKKR::ZKAllocator* temp = GetHeapAllocator(kAppHeapTemp);
        zk_uint8* copy = temp != nullptr ? static_cast<zk_uint8*>(temp->Allocate(kBodySize)) : nullptr;
        if (copy == nullptr) return;
        std::memcpy(copy, body, kBodySize);
        // With the bit left in, the receiving guests would drop the packet at the host test above.
        // 0x80000001 goes out as 0x00000001.
        WriteU32(copy, control & ~kRelayBit);
        session->SendToAllExcept(NetPacketId::kSpEffect, copy, kBodySize, sender);
        temp->Free(copy);
    }
    const zk_int32 targetId = static_cast<zk_int32>(ReadU32(body + 4));
    const zk_int32 effectId = static_cast<zk_int32>(ReadU32(body + 8));
    const zk_uint32 word = ReadU32(body + 12);
    switch (SignedTwoBits(control >> 2)) {
        case 0:
            if (g_hooks.applySpEffect != nullptr) {
                zk_float32 value;
                // Copies the bits unchanged; reading through a float pointer would need an aligned
                // body.
                std::memcpy(&value, body + 16, sizeof(value));
                g_hooks.applySpEffect(sender, targetKind, targetId, effectId, word, value);
            }
            break;
        case 1:
            if (g_hooks.cancelSpEffect != nullptr) g_hooks.cancelSpEffect(sender, targetKind, targetId, effectId, word);
            break;
        default:
            break;
    }
}

// ---- The registry

NetP2pPacketRegistry::~NetP2pPacketRegistry() {
    // Does nothing after an earlier Finalize, because the table is null by then.
    Finalize();
}

// A second call returns true without registering again. An object that could not be made leaves
// its word null, and the call still succeeds without that type.
bool NetP2pPacketRegistry::Initialize() {
    using namespace NetP2pPacketObjectsDetail;
    if (m_table != nullptr) return true;
    INetSessionManager* session = NetGetSessionManager();
    ZKKR::ZKAllocator* heap = NetworkHeap();
    if (GetNetManagerRegistry() == nullptr || session == nullptr || heap == nullptr) return false;
    void* block = heap->Allocate(sizeof(NetP2pPacketBase*) * kTableSize);
    if (block == nullptr) return false;
    m_table = static_cast<NetP2pPacketBase**>(block);
    for (zk_int32 word = 0; word < kTableSize; ++word) m_table[word] = nullptr;
    m_table[5] = Make<NetP2pPacketEventFlag>(heap);
    m_table[6] = Make<NetP2pPacketAiFlag>(heap);
    m_table[7] = Make<NetP2pPacketAiData>(heap);
    m_table[8] = Make<NetP2pPacketAiGroup>(heap);
    m_table[9] = Make<NetP2pPacketSpEffect>(heap);
    // Passes on an enemy table that was set before the objects existed.
    SetEnemies(m_enemies);
    for (const ObjectRow& row : kObjects)
        if (m_table[row.word] != nullptr) session->RegisterPacketReceiver(row.type, kPacketMinimumState, m_table[row.word]);
    return true;
}

// The order matters: the types are unregistered first, so that the session manager holds no
// receiver that is already destroyed.
void NetP2pPacketRegistry::Finalize() {
    using namespace NetP2pPacketObjectsDetail;
    if (m_table == nullptr) return;
    if (INetSessionManager* session = NetGetSessionManager())
        for (const ObjectRow& row : kObjects)
            if (m_table[row.word] != nullptr) session->UnregisterPacketReceiver(row.type);
    ZKKR::ZKAllocator* heap = NetworkHeap();
    for (zk_int32 word = 0; word < kTableSize; ++word) {
        NetP2pPacketBase* object = m_table[word];
        if (object == nullptr) continue;
        // The destructor is virtual, so this call through the base ends the actual packet object.
        object->~NetP2pPacketBase();
        if (heap != nullptr) heap->Free(object);
    }
    if (heap != nullptr) heap->Free(m_table);
    // With the table null the sends and Update do nothing, and Initialize can run again.
    m_table = nullptr;
}

void NetP2pPacketRegistry::Update(zk_float32 seconds) {
    INetSessionManager* session = NetGetSessionManager();
    if (m_table == nullptr || session == nullptr || session->GetReadyMemberCount() <= 1) return;
    for (zk_int32 word = 0; word < kTableSize; ++word)
        if (m_table[word] != nullptr) m_table[word]->Update(seconds);
}

void NetP2pPacketRegistry::SetEnemies(INetAiPacketEnemies* enemies) {
    m_enemies = enemies;
    if (m_table == nullptr) return;
    // Words 6 to 8 must hold classes derived from NetP2pPacketAiBase, or this cast is invalid.
    for (zk_int32 word = 6; word <= 8; ++word)
        if (m_table[word] != nullptr) static_cast<NetP2pPacketAiBase*>(m_table[word])->SetEnemies(enemies);
}

NetP2pPacketBase* NetP2pPacketRegistry::GetObject(zk_int32 word) const {
    if (m_table == nullptr || word < 0 || word >= kTableSize) return nullptr;
    return m_table[word];
}

// payloadSize must be at most 8, since the enemy key takes bytes 8 to 11 of the 12-byte body.
void NetP2pPacketRegistry::SendAi(zk_int32 word, const zk_uint8* payload, zk_uint32 payloadSize, zk_uint32 enemyKey) {
    using namespace NetP2pPacketObjectsDetail;
    INetSessionManager* session = NetGetSessionManager();
    NetP2pPacketBase* object = GetObject(word);
    if (session == nullptr || object == nullptr || payload == nullptr || !IsOwnMemberReady(*session)) return;
    // Zeroed first, so bytes 6 and 7 of the shorter flag payload go out as 0.
    zk_uint8 body[NetP2pPacketAiBase::kBodySize] = {};
    std::memcpy(body, payload, payloadSize);
    WriteU32(body + 8, enemyKey);
    object->Send(body, NetP2pPacketAiBase::kBodySize, nullptr);
}

void NetP2pPacketRegistry::SendAiFlag(const zk_uint8* payload, zk_uint32 enemyKey) {
    // The first 6 is the table word, the second the payload size in bytes.
    SendAi(6, payload, 6, enemyKey);
}

void NetP2pPacketRegistry::SendAiData(const zk_uint8* payload, zk_uint32 enemyKey) {
    SendAi(7, payload, 8, enemyKey);
}

void NetP2pPacketRegistry::SendEventFlag(zk_uint32 flagId, zk_uint8 value) {
    using namespace NetP2pPacketObjectsDetail;
    INetSessionManager* session = NetGetSessionManager();
    NetP2pPacketBase* object = GetObject(5);
    if (session == nullptr || object == nullptr || !IsOwnMemberReady(*session)) return;
    zk_uint8 body[NetP2pPacketEventFlag::kBodySize] = {};
    WriteU32(body, flagId);
    body[4] = value;
    object->Send(body, NetP2pPacketEventFlag::kBodySize, nullptr);
}

void NetP2pPacketRegistry::SendSpEffect(zk_int32 operation, zk_int32 targetKind, zk_int32 targetId, zk_int32 effectId,
                                        zk_uint32 word, zk_float32 value, bool toHost) {
    using namespace NetP2pPacketObjectsDetail;
    INetSessionManager* session = NetGetSessionManager();
    NetP2pPacketBase* object = GetObject(9);
    if (session == nullptr || object == nullptr) return;
    // The host never asks for a relay: it sends straight to all members.
    const bool relay = toHost && !IsHost(*session);
    // The host would drop such a request, so it is not sent.
    if (relay && targetKind != 1) return;
    // Kind 1 with operation 1 gives 5, and 0x80000005 with the relay bit. The masks keep a
    // negative argument from spilling into other bits.
    zk_uint32 control = (static_cast<zk_uint32>(targetKind) & 3u) | ((static_cast<zk_uint32>(operation) & 3u) << 2);
    if (relay) control |= NetP2pPacketSpEffect::kRelayBit;
    zk_uint8 body[NetP2pPacketSpEffect::kBodySize] = {};
    WriteU32(body, control);
    WriteU32(body + 4, static_cast<zk_uint32>(targetId));
    WriteU32(body + 8, static_cast<zk_uint32>(effectId));
    WriteU32(body + 12, word);
    std::memcpy(body + 16, &value, sizeof(value));
    if (relay) {
        const ZKJT::JTPlayerDataHandle host = session->GetHostHandle();
        object->Send(body, NetP2pPacketSpEffect::kBodySize, &host);
    } else {
        object->Send(body, NetP2pPacketSpEffect::kBodySize, nullptr);
    }
}

