// Hands arbitrary bytes to a player network (or ghost) manipulator as one peer event or one replay
// request. The first byte sets the scene: bit 0 a ghost, bit 1 a request instead of an event, bit 2
// status flag 89, bit 3 a throw hold, bit 4 the damage state with reaction 13, bit 5 the ladder,
// bit 6 the equipment assembly ready; the rest is the body. An event of the wrong size or index,
// or from anyone but the character's peer (network id 7), changes nothing; the pending action and
// set stay in range, decoded angles stay finite, and a ready update consumes both while an update
// without the assembly keeps them. Nothing crashes or reads outside.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerNetworkEventFuzzDetail {

constexpr zk_int32 kOwnId = 7;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Finite(const PlayerNetworkManipulator& m) {
    return std::isfinite(m.GetMotionCommand().angle) && std::isfinite(m.GetTurnCommand().angles[0]) &&
           std::isfinite(m.GetTurnCommand().angles[1]) && std::isfinite(m.GetCastCommand().value);
}

}  // namespace PlayerNetworkEventFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = PlayerNetworkEventFuzzDetail;
    if (size < 1 || size > 4096) return 0;
    const zk_uint8 scene = data[0];
    const std::uint8_t* body = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1);

    ChrNetworkTestSupport::NetWorld world;
    ChrNetworkTestSupport::NetCharacter character((scene & 1) != 0 ? 3 : 2);
    ChrAsmTestCtrl appearance;
    appearance.equipmentReady = (scene & 64) != 0;
    character.SetAppearance(&appearance);
    world.AddOnlineId(&character, D::kOwnId);
    character.status.SetStatusFlag(ChrStatusFlag::HeldByThrow, (scene & 4) != 0);
    character.status.throwHeld = (scene & 8) != 0 ? 1 : 0;
    if ((scene & 16) != 0) {
        character.motion.nodeStates[kNodeSlotDamage] = kNodeStateActive;
        character.status.reactionByte = 13;
    }
    if ((scene & 32) != 0) character.motion.nodeStates[kNodeSlotLadder] = kNodeStateActive;
    auto* op = new PlayerRemoteOperator();
    D::Check(character.SetOperator(op));
    PlayerNetworkManipulator* m = op->GetRemoteManipulator();
    D::Check(m != nullptr);
    D::Check(((scene & 1) != 0) == (dynamic_cast<PlayerGhostManipulator*>(m) != nullptr));

    if ((scene & 2) != 0) {
        m->ApplyRequest(body, length);
        if (length < PlayerNetRequest::kSize) {
            D::Check(m->GetPendingAction() == PlayerNetworkManipulator::kNoPendingAction);
            D::Check(m->GetPendingBits() == 0);
        }
    } else {
        m->ReceiveEvent(body, length);
        const bool wellFormed = length >= 8 && PlayerNetworkManipulator::EventSize(body[4]) == length &&
                                ZKUT::LoadLittleEndian32(body) == static_cast<zk_uint32>(D::kOwnId);
        if (!wellFormed) {
            D::Check(m->GetPendingAction() == PlayerNetworkManipulator::kNoPendingAction);
            D::Check(m->GetPendingBits() == 0);
        }
    }
    D::Check(m->GetPendingAction() <= PlayerNetworkManipulator::kNoPendingAction);
    D::Check(m->GetPendingBits() < (1u << 21));
    D::Check(D::Finite(*m));

    const zk_uint8 pendingAction = m->GetPendingAction();
    const zk_uint32 pendingBits = m->GetPendingBits();
    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    for (int i = 0; i < 2; ++i) {
        m->Update(frame);
        if (appearance.equipmentReady) {
            D::Check(m->GetPendingAction() == PlayerNetworkManipulator::kNoPendingAction);
            D::Check(m->GetPendingBits() == 0);
        } else {
            D::Check(m->GetPendingAction() == pendingAction);
            D::Check(m->GetPendingBits() == pendingBits);
        }
    }
    D::Check(D::Finite(*m));
    ChrTargetInfo target;
    m->GetTargetInfo(&target);
    for (zk_int32 hand : {-1, 0, 1, 2, 256}) (void)m->GetAttackCommand(hand);
    character.DropOperator();
    return 0;
}
