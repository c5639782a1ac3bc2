/*
 * Connects the ghost manager to the game's replay system, parameters, camera and sign world.
 * GetParams decodes the current parameter row through ReadParams. Ghost data runs both ways:
 * WriteRecording exports the player's own recording with the place it starts at, and PlayGhost
 * stores a ghost for replay. No state is kept here; the game's parts are looked up on each call,
 * and where one is missing, queries give false or 0 and commands do nothing.
 */
#include "Title/Source/Game/Online/NetSvrGameGhostGame.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace NetSvrGameGhostGameDetail {

// Null when there is no world or the world has no replay system; the callers test for it before
// use.
GhostReplaySystem* Replays() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetGhostReplaySystem() : nullptr;
}

// Puts the bytes together lowest first, so the result depends neither on the machine's byte order
// nor on the row's alignment: 10 01 00 00 in hex gives 0x110, or 272. Each byte is widened to
// unsigned before its shift, which keeps a high top byte out of a signed sign bit.
zk_uint32 Word(const zk_uint8* at) {
    return zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
}

zk_float32 Float(const zk_uint8* at) {
    const zk_uint32 bits = Word(at);
    zk_float32 value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow. The bits 0x3F800000 come out as 1.0.
    std::memcpy(&value, &bits, 4);
    return value;
}

// A cell range of the row, 0 to 16: the row comes from the parameter file, and a damaged value
// must not make the neighbour walk endless.
zk_int32 CellRange(const zk_uint8* at) {
    // Read as signed so that a negative value ends at 0: FF FF FF FF is -1 and gives 0, 5 stays 5,
    // and 40 is cut to 16. Left unsigned, the first would count as huge and give 16.
    const zk_int32 value = zk_int32(Word(at));
    return value < 0 ? 0 : value > 16 ? 16 : value;
}

// The whole screen: a point counts as in view anywhere inside it.
constexpr zk_float32 kScreenLimit = 1.0f;

}  // namespace NetSvrGameGhostGameDetail


bool NetSvrGameGhostGame::ReadParams(const zk_uint8* row, zk_size_t size, NetSvrGhostParams& out) {
    // The last field starts at offset 316 and takes four bytes, up to 319, so 320 bytes are the
    // least that can be read. On false, out is left untouched.
    if (row == nullptr || size < 320) return false;
    out.ghostsPerRequest = NetSvrGameGhostGameDetail::Word(row + 236);
    // Signed, unlike the two counts around it, so a stored FF FF FF FF arrives as -1.
    out.perCellLimit = zk_int32(NetSvrGameGhostGameDetail::Word(row + 240));
    out.ghostsKept = NetSvrGameGhostGameDetail::Word(row + 244);
    out.uploadInterval = NetSvrGameGhostGameDetail::Float(row + 256);
    out.recordingSetting = NetSvrGameGhostGameDetail::Float(row + 264);
    out.inViewDistance = NetSvrGameGhostGameDetail::Float(row + 276);
    out.outOfViewDistance = NetSvrGameGhostGameDetail::Float(row + 280);
    out.delayMin = NetSvrGameGhostGameDetail::Float(row + 296);
    out.delayMax = NetSvrGameGhostGameDetail::Float(row + 300);
    out.reloadInterval = NetSvrGameGhostGameDetail::Float(row + 304);
    // Only these three values are limited; the counts, times and distances above go through as
    // stored.
    out.cellRadius = NetSvrGameGhostGameDetail::CellRange(row + 308);
    out.cellsAbove = NetSvrGameGhostGameDetail::CellRange(row + 312);
    out.cellsBelow = NetSvrGameGhostGameDetail::CellRange(row + 316);
    return true;
}

bool NetSvrGameGhostGame::HasReplayManager() { return NetSvrGameGhostGameDetail::Replays() != nullptr; }

bool NetSvrGameGhostGame::GetParams(NetSvrGhostParams& out) {
    const NetParamRow row = NetSvrGameParams::CurrentRow();
    // The row is fetched anew on each call, so the values follow a change of the current row. An
    // empty row stops before its data is looked at.
    return !row.IsEmpty() && ReadParams(row.data, row.size, out);
}

bool NetSvrGameGhostGame::IsGhostAreaOn() {
    // Tests a single bit, so the area's other flags do not affect the answer.
    return (NetSvrGameParams::AreaFlags() & NetSvrGameParams::kAreaGhosts) != 0;
}

bool NetSvrGameGhostGame::IsOnline() {
    const NetSvrManager* online = NetGetSvrManager();
    return online != nullptr && online->IsOnline();
}

bool NetSvrGameGhostGame::AcceptsGhostKind(zk_int32 kind) {
    const GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays();
    return replays != nullptr && replays->CanTakeSlot(kind);
}

bool NetSvrGameGhostGame::PlaysGhostKind(zk_int32 kind) {
    const GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays();
    return replays != nullptr && replays->IsGhostOfKindActive(kind);
}

void NetSvrGameGhostGame::EndGhostsOfKind(zk_int32 kind) {
    if (GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays()) replays->EndGhostsOfKind(kind);
}

void NetSvrGameGhostGame::EndAllGhosts() {
    if (GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays()) replays->EndAllGhosts();
}

// Expects the same owner number that PlayGhost hands over with a ghost.
bool NetSvrGameGhostGame::PlaysGhostOfOwner(zk_uint32 owner) {
    const GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays();
    return replays != nullptr && replays->IsGhostOfValueActive(owner);
}

void NetSvrGameGhostGame::PlayGhost(zk_int32 kind, const zk_uint8* data, zk_uint32 size, zk_uint32 id,
                                    zk_uint32 owner, zk_float32 duration) {
    // Without a replay system the ghost is dropped and the caller is not told; HasReplayManager
    // answers that beforehand.
    if (GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays()) replays->Store(kind, data, size, id, owner, duration);
}

// The recording's start: its area's map id, the cell there and the world position.
zk_uint32 NetSvrGameGhostGame::WriteRecording(zk_uint8* out, zk_uint32 capacity, zk_float32 setting,
                                              NetSvrGhostLocation& at) {
    // Reset first, and filled in only after the last check, so each return of 0 leaves a default
    // location.
    at = NetSvrGhostLocation();
    GhostReplaySystem* replays = NetSvrGameGhostGameDetail::Replays();
    const SignManager* signs = GetSignManagerOfGame();
    const SignWorld* world = signs != nullptr ? signs->GetSetWorld() : nullptr;
    // Both parts are needed before the export starts: without the sign world the recording could
    // not be given a cell.
    if (replays == nullptr || world == nullptr) return 0;
    GhostStartPlacement start;
    // The export writes into out before the start is checked, so the buffer may hold bytes even
    // when 0 is returned. Go by the returned size, not by the buffer.
    const zk_uint32 size = replays->Export(NetSvrGhostManager::kWanderingKind, out, capacity, setting, &start);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    // A recording whose start names no loaded area cannot be placed for others: none.
    if (size == 0 || start.area < 0 || !world->GetAreaOrigin(start.area, &origin)) return 0;
    const zk_int32 mapId = world->GetAreaMapId(start.area);
    at.mapId = zk_uint32(mapId);
    for (int a = 0; a < 3; ++a) at.position[a] = start.position[a];
    // The cell lookup takes a position relative to the area's origin, while at.position stays in
    // world coordinates. With an origin x of 100 and a start x of 130, the position keeps 130 and
    // the lookup gets 30.
    at.cell = world->GetCellId(mapId, Vector4{start.position[0] - origin.x, start.position[1] - origin.y,
                                              start.position[2] - origin.z, 1.0f});
    return size;
}

bool NetSvrGameGhostGame::IsOnScreen(const zk_float32 (&position)[3]) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    // Without a camera manager the point counts as off screen. The limits run from -1 to 1 on both
    // screen axes.
    return cameras != nullptr && cameras->IsPointOnScreen(Vector4{position[0], position[1], position[2], 1.0f},
                                                          -NetSvrGameGhostGameDetail::kScreenLimit, -NetSvrGameGhostGameDetail::kScreenLimit, NetSvrGameGhostGameDetail::kScreenLimit, NetSvrGameGhostGameDetail::kScreenLimit);
}

// The session layer's player table keeps no server player ids yet: no member is known, so no
// ghost is held back for being one (offline play has no session in any case).
void NetSvrGameGhostGame::GetSessionPlayerIds(zk_uint32 (&out)[3]) { out[0] = out[1] = out[2] = 0; }

zk_float32 NetSvrGameGhostGame::RandomBetween(zk_float32 low, zk_float32 high) {
    GameWorld* game = GetGameWorld();
    // Draws from the game's shared generator, so each call moves its sequence on for other users
    // too. Without a world the answer is the low bound.
    return game != nullptr ? game->GetRandom().GetFloatRange(low, high) : low;
}

zk_uint32 NetSvrGameGhostGame::GetPlayerId() {
    zk_uint64 ids[2];
    NetSvrQuery::LoginIds(ids);
    // LoginIds fills two 64-bit ids, so the array needs both places. Only the low 32 bits of the
    // first are returned: 0x100000005 would give 5.
    return zk_uint32(ids[0]);
}
