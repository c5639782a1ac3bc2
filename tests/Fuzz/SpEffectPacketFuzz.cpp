// Reads arbitrary bytes as a run of received special-effect packets (24-byte records: operation,
// target kind, sender, target id, effect id, serial, key) and hands each to ReceiveApply or
// ReceiveRemove in a session whose players and enemies are controlled here or elsewhere, or not
// there yet; the characters step between packets, then the held-back packets are delivered and a
// snapshot is built and replayed. No packet changes what this machine controls, none reaches
// past a buffer, and a key that is not finite is refused.
#include <cstdint>
#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Fixtures/SpEffectScriptWriter.h"
#include "SpEffectFuzzWorld.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

namespace SpEffectPacketFuzzDetail {

constexpr std::size_t kMaxPackets = 256;

// What the characters controlled here hold before any packet: nothing received may change it.
zk_uint32 LiveSlots(const SpEffectCtrl* ctrl) {
    return ctrl->GetGroups()->CountLiveSlots();
}

}  // namespace SpEffectPacketFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SpEffectPacketFuzzDetail;
    static const ZKTest::Bytes effects = ZKTest::WriteSpEffectScript(ZKTest::SpEffectPacketTargetEffects());
    SpEffectFuzzWorld::Session session({{"SpEffectWideUse.emevd", effects}});
    SpEffectCtrl* local = session.local->Ctrl();
    SpEffectCtrl* localEnemy = session.localEnemy->Ctrl();
    // A heal value, which never counts down: only a packet could change it.
    SpEffectRequest request;
    request.effectId = 100000002;
    local->Add(request);
    localEnemy->Add(request);
    const zk_uint32 localSlots = LiveSlots(local);
    const zk_uint32 enemySlots = LiveSlots(localEnemy);

    ZKUT::ZKSpanReader reader(data, size);
    for (std::size_t n = 0; n < kMaxPackets && reader.GetRemaining() >= ZKTest::kSpEffectPacketRecordSize;
         ++n) {
        const zk_uint8 operation = reader.ReadU8();
        const zk_uint8 kind = reader.ReadU8();
        reader.Skip(2);
        const zk_int32 sender = reader.ReadI32LE();
        const zk_int32 target = reader.ReadI32LE();
        const zk_int32 effectId = reader.ReadI32LE();
        const zk_uint32 serial = reader.ReadU32LE();
        const zk_float32 key = reader.ReadF32LE();
        SpEffectNetCtrl::ReceiveResult result;
        if (operation == 0)
            result = SpEffectNetCtrl::ReceiveApply(sender, kind, target, effectId, serial, key);
        else
            result = SpEffectNetCtrl::ReceiveRemove(sender, kind, target, effectId, serial);
        if (operation == 0 && !std::isfinite(key) && result == SpEffectNetCtrl::kReceiveApplied) std::abort();
        if ((n & 7) == 7) {
            for (SpEffectFuzzWorld::Player* player : {session.local, session.remote})
                player->Ctrl()->Update(0.25f);
            for (SpEffectFuzzWorld::Enemy* enemy : {session.localEnemy, session.remoteEnemy})
                enemy->Ctrl()->Update(0.25f);
        }
    }
    if (LiveSlots(local) != localSlots || LiveSlots(localEnemy) != enemySlots) std::abort();

    SpEffectNet::EnemyPendingGroup().Deliver(SpEffectNet::EnemyPendingGroup().GetKey(), session.remoteEnemy->component.get());
    SpEffectNet::EnemyPendingGroup().Clear();
    SpEffectNetCtrl::Snapshot snapshot;
    SpEffectNetCtrl::BuildSnapshot(snapshot);
    SpEffectNetCtrl::ReplaySnapshot(snapshot, 1.0f);
    if (LiveSlots(local) != localSlots) std::abort();
    return 0;
}
