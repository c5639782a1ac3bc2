// What the ghost replays ask of the rest of the game: the local player and the online session for
// the recording, the placement and the sign manager for an export, and the character side of a
// ghost (creation, appearing and fading, steering, the records it is handed). The game's own
// answers are GameGhostReplayWorld's; tests give their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// A ghost character as the world knows it; kNoGhostCharacter: none.
typedef zk_int32 GhostCharacterId;
constexpr GhostCharacterId kNoGhostCharacter = -1;

// Where a recording starts: the area and placement resolved from its first frame.
struct GhostStartPlacement {
    zk_int32 area = -1;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
};

struct GhostCreateRequest {
    // 19 in a special area, else 18.
    zk_int32 characterKind = 18;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
    const zk_uint8* face = nullptr;  // the 164-byte face record
    zk_int32 equipment[52] = {};     // normalised slot table
    const zk_uint8* equipState = nullptr;  // the 24-byte equipment-state record
};

class GhostReplayWorld {
public:
    virtual ~GhostReplayWorld() = default;

    // ---- The recording
    // The local player character, null when there is none.
    virtual CharacterCtrl* GetPlayerCharacter() = 0;
    virtual bool IsOnline() = 0;
    // The online session's identity (two words), compared to notice a new session.
    virtual void GetSessionIdentity(zk_uint32 (&identity)[2]) = 0;
    // The 12-byte transform record of a character: packed position and yaw, then state flags.
    virtual void CaptureTransform(CharacterCtrl* character, zk_uint8 (&payload)[12]) = 0;
    // The map placement's packed position; true when the placement record is valid for a replay.
    virtual bool CapturePlacement(zk_uint8 (&packed)[12]) = 0;
    // The 484-byte frame header of a character: snapshot, face record, placement state.
    virtual void CaptureFrameHeader(CharacterCtrl* character, zk_uint8 (&header)[484]) = 0;
    // The recording player's online id (0 offline).
    virtual zk_uint32 GetOnlineId() = 0;

    // ---- Online checks of exports and stores
    virtual bool IsOnlinePlaySetUp() = 0;
    virtual zk_int32 GetSessionState() = 0;
    // The sign manager's check of a packed position for a bloodstain's replay.
    virtual bool CheckSignPosition(const zk_uint8 (&packed)[12]) = 0;
    // False when the packed position names no loaded placement.
    virtual bool ResolvePlacement(const zk_uint8 (&packed)[12], GhostStartPlacement& out) = 0;

    // ---- Playback
    // The cut-scene manager exists and plays nothing, and face generation is not busy.
    virtual bool CanStartGhost() = 0;
    // The character manager's ghost-limit counter.
    virtual zk_int32 GetGhostLimitCount() = 0;
    // The position and yaw of a transform record's packed part; false when it cannot be unpacked.
    virtual bool UnpackTransform(const zk_uint8* payload, zk_float32 (&position)[3], zk_float32& yaw) = 0;
    // Whether a position lies in the active event region named by online parameter 0 or 1.
    virtual bool IsInGhostRegion(zk_int32 parameter, const zk_float32 (&position)[3]) = 0;
    // False for a weapon or armour without a parameter row.
    virtual bool GetWeaponCategory(zk_int32 weapon, zk_int32& category) = 0;
    virtual bool GetArmourKind(zk_int32 armour, zk_int32& kind) = 0;

    virtual GhostCharacterId CreateGhost(const GhostCreateRequest& request) = 0;
    virtual bool HasFinishedAppearing(GhostCharacterId ghost) = 0;
    virtual void StartFadeOut(GhostCharacterId ghost, zk_float32 seconds) = 0;
    // The fade has finished and the character no longer reports itself visible.
    virtual bool HasFadedOut(GhostCharacterId ghost) = 0;
    virtual void DestroyGhost(GhostCharacterId ghost) = 0;
    virtual bool GetGhostPlacement(GhostCharacterId ghost, zk_float32 (&position)[3], zk_float32& yaw) = 0;
    virtual void SteerGhost(GhostCharacterId ghost, const zk_float32 (&velocity)[3], zk_float32 turnRate) = 0;
    // Records of types 1-4 and 7, handed on as the packets they mirror; passed: a frame played
    // over on the way to the current one.
    virtual void ApplyGhostRecord(GhostCharacterId ghost, zk_uint32 type, const zk_uint8* payload, zk_uint32 length,
                                  bool passed) = 0;
};
