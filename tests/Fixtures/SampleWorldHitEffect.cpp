#include "Fixtures/SampleWorldHitEffect.h"

#include <algorithm>
#include <cstdio>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/FXEffectArchive.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Fixtures/SfxBinderWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace ZKTest {

namespace SampleWorldHitEffectParts {

// A material row: 39 entries of 12 bytes (two 32-bit effect row ids, two level-index bytes, two
// spare bytes): variants 0 and 1 at 0 and 12, material type t (1 to 34) at 24 + 12 (t - 1), two
// pair entries at 432 and 444 and variant 2 at 456. Only the first effect row of each entry is
// named; level index 0 keeps the hit's own level.
constexpr zk_uint32 kMaterialEntrySize = 12;
constexpr zk_uint32 kMaterialEntryCount = 39;

// An effect row: four blocks of five effect ids by level (attack kinds 0, 1, 3 and the others) at
// 0, five further ids by level at 80 and the special id at 100; the flag byte at 104 stays 0, so
// that the effect plays out by itself rather than following the character.
constexpr zk_uint32 kEffectIdCount = 26;

ChrParamRow MaterialRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleHitMaterialRowId), size);
    for (zk_uint32 entry = 0; entry < kMaterialEntryCount; ++entry)
        row.I32(entry * kMaterialEntrySize, kSampleHitSfxRowId);
    return row;
}

ChrParamRow EffectRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleHitSfxRowId), size);
    for (zk_uint32 i = 0; i < kEffectIdCount; ++i) row.I32(4 * i, kSampleHitEffectId);
    return row;
}

// The hit sound rows of attack kind 0 for an unguarded hit (sound kind 0), a guarded one (kind 1)
// and a killing one (kind 5), from row (kind * 10 + attack kind) * 1000: that row's byte for the material row names
// the row below it, whose byte for each struck material 1 to 34 names the cue.
constexpr zk_uint32 kSoundMaterialCount = 34;
constexpr zk_int32 kSoundKinds[3] = {0, 1, 5};

std::vector<ChrParamRow> SoundRows(zk_uint32 size) {
    std::vector<ChrParamRow> rows;
    for (zk_int32 kind : kSoundKinds) {
        const auto base = static_cast<zk_uint32>(kind * 10 * 1000);
        ChrParamRow first(base, size);
        first.U8(static_cast<zk_uint32>(kSampleHitMaterialRowId - 1), kSampleHitSoundRow);
        rows.push_back(first);
        ChrParamRow below(base + kSampleHitSoundRow, size);
        for (zk_uint32 material = 0; material < kSoundMaterialCount; ++material)
            below.U8(material, kSampleHitSoundNumber);
        rows.push_back(below);
    }
    return rows;
}

// The hit effect's cluster: the effect's parameter table holds the framework's point-sprite
// appearance, a cone emitter and an acceleration movement, so that the table's blocks are built
// together when the file loads; the effect's one state runs each of them through a count-limited
// chain (action 56) that names its table entry, the appearance first.
constexpr zk_uint32 kCountLimitedChain = 56;
constexpr zk_int32 kPointSpriteKind = 15002;
constexpr zk_int32 kConeEmitter = 28;
constexpr zk_int32 kAccelerationMovement = 55;
// The definition's parameter table, as a reference names it.
constexpr zk_uint16 kDefinitionTable = 2;
// The texture of the sample's effect binders (s900001).
constexpr zk_int32 kClusterTexture = 900001;
constexpr zk_int32 kClusterParticles = 16;
constexpr zk_int32 kClusterEmitted = 4;

FFX::FXParam* Curve(zk_float32 v) { return new FFX::FXFloatSequenceParamRandomSingleBase(v, v); }
FFX::FXParam* Int(zk_int32 v) { return new FFX::FXIntParamReal(v); }
FFX::FXParam* Float(zk_float32 v) { return new FFX::FXFloatParamReal(v); }

// A list of head + tail entries, constant curves of 1 until set.
FFX::FXParamList* Entries(zk_int32 head, zk_int32 tail) {
    auto* list = new FFX::FXParamList();
    if (!list->Reserve(ZKKR::GetDefaultHeap(), head, tail)) return list;
    for (zk_int32 i = 0; i < head + tail; ++i) list->items[i] = Curve(1.0f);
    return list;
}
void Put(FFX::FXParamList* list, zk_int32 i, FFX::FXParam* p) {
    if (i < 0 || i >= list->count) {
        delete p;
        return;
    }
    delete list->items[i];
    list->items[i] = p;
}

// The point sprite: the binders' texture, one atlas cell, and a dissolve factor, so its particles
// dissolve at the emitter's rate.
FFX::FXParamList* PointSpriteList() {
    FFX::FXParamList* list = Entries(14, 3);
    for (zk_int32 k : {3, 7, 8, 10}) Put(list, k, Int(0));
    Put(list, 1, Int(kClusterTexture));
    Put(list, 11, Int(1));
    Put(list, 12, Int(1));
    Put(list, 13, Float(1.0f));
    Put(list, 14 + 2, new FFX::FXRGBASequenceParamRandomSingleBase(Vector4{1.0f, 1.0f, 1.0f, 1.0f}));
    return list;
}

// The cone emitter (emission type 0, not square); its speed is the emitter's rate parameter,
// a runtime sequence of the rate key that is 1 whatever its input.
FFX::FXParamList* ConeEmitterList() {
    FFX::FXParamList* list = Entries(10, 0);
    Put(list, 6, Int(0));
    Put(list, 7, Int(0));
    auto* rate = new FFX::FXFloatLinearSequenceParamRuntime();
    if (rate->SetKeyCount(2, nullptr)) {
        rate->SetKey(0, 0.0f, 1.0f);
        rate->SetKey(1, 1.0f, 1.0f);
    }
    rate->SetRuntimeKey(FFX::kEmitterRateKey);
    Put(list, 3, rate);
    return list;
}

// Gravity and two curves, no force point, no wind.
FFX::FXParamList* AccelerationList() {
    FFX::FXParamList* list = Entries(5, 0);
    Put(list, 3, Int(0));
    Put(list, 4, Float(0.0f));
    return list;
}

// Action 56 over table entry `entry` with the count limit.
void SetChain(FFX::FXAction* action, zk_uint16 entry, zk_int32 limit) {
    action->id = kCountLimitedChain;
    if (!action->params.Reserve(ZKKR::GetDefaultHeap(), 2, 0)) return;
    action->params.items[0] = new FFX::FXActionParamRef(kDefinitionTable, entry);
    auto* count = new FFX::FXIntSequenceParamReal();
    if (count->SetKeyCount(1, nullptr)) count->SetKey(0, 0.0f, limit);
    action->params.items[1] = count;
}

}  // namespace SampleWorldHitEffectParts

Bytes SampleHitEffectFile() {
    return WithEffectLibrary([] {
        using namespace SampleWorldHitEffectParts;
        Bytes bytes;
        FFX::FXObjectType parts(kSampleHitEffectId);
        if (parts.paramTable.Reserve(ZKKR::GetDefaultHeap(), 3, 0)) {
            parts.paramTable.items[0] = new FFX::FXActionParamReal(kPointSpriteKind, PointSpriteList());
            parts.paramTable.items[1] = new FFX::FXActionParamReal(kConeEmitter, ConeEmitterList());
            parts.paramTable.items[2] = new FFX::FXActionParamReal(kAccelerationMovement, AccelerationList());
        }
        FFX::FXStateTable& states = parts.GetStates();
        if (states.Create(nullptr, 1) && states.GetState(0)->Create(nullptr, 3, 0)) {
            SetChain(&states.GetState(0)->actions[0], 0, kClusterParticles);
            SetChain(&states.GetState(0)->actions[1], 1, kClusterEmitted);
            SetChain(&states.GetState(0)->actions[2], 2, 0);
            bytes = SaveEffectDefinition(kSampleHitEffectId, &parts);
        }
        return bytes;
    });
}

void SetSampleHitEffectRow(ChrParamRow& damageRow) {
    damageRow.Set(DamageParamRow::kEffectRow, kSampleHitMaterialRowId);
}

bool SampleHitEffectDamageTable(zk_int32 table, zk_size_t rowSize, Bytes* image) {
    using namespace SampleWorldHitEffectParts;
    if (image == nullptr) return false;
    switch (table) {
        case DamageParamContainer::kDamageEffectMaterialParam: {
            const auto size = static_cast<zk_uint32>(
                std::max<zk_size_t>(rowSize, DamageParamContainer::kEffectMaterialRowSize));
            *image = WriteChrParamTable({ChrParamRow(0, size), MaterialRow(size)});
            return true;
        }
        case DamageParamContainer::kDamageEffectSfxParam: {
            const auto size =
                static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, DamageParamContainer::kEffectSfxRowSize));
            *image = WriteChrParamTable({ChrParamRow(0, size), EffectRow(size)});
            return true;
        }
        case DamageParamContainer::kDamageEffectSeParam: {
            const auto size =
                static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, DamageParamContainer::kEffectSeRowSize));
            *image = WriteChrParamTable(SoundRows(size));
            return true;
        }
        default:
            return false;
    }
}

bool SampleHitEffectCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    if (image == nullptr || slot != static_cast<zk_int32>(ChrParamSlot::MaterialParam)) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, MaterialParamRow::kHitFlag.End()));
    std::vector<ChrParamRow> rows{ChrParamRow(0, size)};
    for (const auto& [material, type] : {std::pair<zk_uint8, zk_int32>{kSampleFloorMaterial, kSampleGroundHitMaterial},
                                         std::pair<zk_uint8, zk_int32>{kSampleTopPlatformMaterial, kSamplePlatformHitMaterial}}) {
        ChrParamRow row(material, size);
        row.Set(MaterialParamRow::kFlags, zk_uint8{0x02});
        row.Set(MaterialParamRow::kHitSoundKind, kSampleMaterialHitSoundKind).Set(MaterialParamRow::kHitMaterial, type);
        rows.push_back(row);
    }
    *image = WriteChrParamTable(rows);
    return true;
}

void AddSampleHitEffect(SfxBinderWriter& writer) {
    writer.AddEffect(kSampleHitEffectId, SampleHitEffectFile());
}

std::string SampleHitSoundCue(zk_int32 soundKind) {
    // Attack kind 0 adds nothing to the row's hundreds; the sound kind adds ten times itself.
    char name[16];
    std::snprintf(name, sizeof name, "z%09d",
                  (kSampleHitSoundRow * 100 + soundKind * 10) * 10000 + kSampleHitSoundNumber);
    return name;
}

std::vector<SoundBankWriter::FevEvent> SampleHitSoundEvents() {
    std::vector<SoundBankWriter::FevEvent> events;
    for (zk_int32 kind : SampleWorldHitEffectParts::kSoundKinds) {
        SoundBankWriter::FevEvent event;
        event.name = SampleHitSoundCue(kind);
        event.lengthMs = 100;
        events.push_back(event);
    }
    return events;
}

}  // namespace ZKTest
