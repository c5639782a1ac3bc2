// The player's stance state machine: 0 weapon down, 1 raising, 2 battle stance, 3 leaving it.
// Leaving stance 0 holds counter 96 and the whole block of the status hold and sets status flag
// 69; entering it releases them. While the character's own logic runs (operator flag set) the
// target record's requests and the motion's state move the stance on; otherwise the manipulator
// sets it. O(1) per update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/StatusHold.h"

class CharacterCtrl;

class PlayerStanceCtrl {
public:
    static constexpr zk_int32 kStanceCount = 4;
    // The hand-state kind of the battle stance.
    static constexpr zk_int32 kBattleHandState = 3;
    // Manipulator group-3 requests: set the stance, tell the stance value.
    static constexpr zk_int32 kManipulatorSetStance = 18;
    static constexpr zk_int32 kManipulatorTellStance = 19;

    PlayerStanceCtrl() = default;
    PlayerStanceCtrl(const PlayerStanceCtrl&) = delete;
    PlayerStanceCtrl& operator=(const PlayerStanceCtrl&) = delete;

    // Binds the status hold (false when that fails); stance 0, or 2 when the status record's
    // start-up kind is 1.
    bool Initialise(CharacterCtrl* character);
    // Nothing when unchanged or outside 0-3 (a stance from the network is not trusted).
    void SetStance(zk_int32 stance);
    void Update();

    zk_int32 GetStance() const { return m_stance; }
    const StatusHold& GetStatusHold() const { return m_hold; }

private:
    void UpdateLocal();
    void UpdateRemote();
    void RequestTurnToTarget();
    bool CanTakeBattleStance() const;

    CharacterCtrl* m_character = nullptr;
    zk_int32 m_stance = 0;
    StatusHold m_hold;
};
