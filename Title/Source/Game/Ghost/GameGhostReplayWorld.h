// The ghost replays' world in the running game: the local player and the online basic manager
// for the recording, the cut-scene and face-generation managers for the start of a ghost, and
// the character manager for the ghost characters (ghost type, created as network players, up to
// one per ghost player).
//
// Answers that wait for subsystems not yet in the game, each as offline play gives it: the
// session identity (0, 0), the online id 0 and session state 0; the placement record, the sign
// manager's position check and the placement look-up answer "none", so nothing is exported;
// the event regions of the online parameters hold nobody; the parameter rows of weapons and
// armour are not read (weapons kept, the unknown body armour worn); a ghost appears and fades at
// once, is not steered, and only its action events (type 1) reach its operator. Main thread only.
#pragma once

#include "Title/Source/Game/Ghost/GhostReplayWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameWorld;

class GameGhostReplayWorld : public GhostReplayWorld {
public:
    explicit GameGhostReplayWorld(GameWorld* manager) : m_manager(manager) {}

    CharacterCtrl* GetPlayerCharacter() override;
    bool IsOnline() override;
    void GetSessionIdentity(zk_uint32 (&identity)[2]) override;
    void CaptureTransform(CharacterCtrl* character, zk_uint8 (&payload)[12]) override;
    bool CapturePlacement(zk_uint8 (&packed)[12]) override;
    void CaptureFrameHeader(CharacterCtrl* character, zk_uint8 (&header)[484]) override;
    zk_uint32 GetOnlineId() override { return 0; }
    bool IsOnlinePlaySetUp() override;
    zk_int32 GetSessionState() override { return 0; }
    bool CheckSignPosition(const zk_uint8 (&)[12]) override { return false; }
    bool ResolvePlacement(const zk_uint8 (&)[12], GhostStartPlacement&) override { return false; }
    bool CanStartGhost() override;
    zk_int32 GetGhostLimitCount() override;
    bool UnpackTransform(const zk_uint8* payload, zk_float32 (&position)[3], zk_float32& yaw) override;
    bool IsInGhostRegion(zk_int32, const zk_float32 (&)[3]) override { return false; }
    bool GetWeaponCategory(zk_int32, zk_int32&) override { return false; }
    bool GetArmourKind(zk_int32, zk_int32&) override { return false; }
    GhostCharacterId CreateGhost(const GhostCreateRequest& request) override;
    bool HasFinishedAppearing(GhostCharacterId) override { return true; }
    void StartFadeOut(GhostCharacterId, zk_float32) override {}
    bool HasFadedOut(GhostCharacterId) override { return true; }
    void DestroyGhost(GhostCharacterId ghost) override;
    bool GetGhostPlacement(GhostCharacterId ghost, zk_float32 (&position)[3], zk_float32& yaw) override;
    void SteerGhost(GhostCharacterId, const zk_float32 (&)[3], zk_float32) override {}
    void ApplyGhostRecord(GhostCharacterId ghost, zk_uint32 type, const zk_uint8* payload, zk_uint32 length,
                          bool passed) override;

    static constexpr zk_int32 kGhostChrType = 3;
    static constexpr zk_int32 kMaxGhosts = 3;

private:
    CharacterCtrl* FindGhost(GhostCharacterId ghost) const;

    GameWorld* m_manager;
    GameEntityHandle m_ghosts[kMaxGhosts];
};
