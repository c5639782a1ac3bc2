/*
 * Answers the sign sets' questions about the running game and carries out their requests, passing
 * each to the map, physics, front end, online, character or player data manager. Managers are
 * looked up again on each call and not stored, so a missing one shows as false, -1, 0 or null, or
 * the request is dropped. Area slots run from 0 to 63, and LoadedMapOf decides which map a slot
 * holds for the origin, map id and readiness queries. Several queries have no data behind them and
 * give a fixed answer.
 */
#include "Title/Source/Game/Sign/SignGameWorld.h"

#include "Title/Source/Game/Sign/SignWorldServices.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace SignGameWorldDetail {
// The slots 0 to 63 are just what the six-bit area field of a handle can hold (AreaOfHandle), so
// the two have to change together.
constexpr zk_int32 kAreaLimit = 64;
// A real string and not null, so the text can be handed to a window as it is.
constexpr const zk_wchar* kNoText = u"???";

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

FeManager* Hud() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

// The map loaded in the area slot, -1 when none is: the slot's area control, else the world
// list's map there, else (a world without areas or list, which has the one area 0) the map the
// player stands on or the game is in, as long as the map manager names that slot for it.
zk_int32 LoadedMapOf(const MapManager& maps, zk_int32 areaIndex) {
    // The range is tested before the slot number reaches the map manager.
    if (areaIndex < 0 || areaIndex >= kAreaLimit) return -1;
    const MapAreaCtrl* area = maps.GetAreaCtrl(areaIndex);
    GameWorld* game = GetGameWorld();
    // The order is the priority, from the slot's own control to the two fallbacks that are not
    // tied to a slot.
    const zk_int32 candidates[] = {area != nullptr ? area->mapId : -1, maps.GetAreaMapId(areaIndex),
                                   maps.GetFloorMapId(), game != nullptr ? game->GetCurrentMapId() : -1};
    // The check against FindAreaIndex keeps the fallbacks from answering for the wrong slot. If
    // slots 0 and 1 have no control or list entry and the floor's map belongs to slot 0, slot 0
    // gets that map and slot 1 gets -1.
    for (zk_int32 mapId : candidates)
        if (mapId >= 0 && maps.FindAreaIndex(mapId) == areaIndex) return mapId;
    return -1;
}

// Null while the game world, its data manager or the record is missing; the readers of name and
// saved position depend on that test.
PlayerStatusRecord* PlayerData() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetPlayerStatus() : nullptr;
}

// The area slot a map collision or map entity handle names (bits 4-9), -1 for other kinds.
zk_int32 AreaOfHandle(zk_uint32 word) {
    const zk_uint32 kind = word & GameEntityHandle::kKindMask;
    if (kind != kGameEntityHandleMapEntity && kind != kGameEntityHandleMapHit) return -1;
    // Shifting drops the low four bits and the mask keeps six: low bits 0x250 give 0x25, which is
    // slot 37.
    return static_cast<zk_int32>((word >> 4) & 0x3F);
}
}  // namespace SignGameWorldDetail

bool SignGameWorld::HasMapManager() const { return SignGameWorldDetail::Maps() != nullptr; }

zk_int32 SignGameWorld::FindAreaIndex(zk_int32 mapId) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    if (maps == nullptr || mapId < 0) return -1;
    const zk_int32 index = maps->FindAreaIndex(mapId);
    // A slot past the limit is reported as not found, since LoadedMapOf would refuse it anyway.
    return index >= 0 && index < SignGameWorldDetail::kAreaLimit ? index : -1;
}

// Goes from slot to map. The answer is -1 for a slot out of range or with no map loaded, as well
// as without a map manager.
zk_int32 SignGameWorld::GetAreaMapId(zk_int32 areaIndex) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    return maps != nullptr ? SignGameWorldDetail::LoadedMapOf(*maps, areaIndex) : -1;
}

bool SignGameWorld::GetAreaOrigin(zk_int32 areaIndex, Vector4* out) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    // On failure the output keeps its old value. GetPlayerPlacementLifted relies on this, as it
    // sets a zero origin beforehand and ignores the result.
    if (maps == nullptr || SignGameWorldDetail::LoadedMapOf(*maps, areaIndex) < 0) return false;
    // A loaded map without a block of its own lies at the world's origin.
    const Vector4* origin = maps->GetBlockWorldOrigin(areaIndex);
    *out = origin != nullptr ? Vector4{origin->x, origin->y, origin->z, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

bool SignGameWorld::GetAreaReadyFlag(zk_int32 areaIndex, zk_int32 which) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    const zk_int32 mapId = maps != nullptr ? SignGameWorldDetail::LoadedMapOf(*maps, areaIndex) : -1;
    if (mapId < 0) return false;
    // A value of 0 asks whether the area's hits are loaded; any other value asks whether they have
    // settled.
    const bool hits = which == 0 ? maps->AreAreaHitsLoaded(areaIndex) : maps->AreAreaHitsSettled(areaIndex);
    // A map that is ready as a whole counts for both questions, even if the area's own hit state
    // says no.
    return hits || maps->IsMapReady(mapId);
}

// Three answers: 1 for a floor that is drawn, 0 for one that is hidden, -1 when the floor cannot
// be found. Callers must not treat the result as a plain truth value, since -1 would count as
// true.
zk_int32 SignGameWorld::GetFloorShown(zk_int32 areaIndex, zk_uint32 floorIndex) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    if (maps == nullptr) return -1;
    // The index is first tried as a map hit and, if that finds nothing, as a map entity of the
    // same area.
    const GameEntityHandle hit = GameEntityHandle::MakeMapHit(static_cast<zk_int8>(areaIndex), floorIndex);
    const MapEntity* floor = hit.GetMapHit();
    if (floor == nullptr) floor = GameEntityHandle::MakeMapEntity(static_cast<zk_int8>(areaIndex), 0,
                                                                  static_cast<zk_uint16>(floorIndex))
                                      .GetMapEntity();
    if (floor == nullptr) return -1;
    zk_uint32 shown[4] = {0, 0, 0, 0};
    maps->GetDrawGroupMask(shown);
    MapGroupMask mask;
    // The manager fills a plain array of four 32-bit words, which is copied over so that the
    // floor's own mask can be compared with it.
    for (int i = 0; i < 4; ++i) mask.words[i] = shown[i];
    return floor->GetDrawMask().Meets(mask) ? 1 : 0;
}

zk_uint32 SignGameWorld::GetCellId(zk_int32 mapId, const Vector4& local) const {
    // No area of the game carries a cell grid yet.
    (void)mapId;
    (void)local;
    // All positions share cell 0, so the cell ids that GetPlayerPlacement stores do not tell
    // places apart.
    return 0;
}

bool SignGameWorld::HasHitQuery() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetPhysicsWorld() != nullptr;
}

bool SignGameWorld::CastRay(const Vector4& from, const Vector4& to, zk_uint32 filter, SignRayHit* hit) const {
    GameWorld* game = GetGameWorld();
    PXWorld* physics = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    // A null output is refused before the cast, so a caller that only wants hit or miss must still
    // pass a record.
    if (physics == nullptr || hit == nullptr) return false;
    PXRayCastInput input;
    // The caller gives two end points, but the physics input takes a start and a displacement.
    // From (0, 5, 0) to (0, 1, 0) the displacement is (0, -4, 0), and a fraction of 0.25 means a
    // hit at y 4.
    input.Init(Vector4{from.x, from.y, from.z, 1.0f},
               Vector4{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f}, filter);
    PXRayCastOutput output;
    physics->CastRay(input, output);
    // On a miss the output is left as it was, so its fields count only after a true result.
    if (!output.hit) return false;
    hit->fraction = output.fraction;
    // The physics body is traced to its game entity and kept as a handle word, not as a pointer.
    hit->entityHandle = GameEntityHandle::FromEntity(PXUserData::ToGameEntity(output.entity)).GetWord();
    // Taken from the handle just stored, so the order matters. It is -1 when the ray struck
    // something other than a map hit or map entity.
    hit->areaIndex = SignGameWorldDetail::AreaOfHandle(hit->entityHandle);
    return true;
}

// Asks the map manager's host, whereas SignWorldServices reads the character's matrix. Without a
// host the result is false and the output is not written.
bool SignGameWorld::GetPlayerPosition(Vector4* out) const {
    const MapManager* maps = SignGameWorldDetail::Maps();
    MapManagerHost* host = maps != nullptr ? maps->GetHost() : nullptr;
    return host != nullptr && host->GetPlayerPosition(out);
}

bool SignGameWorld::GetStandingRecord(bool refresh, SignStandingRecord* out) {
    // The map manager keeps the record fresh every frame; a forced read sees the same one.
    (void)refresh;
    const MapManager* maps = SignGameWorldDetail::Maps();
    if (maps == nullptr) return false;
    const MapPlayerPlacement& placement = maps->GetPlayerPlacement();
    out->flags = placement.secondState;
    // The map and the floor handle come from the manager's current floor; the flags, position and
    // facing come from the player placement it keeps.
    out->mapId = maps->GetFloorMapId();
    out->position = placement.position;
    // Yaw is derived from the stored direction in the same way as in GetPlayerPlacement, so the
    // angles can be compared.
    out->yaw = NetYawFromDirection(placement.direction);
    out->floorHandle = GameEntityHandle::FromEntity(maps->GetFloorEntity()).GetWord();
    return true;
}

// The block's fields as the sign manager reads them (0 for a missing block or field).
bool SignGameWorld::GetNetworkParamInt(zk_uint32 offset, zk_int32* out) const {
    *out = SignWorldServices::Game().ParamWord(static_cast<zk_int32>(offset));
    // True even if the field is missing, in which case the value is 0. The result therefore does
    // not show whether the block holds the field.
    return true;
}

// Like the integer read, with 0.0 for a missing field.
bool SignGameWorld::GetNetworkParamFloat(zk_uint32 offset, zk_float32* out) const {
    *out = SignWorldServices::Game().ParamFloat(static_cast<zk_int32>(offset));
    return true;
}

zk_int32 SignGameWorld::FindMapMessageIndex(zk_int32 mapId, zk_int32 messageId) const {
    // The maps carry no message tables yet: every message id is missing.
    (void)mapId;
    (void)messageId;
    // The result -1 is no valid index, so callers have to test it before asking for a text.
    return -1;
}

const zk_wchar* SignGameWorld::GetMapMessageText(zk_int32 mapId, zk_int32 index) const {
    (void)mapId;
    (void)index;
    return nullptr;
}

const zk_wchar* SignGameWorld::BuildMessageText(const PlayerMessageContent& content) {
    (void)content;
    // The content has no influence on the result. The string is a constant, so the caller must not
    // free it.
    return SignGameWorldDetail::kNoText;
}

// Hands back the very pointer it was given, null included, so the result lives just as long as the
// caller's text.
const zk_wchar* SignGameWorld::FilterText(const zk_wchar* text) { return text; }

const zk_wchar* SignGameWorld::GetCharacterName(zk_int32 characterId) const {
    (void)characterId;
    // Null means that no name is known, whatever the id, so callers need a text of their own.
    return nullptr;
}

bool SignGameWorld::GetCharacterRowValue(zk_int32 characterId, zk_int32* out) const {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // The row is plain bytes, and the value is its first four, read as little-endian. The output
    // is written only if a row is found.
    const void* row = characters != nullptr ? characters->GetChrParam(characterId) : nullptr;
    if (row == nullptr) return false;
    *out = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row)));
    return true;
}

bool SignGameWorld::HasFrontEnd() const { return SignGameWorldDetail::Hud() != nullptr; }

void SignGameWorld::OpenPlainMessageWindow(const zk_wchar* text) {
    if (FeManager* hud = SignGameWorldDetail::Hud()) hud->OpenPlayerMessageWindow(text);
}

// Opens the window in mode 3, which GetMessageWindowMode later reports as 3.
void SignGameWorld::OpenMessageWindow(const zk_wchar* text, zk_uint32 firstValue, zk_uint32 secondValue) {
    if (FeManager* hud = SignGameWorldDetail::Hud())
        hud->OpenPlayerMessageWindowMode3(text, static_cast<zk_int32>(firstValue), static_cast<zk_int32>(secondValue));
}

// Opens the window in mode 2, so GetMessageWindowMode can tell this window from the one above.
void SignGameWorld::OpenOwnMessageWindow(const zk_wchar* text, zk_uint32 messageId, zk_uint32 secondValue) {
    if (FeManager* hud = SignGameWorldDetail::Hud())
        hud->OpenPlayerMessageWindowMode2(text, static_cast<zk_int32>(messageId), static_cast<zk_int32>(secondValue));
}

// Returns 0 both when no message window is in one of the three modes and when there is no front
// end.
zk_int32 SignGameWorld::GetMessageWindowMode() const {
    const FeManager* hud = SignGameWorldDetail::Hud();
    if (hud == nullptr) return 0;
    if (hud->IsPlayerMessageWindowInMode1()) return 1;
    if (hud->IsMessageWindowInMode2()) return 2;
    return hud->IsMessageWindowInMode3() ? 3 : 0;
}

void SignGameWorld::CloseMessageWindow() {
    if (FeManager* hud = SignGameWorldDetail::Hud()) hud->ClosePlayerMessageWindow();
}

// The front end takes the handle as a signed number. The bits stay the same, so a handle with the
// top bit set shows up there as negative.
void SignGameWorld::OpenSummonWindow(zk_uint32 handle, const zk_wchar* name, zk_int32 kind) {
    if (FeManager* hud = SignGameWorldDetail::Hud())
        hud->OpenSummonSignWindowWithJob(static_cast<zk_int32>(handle), name, kind);
}

void SignGameWorld::OpenOwnSignWindow(const zk_wchar* name, zk_int32 kind) {
    if (FeManager* hud = SignGameWorldDetail::Hud()) hud->OpenSummonSignWindow(name, kind);
}

bool SignGameWorld::IsSummonWindowOpen() const {
    const FeManager* hud = SignGameWorldDetail::Hud();
    return hud != nullptr && hud->IsSummonSignWindowOpen();
}

void SignGameWorld::CloseSummonWindow() {
    if (FeManager* hud = SignGameWorldDetail::Hud()) hud->CloseSummonSignWindow();
}

bool SignGameWorld::IsOnlineSetUp() const { return NetGetSvrManager() != nullptr; }

// Without an online manager the request is dropped and the caller is not told; IsOnlineSetUp
// answers that beforehand.
void SignGameWorld::RetrieveOwnBloodstain(zk_uint32 handle) {
    if (NetSvrManager* online = NetGetSvrManager()) online->RetrieveOwnBloodstain(handle);
}

bool SignGameWorld::CanStartActivity(zk_int32 activity) const {
    NetSvrManager* online = NetGetSvrManager();
    // While there is no online manager, the answer is false for any activity.
    return online != nullptr && online->GetStateChart().CanStartActivity(activity);
}

bool SignGameWorld::GetOwnMessageEntry(zk_int32 index, zk_uint32* handle, zk_uint32* messageId) const {
    // The online manager keeps no history of the player's messages by sign yet.
    (void)index;
    (void)handle;
    (void)messageId;
    // Neither output is written, so callers must not read them after this result.
    return false;
}

bool SignGameWorld::HasPlayerData() const { return SignGameWorldDetail::PlayerData() != nullptr; }

const zk_wchar* SignGameWorld::GetPlayerName() const {
    const PlayerStatusRecord* data = SignGameWorldDetail::PlayerData();
    // The name is not copied here: the pointer comes straight from the player record, and null
    // means there is no record.
    return data != nullptr ? data->GetName() : nullptr;
}

bool SignGameWorld::GetSavedPosition(zk_int32* mapId, Vector4* position, zk_float32* yaw) const {
    // The oldest place of the game data's history, its area number AA * 100 + BB naming the map
    // 0xAABB0000, and the facing kept with it.
    const PlayerStatusRecord* data = SignGameWorldDetail::PlayerData();
    // The history has to be valid before its oldest entry is read. None of the three outputs is
    // written until all checks have passed.
    if (data == nullptr || !data->IsHistoryValid()) return false;
    const zk_int32 area = data->GetOldestHistoryArea();
    // A negative area number names no map and would give a nonsense id in the split below. As a
    // valid example, 1002 splits into 10 and 2, which makes 0x0A020000.
    if (area < 0) return false;
    zk_float32 at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    data->GetOldestHistoryPosition(at);
    const zk_float32* facing = data->GetFacing();
    *mapId = static_cast<zk_int32>((static_cast<zk_uint32>(area / 100) << 24) | (static_cast<zk_uint32>(area % 100) << 16));
    *position = Vector4{at[0], at[1], at[2], 1.0f};
    *yaw = NetYawFromDirection(Vector4{facing[0], facing[1], facing[2], 0.0f});
    // All three outputs are set by now. The position has w forced to 1, whatever the history put
    // in the fourth value.
    return true;
}

bool SignGameWorld::GetGameFlag6() const { return false; }

bool SignGameWorld::GetGeneratorEntry(zk_uint32 entryHandle, SignGeneratorEntry* out) const {
    const GameEntityHandle handle(entryHandle);
    // The kind is tested before the handle is resolved, so a handle to another sort of entity
    // gives null and is never read as a generator.
    const EnemyGeneratorCtrl* generator = handle.GetKind() == kGameEntityHandleGenerator ? handle.GetGeneratorEntry()
                                                                                          : nullptr;
    if (generator == nullptr) return false;
    // One matrix supplies both the place (row 3) and the facing (row 2), so the two belong
    // together.
    const Matrix44 transform = generator->GetMatrix();
    out->mapId = generator->GetMapId();
    out->position = Vector4{transform.row[3].x, transform.row[3].y, transform.row[3].z, 1.0f};
    out->yaw = NetYawFromDirection(transform.row[2]);
    out->parameterKind = generator->GetKind();
    return true;
}

bool SignGameWorld::GetGeneratorCharacter(zk_uint32 entryHandle, zk_int32* characterId) const {
    const GameEntityHandle handle(entryHandle);
    const EnemyGeneratorCtrl* generator = handle.GetKind() == kGameEntityHandleGenerator ? handle.GetGeneratorEntry()
                                                                                          : nullptr;
    // A generator may have no character row, and its pointer is read below, so both are tested
    // here. On false the id is left untouched.
    if (generator == nullptr || generator->GetChrRow() == nullptr) return false;
    // The character row's first word is the id of the character's parameter row.
    *characterId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(generator->GetChrRow())));
    return true;
}
