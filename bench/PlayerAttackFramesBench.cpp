// One player's attacks over 10,000 recorded pad frames at 60 Hz: each frame the recorded pad
// state goes through the identity key map into the logical input, the pad attack command resolver
// turns it into the hands' attack commands, and the hand-weapon controller performs them (request
// words, request codes, stamina cost, attack values, damage steps through the player formula,
// guard and status bytes). The run presses hand 0's and hand 1's attack buttons in turn, holds some
// presses and sweeps the stick, so attacks start on both hands. The game is in play with the
// weapon, action-category, motion and damage tables installed. One iteration is the whole run; the
// counter "frames_per_second" is the rate, "attack_frames_per_run" the frames that requested an
// attack.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrLogicalInputFrames.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerAttackFramesBenchDetail {

constexpr zk_int32 kFrames = 10000;
constexpr zk_int32 kLeftWeapon = 100;
constexpr zk_int32 kRightWeapon = 200;
constexpr zk_int32 kMotion = 5000;
constexpr zk_int32 kDamage = 777;

// The local player with an assembly whose equipment is ready and equipment data holding both
// weapons, one-handed.
class Body : public PlayerActionTestCharacter::PlayerCharacter {
public:
    Body() {
        assembly.equipmentReady = true;
        m_appearance = &assembly;
        equip.SetWeapon(0, 0, kLeftWeapon);
        equip.SetWeapon(1, 0, kRightWeapon);
        for (zk_int32 i = 0; i < 10; ++i) equip.baseDamage[i] = 10.0f + static_cast<zk_float32>(i);
        SetEquipData(&equip);
    }
    ~Body() override {
        SetEquipData(nullptr);
        m_appearance = nullptr;
    }
    ChrAsmTestCtrl assembly;
    EquipData equip;
};

// Hand 0 presses its first button (logical 1) every 24 frames and holds it for 12 frames every
// fourth time; hand 1 presses its first (logical 0) 12 frames later and its second (logical 2)
// every 96 frames; the stick sweeps a circle.
ZKTest::LogicalInputRun RecordRun() {
    ZKTest::LogicalInputRun run;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kButtonCount; ++i) run.keyMap.buttons[i] = i;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kAxisCount; ++i) run.keyMap.axes[i] = i;
    run.frames.resize(kFrames);
    zk_uint64 previous = 0;
    for (zk_int32 f = 0; f < kFrames; ++f) {
        ZKTest::LogicalInputFrame& frame = run.frames[static_cast<size_t>(f)];
        zk_uint64 held = 0;
        const zk_int32 a = f % 24;
        if (a == 0 || (a < 12 && (f / 24) % 4 == 3)) held |= 1ull << 1;
        if (f % 24 == 12) held |= 1ull << 0;
        if (f % 96 == 48) held |= 1ull << 2;
        frame.held = held;
        frame.pressed = held & ~previous;
        frame.released = previous & ~held;
        previous = held;
        const zk_float32 angle = static_cast<zk_float32>(f) * (6.2831853f / 120.0f);
        frame.analog[0] = 0.8f * std::cos(angle);
        frame.analog[1] = 0.8f * std::sin(angle);
    }
    // Recorded: the frames as their byte form, read back.
    const ZKTest::Bytes bytes = ZKTest::WriteLogicalInputRun(run);
    return ZKTest::ReadLogicalInputRun(bytes.data(), bytes.size(), kFrames);
}

void InstallTables(ChrParamTableTestSupport::ChrParamTableInstaller& tables) {
    std::vector<ZKTest::ChrParamRow> weapons, categories, types;
    for (const zk_int32 id : {kLeftWeapon, kRightWeapon}) {
        ZKTest::ChrParamRow weapon(static_cast<zk_uint32>(id), 200);
        weapon.I32(12, id + 1).I32(16, id + 2).I32(60, 0).F32(52, 1.0f).F32(64, 1.0f).F32(144, 0.5f);
        weapons.push_back(weapon);
        // Every kind of every style names the motion row.
        ZKTest::ChrParamRow category(static_cast<zk_uint32>(id + 1), 256);
        for (zk_uint32 at = 0; at < 256; at += 4) category.I32(at, kMotion);
        categories.push_back(category);
        ZKTest::ChrParamRow type(static_cast<zk_uint32>(id + 2), 320);
        type.F32(84, 1.0f).F32(96, 1.0f).F32(204, 5.0f).F32(224, 1.0f).F32(228, 1.0f).F32(240, 1.0f);
        types.push_back(type);
    }
    ZKTest::ChrParamRow motion(kMotion, 80);
    motion.I32(0, kMotion).U8(4, 3).F32(8, 1.0f).F32(12, 1.0f).F32(16, 1.0f).F32(20, 1.0f).I32(44, kDamage)
        .I32(56, 9000).I32(60, kDamage);
    ZKTest::ChrParamRow stamina(0, 256);
    for (zk_uint32 at = 0; at < 256; at += 4) stamina.F32(at, 20.0f);
    tables.Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable(weapons));
    tables.Install(ChrParamSlot::WeaponActionCategoryParam, ZKTest::WriteChrParamTable(categories));
    tables.Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable(types));
    tables.Install(ChrParamSlot::WeaponAttackMotionParam, ZKTest::WriteChrParamTable({motion}));
    tables.Install(ChrParamSlot::WeaponStaminaCostParam, ZKTest::WriteChrParamTable({stamina}));
}

// Runs the recorded frames once; answers the frames on which an attack was requested.
zk_int32 RunFrames(const ZKTest::LogicalInputRun& run, Body& body, PadAttackCommandResolver& resolver,
                   PlayerHandWeaponCtrl& ctrl) {
    constexpr zk_float32 kFrameTime = 1.0f / 60.0f;
    ChrLogicalInput input;
    AppPadState pad;
    zk_int32 attacks = 0;
    for (const ZKTest::LogicalInputFrame& frame : run.frames) {
        ZKTest::FillPadState(frame, pad);
        input.ClearFrame();
        input.Update(&pad, &run.keyMap);
        resolver.Update(kFrameTime, &input);
        ctrl.Update(kFrameTime);
        if (body.status.attackRequestKind != 0) ++attacks;
    }
    return attacks;
}

void PlayerAttackTenThousandPadFrames(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* manager, GameFrameRecord&) {
        ChrParamTableTestSupport::ChrParamTableInstaller tables(manager->GetCharacterManager());
        InstallTables(tables);
        ZKTest::DamageTableLoader damage;
        AttackHitManager* hits = manager->GetAttackHitManager();
        damage.Attach(hits);
        damage.Deliver(DamageParamContainer::kPlayerDamageParam,
                       {ZKTest::ChrParamRow(kDamage, ZKTest::kDamageParamRowSize).I32(0, 30).I32(12, 40).U8(25, 0)});
        damage.Deliver(DamageParamContainer::kDamageCtrlParam, {ZKTest::ChrParamRow(30, 192)});
        damage.Deliver(DamageParamContainer::kDamageAdjustParam, {ZKTest::ChrParamRow(0, 0x158).F32(12, 1.0f)});
        hits->BeginLoad();

        const ZKTest::LogicalInputRun run = RecordRun();
        {
            auto body = std::make_unique<Body>();
            body->manipulator.SetBit0(8, true);
            body->manipulator.SetBit0(9, true);
            PadAttackCommandResolver resolver;
            resolver.Reset(body.get());
            PlayerHandWeaponCtrl ctrl;
            const bool bound = ctrl.Init(body.get());
            ctrl.SetCommandSource(&resolver);
            const zk_int32 attacks = bound ? RunFrames(run, *body, resolver, ctrl) : 0;
            ZKBench::Require(run.frames.size() == static_cast<size_t>(kFrames) && attacks > 0,
                             "the recorded presses start attacks over the 10,000 frames");
            for (auto _ : state) benchmark::DoNotOptimize(RunFrames(run, *body, resolver, ctrl));
            state.counters["attack_frames_per_run"] = attacks;
            state.counters["frames_per_second"] = benchmark::Counter(
                static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
            ctrl.Finalise();
        }
        damage.Shutdown();
    });
}
BENCHMARK(PlayerAttackTenThousandPadFrames)->Unit(benchmark::kMillisecond);

}  // namespace PlayerAttackFramesBenchDetail
