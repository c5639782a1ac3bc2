// The player's turn control: once per frame it decides whether the character has to play a turn
// and writes the request (1 slow, 2 fast, 3 in a special status) into the status record's
// turn-request word, which the character's script turns into the animation; it never rotates the
// character itself. A turn is asked when the stick points away from the facing by the player's
// common thresholds, or, while the stick keeps moving, flicks by a quarter turn or more within
// 0.1 s of the last direction. Only player characters bind. Update is O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrTurnCtrl.h"

class CharacterMovementCtrl;
class PlayerCtrl;

class alignas(16) PlayerTurnCtrl : public ChrTurnCtrl {
public:
    static constexpr zk_float32 kReversalWindow = 0.1f;
    static constexpr zk_float32 kReversalThreshold = 1.5707964f;
    // The move state of animation-driven movement.
    static constexpr zk_int32 kMoveState15 = 15;
    // The manipulator's input direction and the hold bit of its fourth set that asks for a slow
    // turn of a character this machine does not steer.
    static constexpr zk_int32 kVectorInput = 0;
    static constexpr zk_int32 kBitRemoteTurn = 7;

    PlayerTurnCtrl() = default;
    ~PlayerTurnCtrl() override;
    // Only a player character (its runtime class or one derived from it), and only once.
    bool Initialize(CharacterCtrl* owner) override;
    void Finalize() override;
    void Update(zk_float32 frameTime) override;

    // The movement control whose move state tells state 15 (not owned; null: never state 15).
    void SetMovementCtrl(const CharacterMovementCtrl* movement) { m_movement = movement; }
    const CharacterMovementCtrl* GetMovementCtrl() const { return m_movement; }

    // The threshold and kind for this frame from the player's common row (the state-15 set or
    // the normal set); false without the row or without an operator.
    bool SelectTurnKind(zk_float32* threshold, zk_int32* kind, bool mode15Set) const;

    PlayerCtrl* GetPlayer() const { return m_player; }
    const Vector4& GetLastInputDirection() const { return m_lastInputDirection; }
    zk_float32 GetReversalTimer() const { return m_reversalTimer; }

private:
    PlayerCtrl* m_player = nullptr;
    const CharacterMovementCtrl* m_movement = nullptr;
    Vector4 m_lastInputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_reversalTimer = 0.0f;
    zk_uint8 m_walkMotionFlag = 0;
    zk_uint8 m_mode15Flag = 0;
};
