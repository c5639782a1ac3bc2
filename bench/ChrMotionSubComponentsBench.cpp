// One frame of a character's thirteen motion sub-components over a network that carries all their
// names: a walking, attacking, two-handing character with a guard and a dodge requested, so every
// member writes most of its parameters and sends its requests.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCheck.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"

namespace ChrMotionSubComponentsBench {

using namespace MotionSubTestSupport;

void BM_MotionSubComponentsFrame(benchmark::State& state) {
    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> network = world.Make();
    if (network == nullptr) {
        state.SkipWithError("no network");
        return;
    }
    SubCharacter character;
    MotionMemberSet members(world.heap());
    if (!members.Bind(&character, network.get())) {
        state.SkipWithError("a member did not bind");
        return;
    }
    character.UseRows();
    character.motion.attackActiveWord = 1;
    character.status.attackRequestKind = 41;
    character.status.guardSide = 1;
    character.status.actionKind = 3;
    character.status.dodgeKind = 1;
    character.status.movementMode = 2;
    character.equipment.SetHoldStyle(3);
    EquipDataTestAccess::HoldWeaponRow(character.equipment, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EquipDataTestAccess::HoldWeaponRow(character.equipment, EquipData::kSelectorLeft, EquipDataTestAccess::AnyRow());
    character.action.moveVelocity = {0.5f, 0.0f, 2.0f, 0.0f};
    character.action.turnRate = 1.5f;
    character.action.hasLookTarget = true;
    character.action.lookTarget.point = {1.0f, 1.5f, 4.0f, 1.0f};
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(character.proxy, {0.0f, 0.5f, 2.0f, 0.0f});
    // The hold style's change stays reported until the equipped state's next update: every frame
    // sets the stances.
    character.equipment.Update();
    members.Update(1.0f / 30.0f);
    ZKBench::Require(!NetworkReader(network.get()).Pending().empty(), "the members send their requests");
    for (auto _ : state) {
        members.Update(1.0f / 30.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    members.Unbind();
}
BENCHMARK(BM_MotionSubComponentsFrame);

}  // namespace ChrMotionSubComponentsBench
