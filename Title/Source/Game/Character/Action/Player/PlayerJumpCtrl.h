// The player's jump control: the common jump with one change, the jump vector. Instead of being
// worked out from the facing and the move row, it is the pad's jump vector captured on the frame a
// jump is requested (either request bit), so the player jumps exactly where the stick pointed;
// both jump kinds and the base's take-off read it. The vector keeps its last capture between
// jumps (zero until the first request: a jump in place). Only player characters bind. Every
// operation is O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"

class PlayerCtrl;

class alignas(16) PlayerJumpCtrl : public ChrJumpCtrl {
public:
    // The two jump request bits of group 1 and the manipulator's jump vector.
    static constexpr zk_int32 kBitJumpRequestA = 12;
    static constexpr zk_int32 kBitJumpRequestB = 13;
    static constexpr zk_int32 kVectorJump = 6;

    PlayerJumpCtrl() = default;
    ~PlayerJumpCtrl() override;
    // Only a player character (its runtime class or one derived from it).
    bool Initialize(CharacterCtrl* owner) override;
    // Forgets both the character and the player.
    void Finalize() override;
    // Captures the jump vector on a request, then the base's step.
    void Update(zk_float32 frameTime) override;
    // Both answer the captured vector unchanged.
    void GetKind4JumpVelocity(Vector4* out) const override;
    void GetKind5JumpVelocity(Vector4* out) const override;

    PlayerCtrl* GetPlayer() const { return m_player; }
    const Vector4& GetJumpVector() const { return m_jumpVector; }

private:
    PlayerCtrl* m_player = nullptr;
    Vector4 m_jumpVector = {0.0f, 0.0f, 0.0f, 0.0f};
};
