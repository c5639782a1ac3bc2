// Offers arbitrary bytes as the damage, control, common and character rows of a hit (each of the
// length the first four bytes choose, in a block of exactly that length so the sanitizers see a
// read past one) and as the attack power, defence block and hit values, then runs the whole
// amount chain: attack power, damage per kind, build-ups, stamina, break and poise damage,
// application, overkill, the hit-effect request and the attack direction of every kind. Non-finite
// and huge values must never make a conversion undefined.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace DamageAmountsFuzzDetail {

// Takes bytes from the input in order; zeros once it runs out.
struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    zk_float32 Float() {
        zk_uint32 bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<zk_uint32>(Byte()) << (8 * i);
        zk_float32 v;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    std::vector<zk_uint8> Row(std::size_t length) {
        std::vector<zk_uint8> row(length);
        for (zk_uint8& b : row) b = Byte();
        return row;
    }
};

class BuildUps : public ChrBuildUpTarget {
public:
    void Accumulate(zk_int32, zk_float32) override { ++count; }
    int count = 0;
};

// A character with its break gauge and poise bound (no rows: both start at a ceiling of 0 until
// the values are set).
class GaugeCharacter : public CharacterCtrl {
public:
    GaugeCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        breakGauge.Bind(this);
        poise.Bind(this);
    }
    ChrBreakGaugeCtrl breakGauge;
    ChrPoiseCtrl poise;
};

}  // namespace DamageAmountsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DamageAmountsFuzzDetail;
    Cursor in{data, size};
    // Lengths up to a little past the furthest field of each row.
    const std::size_t damageLength = in.Byte() % (ChrDamageRowReads::kDamageRowBytes + 8);
    const std::size_t controlLength = in.Byte() % (ChrDamageRowReads::kControlRowBytes + 8);
    const std::size_t commonLength = (in.Byte() * 4u) % (ChrDamageRowReads::kCommonRowBytes + 8);
    const std::size_t characterLength = (in.Byte() * 2u) % (ChrDamageRowReads::kCharacterRowBytes + 8);
    const std::uint8_t flags = in.Byte();
    std::vector<zk_uint8> damage = in.Row(damageLength);
    std::vector<zk_uint8> control = in.Row(controlLength);
    std::vector<zk_uint8> common = in.Row(commonLength);
    std::vector<zk_uint8> character = in.Row(characterLength);

    ChrDamageInputs inputs;
    inputs.damageRow =
        ChrRowBytes(damage.empty() ? nullptr : damage.data(), static_cast<zk_uint32>(damage.size()));
    inputs.controlRow =
        ChrRowBytes(control.empty() ? nullptr : control.data(), static_cast<zk_uint32>(control.size()));
    inputs.commonRow =
        ChrRowBytes(common.empty() ? nullptr : common.data(), static_cast<zk_uint32>(common.size()));
    inputs.characterRow =
        ChrRowBytes(character.empty() ? nullptr : character.data(), static_cast<zk_uint32>(character.size()));
    ChrRateRecord rates;
    for (zk_uint16& p : rates.percent) p = static_cast<zk_uint16>(in.Byte() | (in.Byte() << 8));
    if (flags & 0x01) inputs.rateRecord = &rates;
    for (zk_float32& m : inputs.defenceDivisors) m = in.Float();
    inputs.distanceFactor = in.Float();
    inputs.currentHp = static_cast<zk_int32>(in.Byte() | (in.Byte() << 8)) - 1000;
    inputs.maxHp = in.Byte() * 1000;
    inputs.remote = (flags & 0x02) != 0;
    inputs.attackScaleActive = (flags & 0x04) != 0;
    inputs.inNoDamageState = (flags & 0x08) != 0;
    inputs.down = (flags & 0x10) != 0;
    inputs.onLadder = (flags & 0x20) != 0;
    inputs.backShield = (flags & 0x40) != 0;
    inputs.guardSide = in.Byte() % 3;
    inputs.guardResult = in.Byte() % 6;
    inputs.reactionKind = in.Byte() % 3;

    ChrAttackPowerInputs hit;
    for (zk_float32& v : hit.attack) v = in.Float();
    hit.direct = in.Float();
    for (zk_float32& v : hit.buildUps) v = in.Float();
    for (zk_float32& v : hit.penetration) v = in.Float();
    hit.powerScale = in.Float();
    hit.breakValue = in.Float();
    hit.staminaScale = in.Float();
    hit.poiseBonus = static_cast<zk_int8>(in.Byte());
    hit.weaponTypeRate = in.Float();
    hit.rootIsMapEntity = (flags & 0x80) != 0;
    hit.f170 = (in.Byte() & 1) != 0;
    hit.attackerRates = &rates;

    ChrAttackPower power;
    ChrDamageAmounts::ComputeAttackPower(power, inputs, hit);
    ChrDefenceBlock defence;
    for (zk_float32& v : defence.v) v = in.Float();
    ChrDamageValues values;
    ChrDamageAmounts::ComputeDamage(values, inputs, power, defence);

    ChrStatusRecord status;
    GaugeCharacter chr;
    chr.GetGaugeRecord()->breakGauge = {in.Float(), in.Float(), in.Float()};
    chr.GetGaugeRecord()->poise = {in.Float(), in.Float(), in.Float()};
    BuildUps buildUps;
    ChrDamageTargets targets;
    targets.status = &status;
    targets.breakGauge = &chr.breakGauge;
    targets.poise = &chr.poise;
    targets.buildUps = &buildUps;
    ChrDamageApplyResult result;
    ChrDamageApply::ApplyDamageValues(result, values, inputs, false, targets);
    (void)ChrDamageAmounts::CheckOverkill(values.totalDamage, inputs.currentHp, inputs);

    zk_int32 materials[4] = {static_cast<zk_int32>(in.Byte()), 0, static_cast<zk_int32>(in.Byte()), 0};
    ChrHitEffectRequest request;
    ChrHitEffects::BuildHitEffectRequest(request, inputs, power, materials, in.Byte() % 6, 0);
    ChrAttackDirectionInputs direction;
    direction.hasRootOwner = true;
    direction.rootOwnerFacing = {in.Float(), in.Float(), in.Float(), 0.0f};
    direction.hasSecondDirection = true;
    direction.secondDirection = {in.Float(), in.Float(), in.Float(), 0.0f};
    for (zk_int32 kind = 0; kind < 5; ++kind)
        (void)ChrDamageAmounts::GetAttackDirection(inputs.damageRow, kind, direction);
    (void)ChrDamageAmounts::GetTurnBlend(direction.secondDirection, direction.rootOwnerFacing);
    if (buildUps.count != 7) std::abort();
    return 0;
}
