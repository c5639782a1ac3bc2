// The numbers of one player attack as the hand-weapon controller asks for them when a swing
// starts: the values (stamina cost, value block, rates, drain), the guard values and the six damage
// steps of the motion row through the player formula (three slots at the first base, three steps at
// the second), over 16 requests that cycle through the attack styles, kinds and sub-types of a
// melee weapon. The counter is attacks per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace PlayerAttackValuesBenchDetail {

using ZKTest::ChrParamRow;

// Hands over the row's data pointer and byte count, so the source row has to stay in place while
// the result is in use. The rows viewed here are locals of the benchmark function or members of
// its Tables object, and both outlast the requests and the timed loop.
PlayerParamRow View(const ChrParamRow& row) {
    return PlayerParamRow(row.data.data(), static_cast<zk_uint32>(row.data.size()));
}

// One stamina-cost row, one damage row chain and the global row; every id finds them.
class Tables : public PlayerAttackTables {
public:
    PlayerParamRow FindStaminaCostRow(zk_int32) const override { return View(stamina); }
    // Any positive id finds the one damage row, so the motion row's 100, 101 and 102 all lead to
    // the same numbers. Zero or a negative id gets an empty row.
    PlayerParamRow FindDamageRow(zk_int32 id) const override { return id > 0 ? View(damage) : PlayerParamRow{}; }
    PlayerParamRow FindDamageCtrlRow(zk_int32) const override { return View(control); }
    PlayerParamRow GetDamageGlobalRow() const override { return View(global); }
    bool HasBulletParam(zk_int32) const override { return false; }
    PlayerParamRow FindCurrencyCostRow(zk_int32) const override { return {}; }

    // The ids given to these rows play no part in the lookups above, which ignore the id or test
    // only its sign. What matters is the size: 256 bytes hold exactly the 64 floats written at the
    // start of the benchmark.
    ChrParamRow stamina{7, 256};
    ChrParamRow damage{100, 124};
    ChrParamRow control{30, 192};
    ChrParamRow global{0, 0x158};
};

// Counts the blocks and sums their first value.
class Sink : public PlayerAttackStepSink {
public:
    // Slots and steps add to the same two totals, so a swing with three of each raises the count
    // by six.
    void SetAttackSlot(zk_int32, zk_int32, const PlayerDamageBlock& block, zk_int32, zk_float32) override {
        ++blocks;
        sum += block.modifiers.additive[0];
    }
    void RegisterStep(zk_int32, const PlayerDamageBlock& block, zk_int32) override {
        ++blocks;
        sum += block.modifiers.additive[0];
    }
    zk_int64 blocks = 0;
    zk_float32 sum = 0.0f;
};

void PlayerAttackValuesMeleeSwing(benchmark::State& state) {
    Tables tables;
    // Float i sits at byte 4 * i and holds 10 + i, from 10 at byte 0 to 73 at byte 252. Whichever
    // float a style and kind select, the cost read is above zero.
    for (zk_uint32 i = 0; i < 64; ++i) tables.stamina.F32(4 * i, 10.0f + static_cast<zk_float32>(i));
    tables.damage.I32(0, 30).I32(12, 40).I32(16, 12).I32(20, 9).U8(25, 0).U8(26, 9).U8(27, 12);
    tables.control.U8(0, 1).I32(12, 4);
    tables.global.F32(12, 1.0f);
    ChrParamRow weapon(1, 168);
    weapon.I32(60, 7).F32(52, 2.0f).F32(64, 1.0f).F32(128, 1.0f).F32(132, 1.0f).F32(136, 1.0f).F32(140, 1.0f)
        .F32(144, 0.5f).F32(148, 1.0f);
    ChrParamRow weaponType(2, 320);
    weaponType.F32(84, 1.0f).F32(88, 1.0f).F32(92, 1.0f).F32(96, 1.0f).F32(204, 8.0f).U8(162, 20)
        .F32(224, 1.0f).F32(228, 1.0f).F32(232, 1.0f).F32(236, 1.0f).F32(240, 1.0f).F32(288, 1.0f).I32(256, 1);
    ChrParamRow motion(4, 80);
    motion.F32(8, 1.0f).F32(12, 2.0f).F32(16, 1.0f).F32(20, 1.0f).I32(28, 100).I32(32, 50).I32(36, 75)
        .I32(40, 100).I32(44, 100).I32(48, 101).I32(52, 102).I32(56, 9000).I32(60, 100).I32(64, 9001)
        .I32(68, 101).I32(72, 9002).I32(76, 102);
    ChrParamRow reinforce(5, 404);
    for (zk_uint32 i = 0; i < 8; ++i) reinforce.F32(8 + 4 * i, 0.5f);
    ChrParamRow chrParam(0, ZKTest::kChrMainRowSize);
    chrParam.F32(216, 1.0f);
    ChrParamRow chrMove(0, ZKTest::kChrMoveRowSize);
    // Writes 1.0 to the 18 floats at bytes 180 to 248; the end offset 252 is excluded.
    for (zk_uint32 at = 180; at < 252; at += 4) chrMove.F32(at, 1.0f);

    PlayerCalculatorFake calculator;
    EquipData equipment;
    for (zk_int32 i = 0; i < 10; ++i) {
        equipment.reinforceBonuses[i] = 2.0f;
        equipment.baseDamage[i] = 10.0f + static_cast<zk_float32>(i);
    }
    PlayerAttackStats stats;
    for (zk_int32 i = 0; i < 9; ++i) stats.p[i] = 20.0f;
    stats.hitPointsAt99 = 1500.0f;
    PlayerAttackStatusInputs status;
    PlayerAttackEnv env;
    // The environment keeps pointers to the locals above, so they must be declared outside the
    // timed loop and live until it ends.
    env.calculator = &calculator;
    env.tables = &tables;
    env.equipment = &equipment;
    env.stats = &stats;
    env.status = &status;
    env.chrParam = View(chrParam);
    env.chrMove = View(chrMove);

    // Styles 2-6, kinds 1-10 and 13-15, sub-types 1-5; hands 0 and 1.
    std::vector<PlayerAttackRequest> requests(16);
    for (zk_int32 i = 0; i < 16; ++i) {
        PlayerAttackRequest& r = requests[static_cast<size_t>(i)];
        r.hand = i & 1;
        r.style = 2 + i % 5;
        // Requests 0 to 9 take kinds 1 to 10, requests 10 to 12 repeat kinds 1 to 3, and the last
        // three use their own index as kind 13, 14 and 15.
        r.kind = i < 13 ? 1 + i % 10 : i;
        r.subType = 1 + i % 5;
        r.button = 1 + (i & 1);
        // Every fourth request has 5 stamina to spend, less than the smallest float in the cost
        // row (10); the others have 100.
        r.usableStamina = i % 4 == 0 ? 5.0f : 100.0f;
        r.weapon = View(weapon);
        r.weaponType = View(weaponType);
        r.motion = View(motion);
        r.detail.reinforceRow = View(reinforce);
        r.detail.reinforceIndex = static_cast<zk_uint8>(i % 11);
    }

    Sink sink;
    zk_float32 costs = 0.0f;
    // Each request is taken by value, here and in the timed loop, so a call that changed its
    // request would leave the stored sixteen as they were built.
    for (PlayerAttackRequest request : requests) {
        costs += PlayerAttack::ComputeAttackValues(env, request).staminaCost;
        PlayerAttack::RegisterDamageSteps(env, request, sink);
    }
    // Sixteen requests with three slots and three steps each give 96 blocks. The two sums must be
    // above zero, so rows that were read as all zeros would fail here before timing starts.
    ZKBench::Require(sink.blocks == 16 * 6 && sink.sum > 0.0f && costs > 0.0f,
                     "every swing costs stamina and registers six damage blocks with damage");
    size_t next = 0;
    for (auto _ : state) {
        PlayerAttackRequest request = requests[next];
        // The mask wraps 15 back to 0 and works only because there are sixteen requests. Another
        // count needs another wrap, and the mask form needs a power of two.
        next = (next + 1) & 15;
        const PlayerAttackValues values = PlayerAttack::ComputeAttackValues(env, request);
        const PlayerGuardValues guard = PlayerAttack::ComputeGuardValues(env, request);
        PlayerAttack::RegisterDamageSteps(env, request, sink);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(guard);
    }
    benchmark::DoNotOptimize(sink.sum);
    // One iteration is one attack, so the iteration count divided by the elapsed time is the rate.
    state.counters["attacks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayerAttackValuesMeleeSwing);

}  // namespace PlayerAttackValuesBenchDetail
