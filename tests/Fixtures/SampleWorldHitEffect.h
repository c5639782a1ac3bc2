// The sample world's hit effect: what a landed attack shows on the character it strikes. The
// attack's damage row names a row of the hit effect material table, whose entry for every
// defender material (types 1 to 34, and the first group's variants) names one hit effect row;
// that row names the sample's hit effect at every strength level and attack kind, and the common
// effect binder holds the effect. The hit sound table names one cue for that material row struck
// by an unguarded attack of kind 0 on any material and one for such a hit that kills, and the main
// sound bank holds both.
// Written with the project's fixture writers.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/SoundBankWriter.h"

namespace ZKTest {

class SfxBinderWriter;

// The material row the attack's damage row names, the hit effect row its entries name (a byte in
// the material entries, so below 256) and the effect (the Sfx effect id) that row names.
inline constexpr zk_int32 kSampleHitMaterialRowId = 10;
inline constexpr zk_int32 kSampleHitSfxRowId = 50;
inline constexpr zk_int32 kSampleHitEffectId = 2100;
// The hit sound table's bytes for that material row: the row under the first table's row (a byte
// above 1) and the cue number every struck material has there (a byte above 1).
inline constexpr zk_uint8 kSampleHitSoundRow = 2;
inline constexpr zk_uint8 kSampleHitSoundNumber = 2;

// Makes a damage row show the sample hit effect: its effect row (word 80) names the sample's
// material row. Its strength level (byte 79) stays as the row has it.
void SetSampleHitEffectRow(ChrParamRow& damageRow);

// The image of the damage table (a DamageParamContainer::Table) when the hit effect has rows
// there: the material table's row 0 and the sample's material row, and the hit effect table's row
// 0 and the sample's effect row, and the hit sound table's rows, each of at least rowSize bytes.
// False for another table.
bool SampleHitEffectDamageTable(zk_int32 table, zk_size_t rowSize, Bytes* image);

// The sample floors' materials (the ground's and the top platform's) with their hit values in the
// character material table: each strikes as sound kind kSampleMaterialHitSoundKind and its own
// material type; bullets may leave hit effects on them as on a material without a row.
inline constexpr zk_int32 kSampleMaterialHitSoundKind = 2;
inline constexpr zk_int32 kSampleGroundHitMaterial = 3;
inline constexpr zk_int32 kSamplePlatformHitMaterial = 4;

// The image of the character table (a ChrParamSlot) when the hit values have rows there: the
// material table's row 0 and the two floor materials' rows, each of at least rowSize bytes.
// False for another table.
bool SampleHitEffectCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image);

// The sample hit effect's file: one state that makes a point-sprite cluster (the sample effect
// binders' texture) with a cone emitter, whose speed is its rate parameter (1), and an
// acceleration movement, so its particles dissolve at that rate. Starts (and then stops) the
// effect library's environment when it is not running; empty when the save fails.
Bytes SampleHitEffectFile();
// Adds the sample hit effect to an effect binder.
void AddSampleHitEffect(SfxBinderWriter& writer);

// The cue name the sample's hits compose from the hit sound table for a sound kind (0 a hit, 1 a
// guarded hit, 5 a killing hit), and short silent events of the three names for a bank's event
// project.
std::string SampleHitSoundCue(zk_int32 soundKind = 0);
std::vector<SoundBankWriter::FevEvent> SampleHitSoundEvents();

}  // namespace ZKTest
