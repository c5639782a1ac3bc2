// Hands arbitrary bytes to a remote enemy's network AI manipulator as its owner's events: the
// first byte picks the enemy's first synchronised position (near, far or not a number) and the
// rest is cut into events, each led by its length byte, so bodies of every size meet every type.
// An event is taken exactly when its size is its type's own; the update after each keeps the
// vectors finite and the indices inside their bit widths. Nothing crashes or reads outside.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

namespace ChrNetAiEventFuzzDetail {

constexpr zk_uint16 kGeneratorId = 0x42;

bool Finite(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace ChrNetAiEventFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrNetAiEventFuzzDetail;
    if (size == 0 || size > 4096) return 0;
    ChrNetworkTestSupport::NetWorld world;
    world.enemies.entries.push_back({D::kGeneratorId, 1, false});
    ChrNetworkTestSupport::NetCharacter character(6);
    character.generatorOrigin = static_cast<zk_int32>(D::kGeneratorId) << 8;
    character.status.kind = (data[0] & 0x80) != 0 ? 6000 : 0;
    auto* op = new ChrNetworkTestSupport::OwnOperator<ChrNetAiManipulator>();
    if (!character.SetOperator(op)) std::abort();
    op->SetControlMode(0);
    ChrNetAiManipulator* m = op->Own();

    ChrSyncState state;
    const zk_float32 positions[4] = {0.5f, 20.0f, 80.0f, std::numeric_limits<zk_float32>::quiet_NaN()};
    state.position[0] = positions[data[0] & 3];
    state.flags = static_cast<zk_uint8>(data[0] & 0x88);
    op->GetNetworkData()->ReceiveGhostState(state);

    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = data[at++];
        const std::size_t take = length < size - at ? length : size - at;
        // An exact copy, so a read past the event's end is a read past the allocation.
        std::vector<zk_uint8> event(data + at, data + at + take);
        at += take;
        const zk_uint32 type = take > 1 ? event[1] : 0xFFu;
        const bool expected = take > 1 && ChrNetAiManipulator::EventSize(type) == take;
        if (m->ReceiveEnemyEvent(event.empty() ? nullptr : event.data(), static_cast<zk_uint32>(take)) !=
            expected)
            std::abort();
        op->Update(GameTestSupport::Frame(0.1f));
        for (zk_int32 kind = 2; kind <= 4; ++kind)
            if (!D::Finite(m->GetVector(kind))) std::abort();
        if (m->GetAiValueA() > 31 || m->GetAiValueB() > 7 || m->GetStatusFlag() > 7) std::abort();
        ChrTargetInfo info;
        m->GetTargetInfo(&info);
        if (info.value < 0 || info.value > 255) std::abort();
    }
    return 0;
}
