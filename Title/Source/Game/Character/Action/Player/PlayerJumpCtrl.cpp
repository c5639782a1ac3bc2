/*
 * Latches the manipulator's jump vector on a frame that carries a request bit and returns that one
 * copy from both velocity queries, leaving the rest of the jump to ChrJumpCtrl.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerJumpCtrl.h"

#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

PlayerJumpCtrl::~PlayerJumpCtrl() {
    m_player = nullptr;
}

bool PlayerJumpCtrl::Initialize(CharacterCtrl* owner) {
    PlayerCtrl* player = PlayerCtrl::CastFrom(owner);
    // A non-player is refused before any member or the base is touched.
    if (player == nullptr) return false;
    m_player = player;
    return ChrJumpCtrl::Initialize(owner);
}

void PlayerJumpCtrl::Finalize() {
    m_player = nullptr;
    ChrJumpCtrl::Finalize();
}

void PlayerJumpCtrl::Update(zk_float32 frameTime) {
    const ChrManipulator* manipulator = m_player != nullptr ? GetCharacterManipulator(m_player) : nullptr;
    // The capture has to come before the base's step, or a take-off in that step would read the
    // previous jump's vector.
    if (manipulator != nullptr &&
        (manipulator->TestBit1(kBitJumpRequestA) || manipulator->TestBit1(kBitJumpRequestB)))
        m_jumpVector = manipulator->GetVector(kVectorJump);
    ChrJumpCtrl::Update(frameTime);
}

void PlayerJumpCtrl::GetKind4JumpVelocity(Vector4* out) const {
    if (out != nullptr) *out = m_jumpVector;
}

void PlayerJumpCtrl::GetKind5JumpVelocity(Vector4* out) const {
    if (out != nullptr) *out = m_jumpVector;
}
