#include "Fixtures/SampleWorldEnemy.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldEnemyAi.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/SfxBinderWriter.h"
#include "Fixtures/SoundBankWriter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"

namespace ZKTest {

namespace SampleWorldEnemyParts {

// The generator's spawn condition holds always (predicate 1), its suppress condition never
// (predicate 0); both have combinator 0 (the first predicate alone).
constexpr zk_uint8 kPredicateAlways = 1;
// The enemy dies once for good: after its first death (counted by the generators' dead counter,
// which the save keeps) it spawns no more, at a rest or in a play continued from the save.
constexpr zk_uint8 kSingleDeath = 1;
// The enemy's zone in its area: the first.
constexpr zk_uint16 kFirstZoneMask = 0x0001;
// The enemy kind of the EnemyParam row's kind word at 16 (not a dummy, boss or NPC): a plain
// enemy without an equipment assembly.
constexpr zk_uint32 kKindAt = 16;
constexpr zk_int32 kPlainEnemyKind = 1;
// The model and motion numbers at 0 and 4, the first cycle's hit points at 40 and the base
// vitals at 44.
constexpr zk_uint32 kModelAt = 0;
constexpr zk_uint32 kFirstCycleHitPointsAt = 40;
constexpr zk_uint32 kBaseVitalsAt = 44;
// The placement angles in degrees: turned half round, facing the player's start at the origin.
constexpr zk_float32 kFacingStartYaw = 180.0f;

ChrParamRow GeneratorRow() {
    using namespace EnemyGeneratorParamRow;
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyGeneratorId), kRowSize);
    row.U8(kDeathLimitFirst.offset, kSingleDeath)
        .U8(kDeathLimitLater.offset, kSingleDeath)
        .I32(kChrRowId.offset, kSampleEnemyRegistId)
        .U8(kSpawnCondition + 1, kPredicateAlways)
        // Static: it stays whatever part of the floor the player can see.
        .U8(kParamFlags.offset, kStatic);
    return row;
}

ChrParamRow RegistRow() {
    using namespace EnemyGeneratorChrRow;
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyRegistId), kRowSize);
    row.I32(kChrParamId.offset, kSampleEnemyParamId)
        .I32(kAiId1.offset, kSampleEnemyAiScriptId)
        .I32(kAiId2.offset, kSampleEnemyAiScriptId)
        .U16(kZoneMask.offset, kFirstZoneMask);
    return row;
}

ChrParamRow LocationRow() {
    using namespace EnemyGeneratorPlacementRow;
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyGeneratorId), kRowSize);
    for (zk_uint32 axis = 0; axis < 3; ++axis)
        row.F32(kPosition.offset + 4 * axis, kSampleEnemyPosition[axis]);
    // Mode 0: the generator finds its floor by a ray down from just above it.
    row.F32(kAngles.offset + 4, kFacingStartYaw).U8(kMode.offset, 0);
    return row;
}

ChrParamRow EnemyMainRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyParamId), size);
    row.I32(kModelAt, kSampleEnemyModelId)
        .I32(kKindAt, kPlainEnemyKind)
        .I32(kFirstCycleHitPointsAt, kSampleEnemyHitPoints)
        .F32(kBaseVitalsAt, static_cast<zk_float32>(kSampleEnemyHitPoints));
    return row;
}

// The enemy's body: a capsule of a grown person's size, whose middle is the point others lock
// on to.
ChrParamRow EnemyCommonRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyParamId), size);
    row.Set(ChrCommonParamRow::kCapsuleHeight, kSampleEnemyHeight)
        .Set(ChrCommonParamRow::kCapsuleRadius, 0.4f);
    return row;
}

std::string ModelName() {
    char name[16];
    std::snprintf(name, sizeof name, "c%04d", static_cast<int>(kSampleEnemyModelId));
    return name;
}

}  // namespace SampleWorldEnemyParts

bool SampleEnemyGeneratorTable(const std::string& table, Bytes* image) {
    using namespace SampleWorldEnemyParts;
    if (image == nullptr) return false;
    if (table == "GeneratorParam")
        *image = WriteChrParamTable({GeneratorRow()});
    else if (table == "GeneratorRegistParam")
        *image = WriteChrParamTable({RegistRow()});
    else if (table == "GeneratorLocation")
        *image = WriteChrParamTable({LocationRow()});
    else
        return false;
    return true;
}

bool SampleEnemyCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    using namespace SampleWorldEnemyParts;
    if (image == nullptr) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, kBaseVitalsAt + 4));
    ChrParamRow enemy(static_cast<zk_uint32>(kSampleEnemyParamId), size);
    if (slot == static_cast<zk_int32>(ChrParamSlot::EnemyParam))
        enemy = EnemyMainRow(size);
    else if (slot == static_cast<zk_int32>(ChrParamSlot::EnemyCommonParam))
        enemy = EnemyCommonRow(size);
    else if (slot == static_cast<zk_int32>(ChrParamSlot::EnemyMoveParam))
        SetSampleEnemyMoveRow(enemy);
    else
        return false;
    *image = WriteChrParamTable({ChrParamRow(0, size), enemy});
    return true;
}

std::vector<AiComParamRowData> SampleEnemyAiComRows() { return {SampleEnemyAiComRow()}; }

std::vector<std::pair<std::string, Bytes>> SampleEnemyCharacterFiles() {
    using namespace SampleWorldEnemyParts;
    const std::string name = ModelName();
    std::vector<std::pair<std::string, Bytes>> files;
    Binder4Writer textures;
    textures.AddEntry(name + "_a.tpf", WriteSingleTextureContainer(name + "_a", 0xFF80FF80u),
                      kBinder4EntryPresent, 0);
    files.push_back({"chr:/model/chr/" + name + ".texbnd", textures.Build().bytes});
    Binder4Writer model;
    model.AddEntry(name + ".flv", SampleEnemyModelFlver(), kBinder4EntryPresent, 0);
    files.push_back({"chr:/model/chr/" + name + ".bnd", model.Build().bytes});
    const MorphemeBytes clip = WriteMorphemeClip(MakeMorphemeTestClip("nsa", 3, 4, 30.0f, 0.0f));
    const MorphemeBytes binder = WriteMorphemeBinder(
        {{"c\\" + name + ".nmb", MakeMorphemeTestBundle(0x00c00001u)}, {"a\\anim_0.nsa", clip}});
    files.push_back({"chr:/morpheme4/chr/" + name + ".anibnd.dcx", WriteDcx(binder).bytes});
    // The animation binder the resident character (c0001) borrows from this type.
    files.push_back({"chr:/morpheme4/chr/c0001/c0001_" + name + ".extanibnd.dcx",
                     WriteDcx(WriteMorphemeBinder({{"a\\anim_1.nsa", clip}})).bytes});
    const Bytes timeAct = WriteTimeAct(MakeTimeActSample(0, 1, {{0.0f, 1.0f}}));
    char stem[32];
    std::snprintf(stem, sizeof stem, "c%06d", static_cast<int>(kSampleEnemyParamId));
    for (const char* suffix : {"pl", "sfx", "snd"})
        files.push_back({"chr:/TimeAct/chr/" + std::string(stem) + "_" + suffix + ".tae", timeAct});
    // The type's sound bank: an event project of one silent event and its wave bank, stored
    // compressed as the sound banks are.
    const std::string bank = "marn2_" + name;
    SoundBankWriter::FevEvent silent;
    silent.name = "e";
    silent.lengthMs = 100;
    Binder4Writer sounds;
    sounds.AddEntry(
        bank + ".fev",
        SoundBankWriter::WriteFev(
            {}, {SoundBankWriter::FevProject{bank, {SoundBankWriter::FevGroup{"g", {}, {silent}, {}}}}}),
        kBinder4EntryPresent, 0);
    sounds.AddEntry(bank + ".fsb", SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"s"}}),
                    kBinder4EntryPresent, 1);
    files.push_back({"chr:/sound/" + bank + ".bnd", WriteDcx(sounds.Build().bytes).bytes});
    char scriptName[16];
    std::snprintf(scriptName, sizeof scriptName, "ai%06d", static_cast<int>(kSampleEnemyAiScriptId));
    files.push_back({"orvane:/orvane/" + std::string(scriptName) + ".ovd", SampleEnemyAiScript()});
    return files;
}

}  // namespace ZKTest
