// The amounts of one accepted hit: attack power, damage per kind against a full defence block,
// build-ups, stamina, break and poise damage, their application and the hit-effect request, over
// rows of full length with every factor set.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace DamageAmountsBench {

// Builds one hit from hand-filled rows and times the whole chain that turns it into damage. Attack
// power is computed first and feeds both the damage values and the effect request; the values are
// then applied to a status record, two gauges and this build-up target, which merely sums what it
// is given. The result of applying them decides the overkill argument of the effect request, so
// the calls have to keep this order. The inputs stay the same between iterations, and the two
// gauge values are reset before each application.
class BuildUps : public ChrBuildUpTarget {
public:
    void Accumulate(zk_int32, zk_float32 value) override { total += value; }
    zk_float32 total = 0.0f;
};

// A character with its break gauge and poise bound (no rows: both start at a ceiling of 0 until
// the values are set).
class GaugeCharacter : public CharacterCtrl {
public:
    // Binding waits for the constructor body because both gauge members are constructed only after
    // the CharacterCtrl base and before the body runs.
    GaugeCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        breakGauge.Bind(this);
        poise.Bind(this);
    }
    ChrBreakGaugeCtrl breakGauge;
    ChrPoiseCtrl poise;
};

void BM_DamageAmountsOneHit(benchmark::State& state) {
    // Rows start as zeros, so a field not written below reads as zero; the sizes come from the
    // reading code's own constants, which keeps the rows at full length.
    std::vector<zk_uint8> damage(ChrDamageRowReads::kDamageRowBytes, 0);
    std::vector<zk_uint8> control(ChrDamageRowReads::kControlRowBytes, 0);
    std::vector<zk_uint8> common(ChrDamageRowReads::kCommonRowBytes, 0);
    std::vector<zk_uint8> character(ChrDamageRowReads::kCharacterRowBytes, 0);
    const zk_float32 one = 1.0f;
    const zk_float32 ten = 10.0f;
    // The offsets are byte positions in the row, and memcpy stores the float's four bytes there
    // without treating the byte buffer as a float array.
    for (const zk_uint32 offset : {28u, 32u}) std::memcpy(damage.data() + offset, &one, 4);
    for (const zk_uint32 offset : {8u, 160u, 172u, 176u, 180u, 184u})
        std::memcpy(control.data() + offset, &ten, 4);
    for (const zk_uint32 offset : {620u, 624u, 628u, 632u}) std::memcpy(common.data() + offset, &one, 4);
    std::memcpy(character.data() + 296, &ten, 4);
    damage[24] = 3;
    damage[22] = 1;

    ChrDamageInputs in;
    in.damageRow = ChrRowBytes(damage.data(), static_cast<zk_uint32>(damage.size()));
    in.controlRow = ChrRowBytes(control.data(), static_cast<zk_uint32>(control.size()));
    in.commonRow = ChrRowBytes(common.data(), static_cast<zk_uint32>(common.size()));
    in.characterRow = ChrRowBytes(character.data(), static_cast<zk_uint32>(character.size()));
    ChrRateRecord rates;
    // The same default-constructed rate record serves the hit's inputs here and the attacker's
    // rates below.
    in.rateRecord = &rates;
    in.currentHp = 500;
    in.maxHp = 800;
    in.guardResult = 1;
    in.distanceFactor = 0.5f;
    ChrAttackPowerInputs hit;
    // The five attack values are 40, 41, 42, 43 and 44, so each kind carries a different amount.
    for (zk_int32 i = 0; i < 5; ++i) hit.attack[i] = 40.0f + static_cast<zk_float32>(i);
    for (zk_int32 i = 0; i < 7; ++i) hit.buildUps[i] = 20.0f;
    for (zk_int32 i = 0; i < 8; ++i) hit.penetration[i] = 10.0f;
    hit.breakValue = 5.0f;
    hit.attackerRates = &rates;
    ChrDefenceBlock defence;
    // Entries 0 to 12 get 10 and the remaining ones 0.2.
    for (zk_int32 i = 0; i < ChrDefenceBlock::kCount; ++i) defence[i] = i < 13 ? 10.0f : 0.2f;
    const zk_int32 materials[4] = {1, 2, 3, 0};

    ChrStatusRecord status;
    GaugeCharacter chr;
    // Both names are references into the character's own gauge record, so assigning through them
    // in the loop changes the gauges themselves and not copies.
    ChrGaugeMeter& meter = chr.GetGaugeRecord()->breakGauge;
    ChrGaugeMeter& poise = chr.GetGaugeRecord()->poise;
    meter = {100.0f, 0.0f, 100.0f};
    poise = {100.0f, 0.0f, 100.0f};
    BuildUps buildUps;
    ChrDamageTargets targets;
    targets.status = &status;
    targets.breakGauge = &chr.breakGauge;
    targets.poise = &chr.poise;
    targets.buildUps = &buildUps;
    {
        ChrAttackPower power;
        ChrDamageAmounts::ComputeAttackPower(power, in, hit);
        ChrDamageValues values;
        ChrDamageAmounts::ComputeDamage(values, in, power, defence);
        // A hit that came out at zero damage would time a chain with little to apply, so this is
        // checked once, outside the timed loop.
        ZKBench::Require(values.totalDamage > 0, "the hit does damage");
    }

    for (auto _ : state) {
        ChrAttackPower power;
        ChrDamageAmounts::ComputeAttackPower(power, in, hit);
        ChrDamageValues values;
        ChrDamageAmounts::ComputeDamage(values, in, power, defence);
        ChrDamageApplyResult result;
        // Both gauges go back to 100 before the hit is applied; otherwise what one iteration took
        // from them would carry into the next, and later hits could meet an already emptied gauge.
        meter.value = 100.0f;
        poise.value = 100.0f;
        ChrDamageApply::ApplyDamageValues(result, values, in, false, targets);
        ChrHitEffectRequest request;
        // The request needs the result of the application above, whose overkill flag is passed on
        // as 1 or 0.
        ChrHitEffects::BuildHitEffectRequest(request, in, power, materials, 1, result.overkill ? 1 : 0);
        // Nothing else reads the request or the values, so these calls keep the compiler from
        // dropping the work that fills them.
        benchmark::DoNotOptimize(request);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_DamageAmountsOneHit);

}  // namespace DamageAmountsBench
