/*
 * Links the ghost recorder and the played-back ghosts to the live game: it reports on the local
 * player, packs what it sees into fixed-size byte buffers, and spawns, finds and removes ghost
 * characters. Managers are fetched through m_manager at the moment of each call and null-checked,
 * so the object can be used while parts of the game are absent. A ghost occupies a slot of
 * m_ghosts from CreateGhost to DestroyGhost. Its id is the slot number plus one, and FindGhost
 * turns that id back into a character for the other ghost methods.
 */
#include "Title/Source/Game/Ghost/GameGhostReplayWorld.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/Ghost/GhostReplayData.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace GameGhostReplayWorldDetail {

// The transform's packed position until the online layer's position packing is in the game:
// 16-bit coordinates in sixteenths of a unit and a 16-bit yaw.
constexpr zk_float32 kPositionScale = 16.0f;
// Half a turn maps to 32768 steps, so a stored 16384 unpacks to a quarter turn and -32768 to minus
// pi.
constexpr zk_float32 kYawScale = 32768.0f / 3.14159265358979f;
constexpr zk_int32 kFaceGenBusyState = 2;
// A frame's placement is valid while every one of these bits is set in the map manager's second
// placement state word.
constexpr zk_uint32 kPlacementStateMask = 0xC9;

// Rounds to the nearest step and clamps, because casting an out-of-range float to a 16-bit integer
// is undefined. At scale 16, 1.53 becomes 24 and reads back as 1.5; coordinates beyond about 2048
// units from the origin stick at the limit.
zk_int16 Quantize(zk_float32 value, zk_float32 scale) {
    const zk_float32 scaled = std::round(value * scale);
    // The negated comparison also catches NaN, which would pass both range tests if they were
    // written the plain way and reach the cast.
    if (!(scaled > -32768.0f)) return -32768;
    if (scaled > 32767.0f) return 32767;
    return static_cast<zk_int16>(scaled);
}

}  // namespace GameGhostReplayWorldDetail

CharacterCtrl* GameGhostReplayWorld::GetPlayerCharacter() {
    return m_manager != nullptr ? m_manager->GetLocalPlayerCharacter() : nullptr;
}

bool GameGhostReplayWorld::IsOnline() {
    NetBasicManager* online = m_manager != nullptr ? m_manager->GetNetBasicManager() : nullptr;
    return online != nullptr && online->IsGameServerLoggedIn();
}

// The identity is constant, so the session comparison in GhostReplayRecorder::Step sees no change
// while it runs on this world.
void GameGhostReplayWorld::GetSessionIdentity(zk_uint32 (&identity)[2]) {
    identity[0] = 0;
    identity[1] = 0;
}

// Asks for multiplay, where IsOnline asks for a login; GhostReplayRecorder::Export needs this
// answer for kind 4.
bool GameGhostReplayWorld::IsOnlinePlaySetUp() {
    NetBasicManager* online = m_manager != nullptr ? m_manager->GetNetBasicManager() : nullptr;
    return online != nullptr && online->IsMultiplay();
}

// Bytes 0 to 5 take x, y and z; the rest stay zero, so UnpackTransform reads yaw 0 from this
// payload. A null character leaves all zeros, which unpack to the origin.
void GameGhostReplayWorld::CaptureTransform(CharacterCtrl* character, zk_uint8 (&payload)[12]) {
    namespace D = GameGhostReplayWorldDetail;
    std::memset(payload, 0, sizeof(payload));
    if (character == nullptr) return;
    Vector4 position;
    character->GetPosition(&position);
    ZKUT::StoreLittleEndian16(payload, static_cast<zk_uint16>(D::Quantize(position.x, D::kPositionScale)));
    ZKUT::StoreLittleEndian16(payload + 2, static_cast<zk_uint16>(D::Quantize(position.y, D::kPositionScale)));
    ZKUT::StoreLittleEndian16(payload + 4, static_cast<zk_uint16>(D::Quantize(position.z, D::kPositionScale)));
}

// Reads the first 8 bytes without knowing the length, so the caller must pass at least that many.
// On null the outputs keep their old values.
bool GameGhostReplayWorld::UnpackTransform(const zk_uint8* payload, zk_float32 (&position)[3], zk_float32& yaw) {
    namespace D = GameGhostReplayWorldDetail;
    if (payload == nullptr) return false;
    // The cast to a signed type must come before the division, or negative coordinates would
    // return as large positive ones: 0xFFF0 is -16 and gives -1.0.
    for (zk_int32 i = 0; i < 3; ++i)
        position[i] = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(payload + i * 2)) / D::kPositionScale;
    yaw = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(payload + 6)) / D::kYawScale;
    return true;
}

bool GameGhostReplayWorld::CapturePlacement(zk_uint8 (&packed)[12]) {
    // The packed position belongs to the online layer's position packing, which the game does
    // not have yet: it stays zero.
    std::memset(packed, 0, sizeof(packed));
    const MapManager* maps = m_manager != nullptr ? m_manager->GetMapManager() : nullptr;
    if (maps == nullptr) return false;
    const zk_uint32 mask = GameGhostReplayWorldDetail::kPlacementStateMask;
    // Comparing with the mask demands all four bits; a plain non-zero test would accept 0xC8,
    // where bit 0 is clear.
    return (maps->GetPlayerPlacement().secondState & mask) == mask;
}

void GameGhostReplayWorld::CaptureFrameHeader(CharacterCtrl*, zk_uint8 (&header)[484]) {
    // Without the character snapshot the slot table is recorded empty.
    std::memset(header, 0, sizeof(header));
    for (zk_uint32 slot = 0; slot < GhostReplayData::kEquipSlotCount; ++slot)
        ZKUT::StoreLittleEndian32(header + slot * 4, 0xFFFFFFFFu);
}

bool GameGhostReplayWorld::CanStartGhost() {
    if (m_manager == nullptr) return false;
    DemoManager* demo = m_manager->GetDemoManager();
    // A missing demo manager refuses the start, while a missing face-generation manager below does
    // not.
    if (demo == nullptr || demo->IsPlaying()) return false;
    FaceGenManager* faceGen = m_manager->GetFaceGenManager();
    return faceGen == nullptr || faceGen->GetState() != GameGhostReplayWorldDetail::kFaceGenBusyState;
}

zk_int32 GameGhostReplayWorld::GetGhostLimitCount() {
    zk_int32 count = 0;
    for (const GameEntityHandle& ghost : m_ghosts)
        if (!ghost.IsEmpty()) ++count;
    return count;
}

// An id outside 1..kMaxGhosts gives null, so callers may pass kNoGhostCharacter or a stale id as
// long as they check the result.
CharacterCtrl* GameGhostReplayWorld::FindGhost(GhostCharacterId ghost) const {
    if (ghost < 1 || ghost > kMaxGhosts) return nullptr;
    return static_cast<CharacterCtrl*>(m_ghosts[ghost - 1].GetCharacter());
}

GhostCharacterId GameGhostReplayWorld::CreateGhost(const GhostCreateRequest& request) {
    CharacterManager* characters = m_manager != nullptr ? m_manager->GetCharacterManager() : nullptr;
    if (characters == nullptr) return kNoGhostCharacter;
    for (zk_int32 i = 0; i < kMaxGhosts; ++i) {
        if (!m_ghosts[i].IsEmpty()) continue;
        NetworkPlayerCreateRequest create;
        create.position = {request.position[0], request.position[1], request.position[2], 1.0f};
        const zk_float32 half = request.yaw * 0.5f;
        // A turn about the Y axis as a quaternion, hence the half angle: yaw pi gives (0, 1, 0, 0)
        // up to rounding.
        create.orientation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
        create.chrType = static_cast<zk_int8>(kGhostChrType);
        create.classValue = request.characterKind;
        characters->CreateNetworkPlayer(m_ghosts[i], create);
        // Creation reports failure by leaving the handle empty. The slot then remains free, and no
        // further slot is tried.
        return m_ghosts[i].IsEmpty() ? kNoGhostCharacter : i + 1;
    }
    return kNoGhostCharacter;
}

void GameGhostReplayWorld::DestroyGhost(GhostCharacterId ghost) {
    CharacterManager* characters = m_manager != nullptr ? m_manager->GetCharacterManager() : nullptr;
    // The character must be looked up before the handle is reset below, which would lose it.
    CharacterCtrl* character = FindGhost(ghost);
    if (characters != nullptr && character != nullptr) characters->DeleteCharacter(character);
    // Reset even when no character was found, so that the slot counts as free again in CreateGhost
    // and GetGhostLimitCount.
    if (ghost >= 1 && ghost <= kMaxGhosts) m_ghosts[ghost - 1] = GameEntityHandle();
}

bool GameGhostReplayWorld::GetGhostPlacement(GhostCharacterId ghost, zk_float32 (&position)[3], zk_float32& yaw) {
    CharacterCtrl* character = FindGhost(ghost);
    if (character == nullptr) return false;
    Vector4 at;
    character->GetPosition(&at);
    position[0] = at.x;
    position[1] = at.y;
    position[2] = at.z;
    yaw = 0.0f;
    return true;
}

void GameGhostReplayWorld::ApplyGhostRecord(GhostCharacterId ghost, zk_uint32 type, const zk_uint8* payload,
                                            zk_uint32 length, bool) {
    CharacterCtrl* character = FindGhost(ghost);
    CharacterOperator* op = character != nullptr ? character->GetOperator() : nullptr;
    // Action payloads have no fixed size, so the length travels with the bytes to the operator.
    if (op != nullptr && type == GhostReplayData::kRecordAction) op->ForwardActionPacket(payload, length);
}
