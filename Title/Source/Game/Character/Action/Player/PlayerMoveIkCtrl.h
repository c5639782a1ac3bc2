// The player's move IK: the character's move IK, except that the body follows the ground slope
// only while the status record's slope-tilt request is set (the common row's tilt switch plays no
// part), and never by more than 90 degrees either way. O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"

class PlayerCtrl;

class PlayerMoveIkCtrl : public ChrMoveIkCtrl {
public:
    static constexpr zk_float32 kTiltLimitDegrees = 90.0f;

    // Stores the character (as a player when it is one), then the base's Bind.
    bool Bind(CharacterCtrl* character) override;
    // The status record's slope in [-90, 90] degrees while its tilt request is set; else 0.
    zk_float32 GetTargetPitch() const override;
    zk_float32 GetTargetRoll() const override;

    PlayerCtrl* GetPlayer() const { return m_player; }

private:
    PlayerCtrl* m_player = nullptr;
};
