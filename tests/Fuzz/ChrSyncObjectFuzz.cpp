// Hands arbitrary bytes to a remote player's network data as its synchronisation object: the first
// byte says whether the object ever had data and which kind of character reads it, the rest is the
// object itself. A record is decoded only from a whole one; the operator's update applies it (the
// hit points inside the character's range) and the network manipulator steers the remote copy for
// a few frames. Nothing crashes or reads outside the object; a short object is refused.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace ChrSyncObjectFuzzDetail {

constexpr zk_uint16 kPlayerIndex = 6;
// A remote player, a ghost, the local player and an enemy: only the first reads objects.
constexpr zk_int8 kTypes[4] = {2, 3, 1, 14};

}  // namespace ChrSyncObjectFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrSyncObjectFuzzDetail;
    if (size == 0 || size > 4096) return 0;
    const zk_uint8 control = data[0];
    ChrNetworkTestSupport::NetWorld world;
    auto character = std::make_unique<ChrNetworkTestSupport::NetCharacter>(D::kTypes[(control >> 1) & 3]);
    auto* op = new ChrNetworkTestSupport::OwnOperator<ChrNetworkManipulator>();
    if (!character->SetOperator(op)) std::abort();
    op->SetControlMode(0);
    world.AddPlayer(character.get(), D::kPlayerIndex);
    // The member's whole record arrives when the input holds one; bit 0 says whether it counts as
    // received.
    const bool delivered = size - 1 >= ChrSyncRecord::kSize;
    if (delivered) world.DeliverSync(D::kPlayerIndex, std::vector<zk_uint8>(data + 1, data + 1 + ChrSyncRecord::kSize));
    if ((control & 1) == 0) world.SyncOf(D::kPlayerIndex)->ClearReceiveCount();

    ChrNetworkDataCtrl* network = op->GetNetworkData();
    ChrSyncState state;
    const bool read = network->ReadSync(&state);
    if (read && !delivered) std::abort();
    if (read && (state.hitPoints < -(1 << 19) || state.hitPoints >= (1 << 19))) std::abort();
    // A peer may send -128 in the 8-bit look pitch, a little below -pi/2.
    if (read && (!std::isfinite(state.lookPitch) || std::fabs(state.lookPitch) > 1.5832f)) std::abort();
    GameFrameRecord frame;
    for (zk_int32 i = 0; i < 3; ++i) {
        frame.frameTime = 0.1f * static_cast<zk_float32>(i + 1);
        op->Update(frame);
        const ChrGaugeRecord* gauge = character->GetGaugeRecord();
        if (network->HasSync() &&
            (gauge->hitPoints < gauge->minHitPoints || gauge->hitPoints > gauge->maxHitPoints))
            std::abort();
        if (network->HasSync() && network->GetReceived().GetSyncState() > 3) std::abort();
        op->PostUpdate(frame);
        // The object a peer keeps writing: the record changes between frames.
        if (delivered) {
            std::vector<zk_uint8> record(data + 1, data + 1 + ChrSyncRecord::kSize);
            record[i % ChrSyncRecord::kSize] ^= 0x5A;
            world.DeliverSync(D::kPlayerIndex, record);
        }
    }
    if (!world.session.sent.empty()) std::abort();
    return 0;
}
