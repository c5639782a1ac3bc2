#include "Fixtures/SampleWorldHitEffect.h"

#include <algorithm>
#include <cstdio>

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

// The hit sound rows of attack kind 0 for an unguarded hit (sound kind 0) and for a killing one
// (kind 5), from row (kind * 10 + attack kind) * 1000: that row's byte for the material row names
// the row below it, whose byte for each struck material 1 to 34 names the cue.
constexpr zk_uint32 kSoundMaterialCount = 34;
constexpr zk_int32 kSoundKinds[2] = {0, 5};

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

}  // namespace SampleWorldHitEffectParts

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
    writer.AddEffect(kSampleHitEffectId);
}

std::string SampleHitSoundCue(bool kill) {
    // Attack kind 0 adds nothing to the row's hundreds; a killing hit's kind 5 adds 50.
    char name[16];
    std::snprintf(name, sizeof name, "z%09d",
                  (kSampleHitSoundRow * 100 + (kill ? 50 : 0)) * 10000 + kSampleHitSoundNumber);
    return name;
}

std::vector<SoundBankWriter::FevEvent> SampleHitSoundEvents() {
    std::vector<SoundBankWriter::FevEvent> events;
    for (bool kill : {false, true}) {
        SoundBankWriter::FevEvent event;
        event.name = SampleHitSoundCue(kill);
        event.lengthMs = 100;
        events.push_back(event);
    }
    return events;
}

}  // namespace ZKTest
