/*
 * Answers the enemy table's questions about generator records and players, and writes enemy states
 * back into the game. An entry is an opaque pointer to a generator record: GetLocalBlock names a
 * block, GetEntryCount and GetEntry walk its records, and the entry calls cast the pointer back.
 * ReadState packs a live enemy into a compact state; ApplyState unpacks one into the record and,
 * where a character exists, into its network data. The object has no fields of its own, so nothing
 * is cached between calls.
 */
#include "Title/Source/Game/Online/NetEnemyGameLink.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetEnemyGameLinkDetail {

// The cast is unchecked: the pointer must be one that GetEntry returned.
EnemyGeneratorChrRecord* RecordOf(void* entry) {
    return static_cast<EnemyGeneratorChrRecord*>(entry);
}

// Null for a null entry and for a record whose character does not exist at the moment, so callers
// need only one check.
CharacterCtrl* CharacterOf(void* entry) {
    CharacterCtrlBase* base = entry != nullptr ? RecordOf(entry)->GetCharacter() : nullptr;
    return base != nullptr ? CharacterCtrl::CastFrom(static_cast<GameEntity*>(base)) : nullptr;
}

EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}

// The coordinates are written before they are checked, so after a false result out may hold NaN or
// infinity. Only a null character leaves it untouched.
bool PositionOf(const CharacterCtrl* character, zk_float32 (&out)[3]) {
    if (character == nullptr) return false;
    Vector4 at;
    character->GetPosition(&at);
    out[0] = at.x;
    out[1] = at.y;
    out[2] = at.z;
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
}

}  // namespace NetEnemyGameLinkDetail

// There must be one object only: NetBasicManagerGame installs this address and compares against it
// before uninstalling.
NetEnemyGameLink& NetEnemyGameLink::Instance() {
    static NetEnemyGameLink link;
    return link;
}

bool NetEnemyGameLink::IsMultiplayWorldLoaded() {
    NetBasicManagerGame* game = NetGetBasicManagerGame();
    return game != nullptr && game->GetGameMultiplayFlag() && NetEnemyGameLinkDetail::Generators() != nullptr;
}

zk_int32 NetEnemyGameLink::GetMultiplayState() {
    return static_cast<zk_int32>(NetGetMultiplayStateCode());
}

zk_int16 NetEnemyGameLink::GetOwnId() {
    const NetPlayerManager* players = NetGetPlayerManager();
    return players != nullptr ? players->GetOwnId() : NetPlayerManager::kNoId;
}

bool NetEnemyGameLink::GetLocalPosition(zk_float32 (&out)[3]) {
    GameWorld* game = GetGameWorld();
    return game != nullptr && NetEnemyGameLinkDetail::PositionOf(game->GetLocalPlayerCharacter(), out);
}

// Fills out from the front without gaps and returns how many entries count. An entry is kept only
// when n advances, so a player with a non-finite position is overwritten by the next one. With
// slot 0 empty, slot 1 non-finite and slot 2 good, out[0] ends up holding player 2 and the result
// is 1.
zk_int32 NetEnemyGameLink::GetRemotePlayers(NetEnemyRemotePlayer (&out)[3]) {
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return 0;
    zk_int32 n = 0;
    for (zk_int32 i = 0; i < 3; ++i) {
        const CharacterCtrl* character = players->GetRemoteCharacter(i);
        if (character == nullptr) continue;
        out[n].id = players->GetRemoteId(i);
        if (NetEnemyGameLinkDetail::PositionOf(character, out[n].position)) ++n;
    }
    return n;
}

bool NetEnemyGameLink::HasCharacterOfId(zk_int16 id) {
    const NetPlayerManager* players = NetGetPlayerManager();
    return players != nullptr && players->FindCharacterById(id) != nullptr;
}

// The id is written only for a member with an active entry; on false the caller's value stays as
// it was.
bool NetEnemyGameLink::GetIdOfMember(const ZKJT::JTPlayerDataHandle& member, zk_int16& id) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const NetPlayerEntry* entry = players != nullptr ? players->FindActiveEntryByHandle(member) : nullptr;
    if (entry == nullptr) return false;
    id = players->GetIdOfHandle(member);
    return true;
}

zk_int32 NetEnemyGameLink::GetLocalBlock() {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetCurrentMapId() : -1;
}

// Block -1 is GetLocalBlock's "no block" and counts as empty, so its result can be passed in
// unchecked.
zk_int32 NetEnemyGameLink::GetEntryCount(zk_int32 block) {
    EnemyGeneratorManager* generators = NetEnemyGameLinkDetail::Generators();
    const EnemyGeneratorAreaChrStatus* records =
        generators != nullptr && block != -1 ? generators->GetBlock(block) : nullptr;
    return records != nullptr ? static_cast<zk_int32>(records->GetCount()) : 0;
}

void* NetEnemyGameLink::GetEntry(zk_int32 block, zk_int32 index) {
    EnemyGeneratorManager* generators = NetEnemyGameLinkDetail::Generators();
    const EnemyGeneratorAreaChrStatus* records =
        generators != nullptr && block != -1 ? generators->GetBlock(block) : nullptr;
    // A negative index has to be stopped here, since the unsigned cast would turn -1 into
    // 4294967295.
    return records != nullptr && index >= 0 ? records->GetRecord(static_cast<zk_uint32>(index)) : nullptr;
}

// A record counts as valid once it has a generator; its character may still be absent, which
// HasCharacter tells.
bool NetEnemyGameLink::IsEntryValid(void* entry) {
    return entry != nullptr && NetEnemyGameLinkDetail::RecordOf(entry)->GetGenerator() != nullptr;
}

// Needs a non-null entry, unlike the queries that go through CharacterOf.
zk_uint32 NetEnemyGameLink::GetSyncId(void* entry) {
    return static_cast<zk_uint32>(NetEnemyGameLinkDetail::RecordOf(entry)->id);
}

bool NetEnemyGameLink::HasCharacter(void* entry) {
    return NetEnemyGameLinkDetail::CharacterOf(entry) != nullptr;
}

bool NetEnemyGameLink::HasController(void* entry) {
    const CharacterCtrl* character = NetEnemyGameLinkDetail::CharacterOf(entry);
    return character != nullptr && character->GetOperator() != nullptr;
}

bool NetEnemyGameLink::IsBoundToWorldOwner(void* entry) {
    const EnemyGeneratorCtrl* generator =
        entry != nullptr ? NetEnemyGameLinkDetail::RecordOf(entry)->GetGenerator() : nullptr;
    if (generator == nullptr) return false;
    const zk_uint8 kind = generator->GetKind();
    // Kind 4 depends on the generator's mode column: value 0 binds it to the world owner, any
    // other does not. Kinds 2 and 3 are bound regardless of it.
    return kind == 2 || kind == 3 || (kind == 4 && generator->GetModeColumn1() == 0);
}

bool NetEnemyGameLink::HasWideRange(void*) {
    // The characters keep no status bit for the wider range yet.
    return false;
}

// The live character's position wins. Without one, or when it is not finite, the record's stored
// position replaces whatever was written to out, so false is left for a null entry alone.
bool NetEnemyGameLink::GetPosition(void* entry, zk_float32 (&out)[3]) {
    if (NetEnemyGameLinkDetail::PositionOf(NetEnemyGameLinkDetail::CharacterOf(entry), out)) return true;
    if (entry == nullptr) return false;
    std::memcpy(out, NetEnemyGameLinkDetail::RecordOf(entry)->position, sizeof out);
    return true;
}

// Without an operator the mode is dropped and not remembered; HasController tells beforehand
// whether it would arrive.
void NetEnemyGameLink::SetControlMode(void* entry, zk_int32 mode) {
    CharacterCtrl* character = NetEnemyGameLinkDetail::CharacterOf(entry);
    if (character != nullptr && character->GetOperator() != nullptr)
        character->GetOperator()->SetControlMode(mode);
}

// The four words only change signedness on the way out and back: a stored -1 travels as 0xFFFFFFFF
// and SetAiValues restores it to -1.
void NetEnemyGameLink::GetAiValues(void* entry, NetEnemyAiValues& out) {
    const EnemyGeneratorChrRecord* record = NetEnemyGameLinkDetail::RecordOf(entry);
    std::memcpy(out.flagBlock, record->packedValues, sizeof out.flagBlock);
    out.data1 = static_cast<zk_uint32>(record->words[0]);
    out.data2 = static_cast<zk_uint32>(record->words[1]);
    out.group1 = static_cast<zk_uint32>(record->words[2]);
    out.group2 = static_cast<zk_uint32>(record->words[3]);
}

// Writes the packed form only. HandAiFlagToAi has to follow before the unpacked values reflect the
// new block.
void NetEnemyGameLink::SetAiValues(void* entry, const NetEnemyAiValues& values) {
    EnemyGeneratorChrRecord* record = NetEnemyGameLinkDetail::RecordOf(entry);
    std::memcpy(record->packedValues, values.flagBlock, sizeof values.flagBlock);
    record->words[0] = static_cast<zk_int32>(values.data1);
    record->words[1] = static_cast<zk_int32>(values.data2);
    record->words[2] = static_cast<zk_int32>(values.group1);
    record->words[3] = static_cast<zk_int32>(values.group2);
}

void NetEnemyGameLink::HandAiFlagToAi(void* entry) {
    // The AI reads the flag block as the record's unpacked values.
    NetEnemyGameLinkDetail::RecordOf(entry)->UnpackValues();
}

// On false, out may be partly filled, because the position is written before the map entity is
// examined. The caller must discard it then.
bool NetEnemyGameLink::ReadState(void* entry, NetEnemyStateValues& out) {
    const CharacterCtrl* character = NetEnemyGameLinkDetail::CharacterOf(entry);
    if (character == nullptr || !NetEnemyGameLinkDetail::PositionOf(character, out.position)) return false;
    // The map entity the enemy stands on names it for the others: classes 1 and 5 by the low 11
    // bits of their index with bit 11 set, class 2 by the low 8 bits; any other sends no state.
    const GameEntityHandle& part = NetEnemyGameLinkDetail::RecordOf(entry)->spawnPart;
    // Handle kind 7 is looked up as a map hit, the other kinds as a map entity.
    const MapEntity* entity = part.GetKind() == 7 ? part.GetMapHit() : part.GetMapEntity();
    if (entity == nullptr) return false;
    const zk_uint16 index = static_cast<zk_uint16>(entity->GetIndex());
    const zk_uint8 partType = entity->GetPartType();
    if (partType == 1 || partType == 5)
        out.entityBits = static_cast<zk_uint16>((index & 0x7FFu) | 0x800u);
    else if (partType == 2)
        out.entityBits = static_cast<zk_uint16>(index & 0xFFu);
    else
        return false;
    Vector4 forward;
    character->GetForward(&forward);
    // Yaw is measured from +Z towards +X, and any pitch is lost: forward (1, 0, 0) gives atan2(1,
    // 0), about 1.571. ApplyState reverses this with sine for x and cosine for z.
    out.yaw = std::atan2(forward.x, forward.z);
    out.hitPoints = character->GetVitalValue();
    return true;
}

void NetEnemyGameLink::ApplyState(void* entry, const NetEnemyStateValues& state) {
    // The part the state names, in the area of the record's block: bit 11 set, a map entity of
    // the area's part table, else a map hit, each by the whole 12-bit value as its index. The
    // handles resolve only inside their tables and, for parts, only in a loaded area. When it is
    // found the record takes the position and hit points and is attached to that part.
    EnemyGeneratorChrRecord* record = NetEnemyGameLinkDetail::RecordOf(entry);
    const EnemyGeneratorCtrl* generator = record->GetGenerator();
    // Without a generator the slot is -1, which skips the record's update but not the character's
    // below.
    const zk_int32 slot = generator != nullptr ? generator->GetBlockSlot() : -1;
    // The slot sits in bits 4 to 9 of the handle. 63 << 4 is 0x3F0 and still fits, while 64 << 4
    // would be 0x400, the lowest index bit of a map hit handle.
    if (slot >= 0 && slot < 64) {
        const zk_uint32 index = state.entityBits & 0x0FFFu;
        const bool part = (index & 0x800u) != 0;
        const GameEntityHandle handle(
            part ? (kGameEntityHandleMapEntity | static_cast<zk_uint32>(slot) << 4 | index << 16)
                 : (kGameEntityHandleMapHit | static_cast<zk_uint32>(slot) << 4 | index << 10));
        if ((part ? handle.GetMapEntity() : handle.GetMapHit()) != nullptr) {
            // GetPosition falls back on this stored position while the record has no character.
            std::memcpy(record->position, state.position, sizeof record->position);
            record->yaw = state.yaw;
            record->hitPoints = state.hitPoints;
            record->SetSpawnPart(handle);
        }
    }
    // A live character's network data takes the state as a received record.
    CharacterCtrl* character = NetEnemyGameLinkDetail::CharacterOf(entry);
    CharacterOperator* op = character != nullptr ? character->GetOperator() : nullptr;
    ChrNetworkDataCtrl* network = op != nullptr ? op->GetNetworkData() : nullptr;
    if (network == nullptr) return;
    // Starts from a copy of the last received state, so the fields not set below keep their values
    // when it is handed back.
    ChrSyncState received = network->GetReceived();
    std::memcpy(received.position, state.position, sizeof received.position);
    received.direction[0] = std::sin(state.yaw);
    received.direction[1] = 0.0f;
    received.direction[2] = std::cos(state.yaw);
    received.direction[3] = 0.0f;
    received.hitPoints = state.hitPoints;
    // Bits 1-2 of the status byte are the character's own.
    received.flags = static_cast<zk_uint8>((received.flags & 0x06u) | (state.motionStatus & ~0x06u));
    network->ReceiveGhostState(received);
}

// Empties the shared pending group of enemy special effects, so entries still waiting in it are
// dropped.
void NetEnemyGameLink::SetUpSpEffectGroup() {
    SpEffectNet::EnemyPendingGroup().Clear();
}
