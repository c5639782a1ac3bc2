// The HP gauges' view of the running game: the front-end manager's HUD suppression, settings and
// character names, the current camera's projection onto the draw system's screen, and the world's
// characters from the character manager's active list.
//
// The lock-on target is the local player's locked character, with its lock-on point. What the game
// does not offer the gauges yet answers "nothing there": the session's remote players (the online
// layer keeps no player table yet), a character's lock point, its special-state flags and its
// enemy generator entry.
//
// Stand-in for: online services — the HP gauges' session, remote player table and phantom
// types: no session and no remote player.
//
// Contract: main thread only; reads the game each call, holds nothing. GetCharacter is O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

class FeHpGaugeGameWorld : public FeHpGaugeWorld {
public:
    bool IsHudSuppressed() const override;
    FeHpGaugeSettings GetSettings() const override;
    const zk_wchar* GetCharaName(zk_int32 nameId) const override;
    zk_float32 GetScreenHeight() const override;
    bool Project(const FeHpGaugeVec3& point, FeHpGaugeScreenPoint& screen) const override;
    bool GetLockOnTarget(FeHpGaugeCharacter& target) const override;
    zk_uint32 GetCharacterCount() const override;
    bool GetCharacter(zk_uint32 index, FeHpGaugeCharacter& character) const override;
    void FilterText(const zk_wchar* text, zk_wchar* out, zk_uint32 capacity) const override;
};
