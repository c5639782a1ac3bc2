/*
 * Answers the bloodstain feature's questions about the running game and carries out its requests,
 * keeping no state of its own. Each call looks up the game world, player, sign set or parameter
 * container again and falls back to a neutral answer when a link is null, so callers may ask at
 * any point of loading. The free functions at the top read raw parameter rows for this class and
 * for other online adapters. The rest falls into three paths: the player's status and currency,
 * the stains in the sign set, and the death recording that is exported here and later played back.
 */
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"

#include <cstring>
#include <vector>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/Sign/SignWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetSvrGameParams {

// The one place the online features' adapters take the current network parameter row from.
NetParamRow CurrentRow() {
    // A missing container gives a default-built row, so callers test the row itself and need no
    // second check for the container.
    const NetParamContainer* params = NetGetParamContainer();
    return params != nullptr ? params->GetCurrentParam() : NetParamRow{};
}

bool ReadU32(zk_uint32 offset, zk_uint32& out) {
    const NetParamRow row = CurrentRow();
    // Comparing offset with the size first keeps the subtraction from wrapping. With a 10-byte
    // row, offset 6 leaves 4 bytes and passes, 7 leaves 3 and fails, and 12 is stopped before
    // anything is subtracted. Writing it as offset + 4 > size could wrap for offsets near the top
    // of the range.
    if (row.IsEmpty() || offset > row.size || row.size - offset < 4) return false;
    const zk_uint8* at = row.data + offset;
    // The value is put together from single bytes, lowest first, so neither the row's alignment
    // nor the host's byte order matters: bytes 01 02 00 00 read as 513.
    out = zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
    return true;
}

bool ReadFloat(zk_uint32 offset, zk_float32& out) {
    zk_uint32 bits = 0;
    // Reading into a local first is what leaves out untouched on failure; callers rely on that to
    // keep their defaults.
    if (!ReadU32(offset, bits)) return false;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f, where a
    // cast would give about 1.07 billion.
    std::memcpy(&out, &bits, 4);
    return true;
}

zk_uint8 AreaFlags() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    zk_uint8 flags = 0;
    if (!NetSvrQuery::GameReader().GetOwnLocation(&mapId, &areaId)) return 0;
    // The result can be ignored because flags starts at 0 and is left alone on failure. Callers
    // therefore can't tell a missing record from one with no bits set; those who must should call
    // AreaFlagsOf.
    AreaFlagsOf(mapId, flags);
    return flags;
}

bool AreaFlagsOf(zk_uint32 mapId, zk_uint8& flags) {
    constexpr zk_size_t kFlagsAt = 24;
    const NetParamContainer* params = NetGetParamContainer();
    const NetParamRow row = params != nullptr ? params->GetAreaParam(mapId) : NetParamRow{};
    // Checked before flags is written, so a row too short to reach byte 24 counts as no row at
    // all.
    if (!row.Holds(kFlagsAt, 1)) return false;
    flags = row.U8(kFlagsAt, 0);
    return true;
}

}  // namespace NetSvrGameParams

namespace NetSvrGameBloodstainHostDetail {

CharacterCtrl* Player() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

// Null if the game world, the player character or the character's game data is missing, so one
// test in the caller covers the whole chain.
PlayerGameData* PlayerData() {
    CharacterCtrl* player = Player();
    return player != nullptr ? PlayerCtrl::GameDataOf(player) : nullptr;
}

GhostReplaySystem* Replays() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetGhostReplaySystem() : nullptr;
}

SignWorld* Signs() {
    const SignManager* signs = GetSignManagerOfGame();
    return signs != nullptr ? signs->GetSetWorld() : nullptr;
}

// A server bloodstain of the sign set (type 9, from the server), else null.
BloodstainParam* ServerBloodstain(zk_uint32 handle) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    // Both the type and the origin held in the handle must match before the set is searched, so a
    // handle of another kind gives null even if the set knows it. A matching handle can still give
    // null when its sign is gone.
    if (set == nullptr || SignHandleBits::TypeOf(handle) != kSignTypeServerBloodstain ||
        SignHandleBits::OriginOf(handle) != kSignOriginServer)
        return nullptr;
    return set->FindSign(handle);
}

// Bit 20 of the status record's first flag word: the character may not leave a bloodstain now.
constexpr ChrStatusFlag kNoDeathRecordFlag = static_cast<ChrStatusFlag>(20);
// Export, playback, the activity test and EndDeathReplays must all use this same kind, or a replay
// started here would not be found or ended again. EndAllReplays is the one call that ignores the
// kind.
constexpr zk_int32 kDeathReplayKind = NetSvrBloodstainManager::kDeathReplayKind;

}  // namespace NetSvrGameBloodstainHostDetail


bool NetSvrGameBloodstainHost::HasReplaySystem() { return NetSvrGameBloodstainHostDetail::Replays() != nullptr; }

bool NetSvrGameBloodstainHost::HasSaveLoadSystem() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetSaveLoadSystem() != nullptr;
}

bool NetSvrGameBloodstainHost::HasPlayerCharacter() { return NetSvrGameBloodstainHostDetail::Player() != nullptr; }

zk_int32 NetSvrGameBloodstainHost::GetPlayerHitPoints() {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    // Without a player this gives 0, the same as a player with no hit points left;
    // HasPlayerCharacter tells the two apart.
    return player != nullptr ? player->GetHpCtrl()->GetHp() : 0;
}

bool NetSvrGameBloodstainHost::IsPlayerDead() {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    const ChrStatusRecord* status = player != nullptr ? player->GetStatusRecord() : nullptr;
    // A missing status record reads as not dead, while IsDeathRecordable below treats it as a
    // refusal, so in both cases nothing is recorded for a character that isn't there.
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead);
}

bool NetSvrGameBloodstainHost::IsDeathRecordable() {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    const ChrStatusRecord* status = player != nullptr ? player->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    // Both conditions must be clear: either the status condition or the flag bit alone is enough
    // to refuse the record.
    return !status->HasCondition2Or3() && !status->GetStatusFlag(NetSvrGameBloodstainHostDetail::kNoDeathRecordFlag);
}

zk_uint32 NetSvrGameBloodstainHost::GetCarriedCurrency() {
    const PlayerGameData* data = NetSvrGameBloodstainHostDetail::PlayerData();
    return data != nullptr ? data->GetCurrency() : 0;
}

// Down through the subtraction, up through the refund: the running totals already counted this
// currency when it was first gained, and both keep to the lock.
void NetSvrGameBloodstainHost::SetCarriedCurrency(zk_uint32 value) {
    PlayerGameData* data = NetSvrGameBloodstainHostDetail::PlayerData();
    if (data == nullptr) return;
    const zk_uint32 now = data->GetCurrency();
    // Testing the direction first keeps the unsigned difference from wrapping. Going from 500 to
    // 200 subtracts 300, going from 500 to 800 refunds 300, and an equal value touches nothing.
    if (value < now) data->SubtractCurrency(now - value);
    else if (value > now) data->RefundCurrency(value - now);
}

bool NetSvrGameBloodstainHost::IsCurrencyKept() {
    const PlayerGameData* data = NetSvrGameBloodstainHostDetail::PlayerData();
    // Missing player data answers true here, unlike the false of IsPlayerDead, so an absent player
    // reads as one whose currency stays put.
    return data == nullptr || data->IsCurrencyLocked();
}

bool NetSvrGameBloodstainHost::GetGameManagerFlag(zk_int32 flag) {
    const SignWorld* world = NetSvrGameBloodstainHostDetail::Signs();
    // Only one flag number is answered from the sign world; every other number gives false,
    // whatever the game's state.
    return flag == NetSvrBloodstainManager::kOwnStainHiddenFlag && world != nullptr && world->GetGameFlag6();
}

void NetSvrGameBloodstainHost::GetDeathPlacement(NetSvrSignPlacement& out) {
    // Reset first, so the caller gets a default placement and no leftovers from an earlier call
    // when there is no sign set.
    out = NetSvrSignPlacement();
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->GetDeathPlacement(&out);
}

void NetSvrGameBloodstainHost::CreateOwnBloodstain(const NetSvrSignPlacement& place) {
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->CreateOwnBloodstain(nullptr, place);
}

bool NetSvrGameBloodstainHost::FindSign(zk_uint32 handle) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    return set != nullptr && set->FindSign(handle) != nullptr;
}

void NetSvrGameBloodstainHost::RemoveSign(zk_uint32 handle) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    if (set != nullptr) set->RemoveSign(set->FindSign(handle));
}

void NetSvrGameBloodstainHost::StartPlayerEffect(zk_int32 effect, zk_int32 slot, zk_int32 dummyPolygon) {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    CharacterSfxSlotCtrl* slots = player != nullptr ? player->GetSfxSlotCtrl() : nullptr;
    if (slots == nullptr) return;
    // The slot is emptied before it is filled, so calling again with the same effect restarts it.
    // Mind the argument order: this method takes effect then slot, CreateSlotSfx takes slot then
    // effect.
    slots->DeleteSlotSfx(slot);
    slots->CreateSlotSfx(slot, effect, dummyPolygon, false, 0.0f, 0);
}

// The game's one-shot sound by id and the front end's numbered notices have no entry reachable
// from the online layer yet; the retrieval goes on without them.
void NetSvrGameBloodstainHost::PlaySound(zk_int32) {}
void NetSvrGameBloodstainHost::ShowNotice(zk_int32) {}

void NetSvrGameBloodstainHost::RequestSave(zk_int32 code) {
    GameWorld* game = GetGameWorld();
    // The code is cast without a range check, so callers must pass a number that is a valid
    // SaveRequestCode.
    if (game != nullptr && game->GetSaveLoadSystem() != nullptr)
        game->GetSaveLoadSystem()->RequestSave(static_cast<SaveRequestCode>(code));
}

void NetSvrGameBloodstainHost::EndAllReplays() {
    if (GhostReplaySystem* replays = NetSvrGameBloodstainHostDetail::Replays()) replays->EndAllGhosts();
}

bool NetSvrGameBloodstainHost::MaySignsBeShown() {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    return player != nullptr && ChrType::GetRole(player->GetMode()) != kChrTypeRoleNpc;
}

bool NetSvrGameBloodstainHost::IsBloodstainAreaOn() {
    // Tests a single bit of the area byte: flags of 5 (bloodstains and ghosts) answer true, 4
    // (ghosts alone) answers false.
    return (NetSvrGameParams::AreaFlags() & NetSvrGameParams::kAreaBloodstains) != 0;
}

bool NetSvrGameBloodstainHost::IsInGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame();
}

zk_int32 NetSvrGameBloodstainHost::GetPlayerDeathKind() {
    CharacterCtrl* player = NetSvrGameBloodstainHostDetail::Player();
    CharacterActionCtrl* actions = player != nullptr ? player->GetActionCtrl() : nullptr;
    const ChrDeadActionCtrl* dead = actions != nullptr ? actions->GetDeadActionCtrl() : nullptr;
    // A 0 may be the stored kind or any missing link on the way to it, so it is no proof that the
    // player died.
    return dead != nullptr ? dead->deathKind : 0;
}

bool NetSvrGameBloodstainHost::GetParamU32(zk_uint32 offset, zk_uint32& out) {
    return NetSvrGameParams::ReadU32(offset, out);
}

bool NetSvrGameBloodstainHost::GetParamFloat(zk_uint32 offset, zk_float32& out) {
    return NetSvrGameParams::ReadFloat(offset, out);
}

zk_uint32 NetSvrGameBloodstainHost::GetOwnPlayerId() {
    zk_uint64 ids[2];
    NetSvrQuery::LoginIds(ids);
    // Only the low 32 bits of the first login id are kept: 0x100000005 becomes 5.
    return zk_uint32(ids[0]);
}

bool NetSvrGameBloodstainHost::HasSignSet() {
    const SignWorld* world = NetSvrGameBloodstainHostDetail::Signs();
    // A sign set alone is not enough: the world and its map manager are needed too, since
    // placements are expressed through map ids and cells.
    return GetBloodstainSetCtrl() != nullptr && world != nullptr && world->HasMapManager();
}

zk_uint32 NetSvrGameBloodstainHost::CountServerBloodstains(zk_int32 mapId, zk_uint32 cellId) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    if (set == nullptr) return 0;
    SignCellCounts counts;
    set->CountServerSignsByCell(mapId, &counts);
    auto found = counts.find(cellId);
    // A cell without stains has no entry and counts as 0. The test for more than 0 comes before
    // the cast, so a negative count could not turn into a huge unsigned one.
    return found != counts.end() && found->second > 0 ? zk_uint32(found->second) : 0;
}

bool NetSvrGameBloodstainHost::HasServerBloodstain(zk_uint32 stainId) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    if (set == nullptr) return false;
    std::vector<BloodstainParam*> server;
    // Walks all server signs and compares stain ids, not handles. CreateServerBloodstain passes
    // its id on as it comes, so this is where a caller can test for a duplicate beforehand.
    set->CollectServerSigns(&server);
    for (const BloodstainParam* record : server)
        if (record != nullptr && set->GetValue(record) == stainId) return true;
    return false;
}

void NetSvrGameBloodstainHost::MakeRoomForServerBloodstains(zk_uint32 count) {
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->MakeRoomForServerSigns(count);
}

void NetSvrGameBloodstainHost::CreateServerBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) {
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->CreateServerBloodstain(nullptr, place, stainId);
}

void NetSvrGameBloodstainHost::CreateHiddenBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) {
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->CreateHiddenBloodstain(nullptr, place, stainId);
}

void NetSvrGameBloodstainHost::RemoveServerBloodstains() {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    if (set == nullptr) return;
    std::vector<BloodstainParam*> server;
    // The records are gathered into a separate list first, because removing signs while walking
    // the set itself would change it under the loop.
    set->CollectServerSigns(&server);
    for (BloodstainParam* record : server) set->RemoveSign(record);
}

bool NetSvrGameBloodstainHost::IsServerBloodstainHandle(zk_uint32 handle) {
    // Looks at the handle's bits only; true does not mean the stain still exists.
    // ReadServerBloodstain makes the same test and then the lookup.
    return SignHandleBits::TypeOf(handle) == kSignTypeServerBloodstain &&
           SignHandleBits::OriginOf(handle) == kSignOriginServer;
}

bool NetSvrGameBloodstainHost::ReadServerBloodstain(zk_uint32 handle, zk_uint32& stainId, NetSvrSignPlacement& place) {
    IBloodstainSetCtrl* set = GetBloodstainSetCtrl();
    const BloodstainParam* record = NetSvrGameBloodstainHostDetail::ServerBloodstain(handle);
    // Both outputs are written only past this point, so they keep their old values on false.
    if (set == nullptr || record == nullptr) return false;
    stainId = set->GetValue(record);
    set->GetPlacement(&place, record);
    return true;
}

void NetSvrGameBloodstainHost::RequestSignUseEnd() {
    if (IBloodstainSetCtrl* set = GetBloodstainSetCtrl()) set->RequestEnd();
}

// The leading :: is needed: without it the name would find this member instead of the free
// function.
void NetSvrGameBloodstainHost::GetPlayerPlacementLifted(NetSvrSignPlacement& out) { ::GetPlayerPlacementLifted(&out); }

// The recording's start as a sign placement: its area's map id, the position local to that area
// and the cell there; map id -1 when the start names no loaded area.
zk_uint32 NetSvrGameBloodstainHost::ExportDeathReplay(zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                                      NetSvrSignPlacement& start) {
    start = NetSvrSignPlacement();
    GhostReplaySystem* replays = NetSvrGameBloodstainHostDetail::Replays();
    const SignWorld* world = NetSvrGameBloodstainHostDetail::Signs();
    if (replays == nullptr || world == nullptr) return 0;
    GhostStartPlacement at;
    const zk_uint32 size = replays->Export(NetSvrGameBloodstainHostDetail::kDeathReplayKind, out, capacity, seconds, &at);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    // The size is returned even when no start could be worked out, so the caller must check size
    // and start.mapId separately.
    if (size == 0 || at.area < 0 || !world->GetAreaOrigin(at.area, &origin)) return size;
    start.mapId = world->GetAreaMapId(at.area);
    // World position minus the area's origin gives the local one: 112.5 with an origin of 100 is
    // stored as 12.5.
    start.x = at.position[0] - origin.x;
    start.y = at.position[1] - origin.y;
    start.z = at.position[2] - origin.z;
    start.yaw = at.yaw;
    // Must come last, since the cell is looked up from the map id and the local position set
    // above.
    start.cellId = world->GetCellId(start.mapId, Vector4{start.x, start.y, start.z, 1.0f});
    return size;
}

void NetSvrGameBloodstainHost::PlayDeathReplay(const zk_uint8* data, zk_uint32 size) {
    if (GhostReplaySystem* replays = NetSvrGameBloodstainHostDetail::Replays()) replays->Store(NetSvrGameBloodstainHostDetail::kDeathReplayKind, data, size, 0, 0, -1.0f);
}

bool NetSvrGameBloodstainHost::IsDeathReplayActive() {
    const GhostReplaySystem* replays = NetSvrGameBloodstainHostDetail::Replays();
    // A stored replay counts as well as an active ghost, so the answer can be true before a ghost
    // of this kind is running.
    return replays != nullptr && (replays->IsGhostOfKindActive(NetSvrGameBloodstainHostDetail::kDeathReplayKind) || replays->HasReplayOfKind(NetSvrGameBloodstainHostDetail::kDeathReplayKind));
}

void NetSvrGameBloodstainHost::EndDeathReplays() {
    if (GhostReplaySystem* replays = NetSvrGameBloodstainHostDetail::Replays()) replays->EndGhostsOfKind(NetSvrGameBloodstainHostDetail::kDeathReplayKind);
}
