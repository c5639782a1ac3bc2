// What the HUD scenes of this folder read of the running game: the lock-on site's game (the local
// player, its lock-on target and the in-game camera's view), the talk's game settings and the
// build-up gauges' player. Each
// answers the scene's defaults while the game world, the player or the camera is missing.
//
// Contract: main thread only; every query is O(1) but the lock-on target's, which walks the
// player's short lock-on list.
#pragma once

#include "Title/Source/Game/FrontEnd/Hud/FeSceneLockOnSite.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneToleranceGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"

struct Matrix44;

class FeGameLockOnSite : public FeSceneLockOnSite::Game {
public:
    bool HasLocalPlayer() const override;
    // The player's front-end query with its aim state is not part of the game yet: never aiming.
    zk_int32 GetAimKind() const override { return 0; }
    // The target of the player's lock (its lock-on point, hit points and maximum); state 0.
    bool GetLockOnTarget(FeSceneLockOnSite::Target& target) const override;
    bool ResolvesTarget(zk_uint32 handle) const override;
    // Through the active camera slot's view and projection.
    bool Project(const zk_float32 (&point)[3], zk_float32 width, zk_float32 height, zk_float32& x,
                 zk_float32& y) const override;
    // The point through a view-projection matrix (row vectors) onto the screen: x from the left,
    // y from the top; false when it lies behind the camera or on its plane.
    static bool ProjectThrough(const Matrix44& viewProjection, const zk_float32 (&point)[3], zk_float32 width,
                               zk_float32 height, zk_float32& x, zk_float32& y);
    // The draw system's screen (1280 x 720 without one).
    zk_float32 GetScreenWidth() const override;
    zk_float32 GetScreenHeight() const override;
};

// The game settings record with the talk-text option is not part of the game yet: always on.
class FeGameTalk : public FeTalk::Game {};

// The local player's build-ups: its gauge record's meters (slots 0-6). The remaining time of its
// active special states is not reachable from the front end yet: no state counts as active.
class FeGameTolerance : public FeSceneToleranceGuage::Player {
public:
    zk_float32 GetActiveStateFraction(zk_int32 kind) const override {
        (void)kind;
        return 0.0f;
    }
    bool GetBuildUp(zk_int32 slot, zk_float32& value, zk_float32& maximum) const override;
};
