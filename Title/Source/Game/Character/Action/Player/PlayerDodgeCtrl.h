// The player's dodge control: the roll and the step of the base, with the status record's dodge
// override taken into account (mode 1 scales the direction of a kind-1 or kind-2 move by its
// percentages, mode 2 makes the move one kind heavier, mode 3 forces kind 3). The button hold time
// and the stamina paid on entering the move are the base's. Only player characters bind. Every
// operation is O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"

class PlayerCtrl;

class alignas(16) PlayerDodgeCtrl : public ChrDodgeCtrl {
public:
    static constexpr zk_uint8 kOverrideScale = 1;
    static constexpr zk_uint8 kOverrideHeavier = 2;
    static constexpr zk_uint8 kOverrideHeaviest = 3;

    PlayerDodgeCtrl() = default;
    ~PlayerDodgeCtrl() override;
    // Only a player character (its runtime class or one derived from it).
    bool Initialize(CharacterCtrl* character) override;
    // Forgets both the character and the player.
    void Finalize() override;
    // The roll: cost (none when cost-free), kind from bits 6 and 8 with the override, the dodge
    // direction (scaled in override mode 1) and the calculator's roll rate (1 when cost-free).
    zk_int32 StartDodge() override;
    // The step: as the roll with bits 10 and 11 and the step rate; a step always costs.
    zk_int32 StartStep() override;

    PlayerCtrl* GetPlayer() const { return m_player; }

private:
    // The kind after the override mode.
    static zk_int32 ApplyOverride(zk_int32 kind, zk_uint8 mode);
    // The dodge direction, scaled by the percentage of the kind in override mode 1.
    Vector4 OverriddenDirection(zk_int32 kind, zk_int32 scaleKind1, zk_int32 scaleKind2) const;

    PlayerCtrl* m_player = nullptr;
};
