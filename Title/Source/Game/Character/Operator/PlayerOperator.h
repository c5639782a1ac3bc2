// The local player's operator: it drives its character with a pad manipulator made on the
// character's allocator, reading the first pad through the first key-assignment set of the game
// manager. Initialisation fails, keeping no manipulator, when the pad manipulator cannot be made
// or attached (without a game manager there is no key map, so it does not attach). O(1) apart
// from the manipulator's own work; main thread only.
#pragma once

#include "Title/Source/Game/Character/Operator/CharacterOperator.h"

class PlayerOperator : public CharacterOperator {
public:
    // The pad the local player reads (the application's current input state).
    static constexpr zk_int32 kPadIndex = 0;

    explicit PlayerOperator(CharacterCtrl* owner = nullptr) : CharacterOperator(owner) {}
    // Releases the manipulator and the network data first.
    ~PlayerOperator() override;
    // The pad manipulator (once), then the base's initialisation.
    bool Initialize(zk_uint8* result) override;
};
