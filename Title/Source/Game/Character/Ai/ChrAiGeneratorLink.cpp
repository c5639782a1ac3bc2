#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"

#include <cstring>

#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorEntryStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrAiGeneratorLinkDetail {

zk_uint16 Read16(const zk_uint8* p) { return static_cast<zk_uint16>(p[0] | (p[1] << 8)); }

void Write16(zk_uint8* p, zk_uint16 v) {
    p[0] = static_cast<zk_uint8>(v & 0xFF);
    p[1] = static_cast<zk_uint8>(v >> 8);
}

// Tenths truncated toward zero into 16 bits; a NaN or out-of-range position saturates the 32-bit
// step instead of making the conversion undefined.
zk_uint16 Tenths(zk_float32 value) {
    return static_cast<zk_uint16>(static_cast<zk_int16>(SaturateToInt32(value * 10.0f)));
}

}  // namespace ChrAiGeneratorLinkDetail

bool ChrAiGeneratorLink::HasBlock() const { return initialised != 0 && entry != nullptr && entry->block != nullptr; }

bool ChrAiGeneratorLink::Initialize(ChrAi* owner) {
    ai = owner;
    if (entry == nullptr) {
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        if (ai != nullptr && ai->GetCharacter() != nullptr) ai->GetCharacter()->GetPosition(&position);
        homePosition = position;
        homeTriangleKnown = 0;
        homeValid = 1;
        PublishHome();
        return settings != nullptr;
    }
    const Vector4& q = entry->rotation;
    homeDirection = {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
                     0.0f};
    homePosition = entry->position;
    homeTriangleKnown = 0;
    return settings != nullptr;
}

void ChrAiGeneratorLink::Update() {
    if (initialised == 0) {
        if (entry != nullptr) settings = entry->settings;
        initialised = 1;
        LoadScriptFlags();
        LoadHome();
    }
    if (entry == nullptr || entry->block == nullptr) return;
    const bool active = (ChrAiGeneratorLinkDetail::Read16(entry->block->home + 6) & ChrAiGeneratorBlock::kStateActive) != 0;
    if (enabled != 0 && !active) {
        enabled = 0;
    } else if (enabled == 0 && active) {
        enabled = 1;
        LoadScriptFlags();
        LoadHome();
        LoadGroupValues();
        if (ai != nullptr) ai->Reset();
    }
}

void ChrAiGeneratorLink::LoadScriptFlags() {
    if (!HasBlock() || ai == nullptr) return;
    for (zk_int32 i = 0; i < kScriptFlagCount; ++i) ai->SetScriptFlag(i, entry->block->flags[i], false);
}

void ChrAiGeneratorLink::LoadHome() {
    using namespace ChrAiGeneratorLinkDetail;
    if (!HasBlock()) return;
    const zk_uint8* home = entry->block->home;
    const zk_uint16 state = Read16(home + 6);
    if ((state & ChrAiGeneratorBlock::kStateHomeStored) != 0) {
        homeValid = 1;
        homePosition = {static_cast<zk_int16>(Read16(home)) * 0.1f, static_cast<zk_int16>(Read16(home + 2)) * 0.1f,
                        static_cast<zk_int16>(Read16(home + 4)) * 0.1f, 1.0f};
        homeTriangleKnown = 0;
    }
    assistCount = static_cast<zk_uint8>((state & ChrAiGeneratorBlock::kStateAssistMask) >> ChrAiGeneratorBlock::kAssistShift);
}

void ChrAiGeneratorLink::LoadGroupValues() {
    if (!HasBlock() || ai == nullptr) return;
    ChrAiGroupMember& member = ai->GetGroupMember();
    if (member.group == nullptr) return;
    const zk_uint8* v = entry->block->groupValues;
    const zk_uint32 packed = static_cast<zk_uint32>(v[0]) | (static_cast<zk_uint32>(v[1]) << 8) | (static_cast<zk_uint32>(v[2]) << 16);
    for (zk_int32 i = 0; i < kGroupValueCount; ++i)
        member.SetSharedValue(i, static_cast<zk_uint8>((packed >> (6 * i)) & 0x3F), false);
}

void ChrAiGeneratorLink::PublishHome() {
    using namespace ChrAiGeneratorLinkDetail;
    if (!HasBlock()) return;
    zk_uint8 record[8];
    std::memcpy(record, entry->block->home, sizeof record);
    zk_uint16 state = Read16(record + 6);
    bool changed = false;
    if (homeValid != 0) {
        const zk_uint16 q[3] = {Tenths(homePosition.x), Tenths(homePosition.y), Tenths(homePosition.z)};
        const bool stored = (state & ChrAiGeneratorBlock::kStateHomeStored) != 0;
        changed = !(stored && q[0] == Read16(record) && q[1] == Read16(record + 2) && q[2] == Read16(record + 4));
        for (zk_int32 i = 0; i < 3; ++i) Write16(record + 2 * i, q[i]);
        state |= ChrAiGeneratorBlock::kStateHomeStored;
    }
    const zk_uint16 assist = static_cast<zk_uint16>((assistCount & 0xF) << ChrAiGeneratorBlock::kAssistShift);
    if ((state & ChrAiGeneratorBlock::kStateAssistMask) != assist) {
        state = static_cast<zk_uint16>((state & ~ChrAiGeneratorBlock::kStateAssistMask) | assist);
        changed = true;
    }
    if (!changed) return;
    Write16(record + 6, state);
    std::memcpy(entry->block->home, record, sizeof record);
    if (enabled != 0) Send(kPacketAiData, record);
}

void ChrAiGeneratorLink::PackFlags(const zk_uint8 (&flags)[8], zk_uint8 (&packed)[6]) {
    zk_uint64 bits = 0;
    for (zk_int32 i = 0; i < 8; ++i) bits |= static_cast<zk_uint64>(flags[i] & 0x3F) << (6 * i);
    for (zk_int32 i = 0; i < 6; ++i) packed[i] = static_cast<zk_uint8>(bits >> (8 * i));
}

void ChrAiGeneratorLink::UnpackFlags(const zk_uint8 (&packed)[6], zk_uint8 (&flags)[8]) {
    zk_uint64 bits = 0;
    for (zk_int32 i = 0; i < 6; ++i) bits |= static_cast<zk_uint64>(packed[i]) << (8 * i);
    for (zk_int32 i = 0; i < 8; ++i) flags[i] = static_cast<zk_uint8>((bits >> (6 * i)) & 0x3F);
}

void ChrAiGeneratorLink::PublishScriptFlags() {
    if (!HasBlock() || ai == nullptr) return;
    zk_uint8 flags[8];
    for (zk_int32 i = 0; i < kScriptFlagCount; ++i) flags[i] = static_cast<zk_uint8>(ai->GetScriptFlag(i) & 0x3F);
    PackFlags(flags, entry->block->packedFlags);
    UnpackFlags(entry->block->packedFlags, entry->block->flags);
    if (enabled == 0) return;
    zk_uint8 data[8] = {};
    std::memcpy(data, entry->block->packedFlags, sizeof entry->block->packedFlags);
    Send(kPacketAiFlag, data);
}

void ChrAiGeneratorLink::PublishGroupValues() {
    if (!HasBlock() || ai == nullptr) return;
    const ChrAiGroupMember& member = ai->GetGroupMember();
    if (member.group == nullptr) return;
    zk_uint32 packed = 0;
    for (zk_int32 i = 0; i < kGroupValueCount; ++i)
        packed |= static_cast<zk_uint32>(member.GetSharedValue(i) & 0x3F) << (6 * i);
    for (zk_int32 i = 0; i < 3; ++i) entry->block->groupValues[i] = static_cast<zk_uint8>(packed >> (8 * i));
}

void ChrAiGeneratorLink::Send(zk_uint8 type, const zk_uint8 (&data)[8]) const {
    NetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 message[kMessageSize] = {};
    std::memcpy(message, data, sizeof data);
    const zk_uint32 id = entry->id;
    for (zk_int32 i = 0; i < 4; ++i) message[8 + i] = static_cast<zk_uint8>(id >> (8 * i));
    session->SendPacket(type, message, sizeof message);
}

void ChrAiGeneratorLink::SetHomePosition(const Vector4& position, bool publish) {
    homePosition = position;
    homeTriangleKnown = 0;
    if (!publish) return;
    homeValid = 1;
    PublishHome();
}

zk_int32 ChrAiGeneratorLink::GetHomeTriangle() {
    if (homeTriangleKnown != 0) return homeTriangle;
    ChrAiNavimeshCtrl* navigation = ai != nullptr ? &ai->GetNavimeshCtrl() : nullptr;
    homeTriangle = -1;
    if (navigation != nullptr) {
        const Vector4 from = {homePosition.x, homePosition.y + 1.0f, homePosition.z, homePosition.w};
        homeTriangle = navigation->FindTriangleUnder(from, {0.0f, -2.0f, 0.0f, 0.0f});
        if (homeTriangle == -1) homeTriangle = navigation->FindNearestTriangle(homePosition, 10.0f, 0x40, 0);
    }
    homeTriangleKnown = 1;
    return homeTriangle;
}

zk_float32 ChrAiGeneratorLink::GetHomeRadius() const { return settings != nullptr ? settings->homeRadius : kDefaultHomeRadius; }

zk_float32 ChrAiGeneratorLink::GetExtraValue() const { return settings != nullptr ? settings->extraValue : 0.0f; }

void ChrAiGeneratorLink::SetAssistCount(zk_uint8 value) {
    if (assistCount == 0) return;
    assistCount = value;
    PublishHome();
}

zk_int32 ChrAiGeneratorLink::GetGroupId() const { return settings != nullptr ? settings->groupId : 0; }

zk_int32 ChrAiGeneratorLink::GetLinkLocationId(zk_int32 index) const {
    if (settings == nullptr) return 0;
    return settings->linkLocationIds[index >= 1 && index <= 5 ? index : 0];
}

zk_int32 ChrAiGeneratorLink::GetLinkLocationId2(zk_int32 index) const {
    if (settings == nullptr) return 0;
    return settings->linkLocationIds2[index == 1 ? 1 : 0];
}

zk_int32 ChrAiGeneratorLink::GetExtraId(zk_int32 index) const {
    if (settings == nullptr) return 0;
    return settings->extraIds[index >= 1 && index <= 3 ? index : 0];
}

zk_int32 ChrAiGeneratorLink::GetWatchId(zk_int32 index) const {
    if (settings == nullptr) return 0;
    return settings->watchIds[index == 1 || index == 2 ? index : 0];
}

TargetCtrl* ChrAiGeneratorLink::GetRegisteredTarget() const { return entry != nullptr ? entry->registeredTarget : nullptr; }

bool ChrAiGeneratorLink::IsBlockFlagSet() const { return HasBlock() && (entry->block->flagByte & 0x4) != 0; }

void ChrAiGeneratorLink::ClearBlockFlag() {
    if (HasBlock()) entry->block->flagByte = static_cast<zk_uint8>(entry->block->flagByte & ~0x4);
}

zk_uint8 ChrAiGeneratorLink::GetEventObjectIndex(zk_int32 index) const {
    if (settings == nullptr || index < 0 || index > 3) return 0;
    return settings->eventObjects[index < 2 ? index + 2 : index - 2];
}

GameEntity* ChrAiGeneratorLink::GetEventObject(zk_int32 index) const {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr || index < 0 || index > 3) return nullptr;
    const zk_uint8 at = GetEventObjectIndex(index);
    if (index < 2) return events->GetGlobalObjects().Get(at);
    const EventManager::EventObjectTable* table = events->GetBlockObjects(GetMapBlock());
    return table != nullptr ? table->Get(at) : nullptr;
}

zk_int32 ChrAiGeneratorLink::GetMapBlock() const { return entry != nullptr ? entry->mapBlock : -1; }

zk_uint8 ChrAiGeneratorLink::GetGeneratorByte(zk_int32 index) const {
    return entry != nullptr && index >= 0 && index < 4 ? entry->generatorBytes[index] : 0;
}

zk_int32 ChrAiGeneratorLink::CountEntriesWithScriptFlag(zk_int32 index, zk_uint8 value, bool includeSelf) const {
    if (entry == nullptr || index < 0 || index >= kScriptFlagCount) return 0;
    const zk_int32 group = entry->settings != nullptr ? entry->settings->groupId : 0;
    zk_int32 count = 0;
    for (const ChrAiGeneratorEntry* other : ChrAiGeneratorEntries::All()) {
        if (other->generator != entry->generator || other->block == nullptr) continue;
        if ((other->settings != nullptr ? other->settings->groupId : 0) != group) continue;
        if ((other->block->flagByte & 0x3) != 0 || (other == entry && !includeSelf)) continue;
        if (other->block->flags[index] == value) ++count;
    }
    return count;
}
