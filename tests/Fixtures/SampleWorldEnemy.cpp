#include "Fixtures/SampleWorldEnemy.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ChrMotionNetworkWriter.h"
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
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"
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
// The network definition's id in its bundle: its own, as characters whose definitions share an id
// share the first one loaded (the player's is 0x00c00001).
constexpr uint32_t kNetworkId = 0x00c00002u;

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
        .F32(kBaseVitalsAt, static_cast<zk_float32>(kSampleEnemyHitPoints))
        // Its one weapon, in weapon category 0 (the slot it starts in).
        .Set(::ChrParamRow::kEquipWeaponIds, kSampleEnemyWeaponId)
        .Set(::ChrParamRow::kLockOnCameraOffsetId, kSampleEnemyLockOnCameraOffsetId);
    return row;
}

// The lock-on camera offset row: its blend time at 0 and the field-of-view override at 4 (0
// leaves a field alone).
constexpr zk_uint32 kOffsetBlendTimeAt = 0;
constexpr zk_uint32 kOffsetFovAt = 4;
ChrParamRow CameraOffsetRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyLockOnCameraOffsetId), size);
    row.F32(kOffsetBlendTimeAt, kSampleEnemyLockOnBlendSeconds).F32(kOffsetFovAt, kSampleEnemyLockOnFov);
    return row;
}

// The weapon names the behaviour rows of its attacks and is whole (a durability of 0 is a broken
// weapon).
constexpr zk_int32 kWeaponDurability = 100;
ChrParamRow WeaponRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyWeaponId), size);
    row.Set(ChrEquipWeaponParamRow::kBehaviourId, kSampleEnemyBehaviourId)
        .Set(ChrEquipWeaponParamRow::kDurability, kWeaponDurability);
    return row;
}

// A behaviour row holds ten 88-byte attack entries: the three hit damage ids at 0, the three grab
// damage ids at 12, the attack-move row at 24, the kind byte at 31 (0 plain, 4 disabled), the
// three bullet ids at 32, the two swing speeds at 52 and 56 and the shot-effect row at 76; -1 names
// no row.
constexpr zk_uint32 kAttackEntrySize = 88;
constexpr zk_uint32 kAttackEntries = 10;
constexpr zk_uint32 kHitDamageIdsAt = 0;
constexpr zk_uint32 kGrabDamageIdsAt = 12;
constexpr zk_uint32 kAttackMoveIdAt = 24;
constexpr zk_uint32 kAttackKindAt = 31;
constexpr zk_uint32 kBulletIdsAt = 32;
constexpr zk_uint32 kSwingSpeedsAt = 52;
constexpr zk_uint32 kShotEffectIdAt = 76;
constexpr zk_uint8 kPlainAttack = 0;
constexpr zk_uint8 kDisabledAttack = 4;
constexpr zk_int32 kNoRow = -1;

// Entry kSampleEnemyAttackIndex: a plain attack of the one damage row, without cool-down, grab,
// bullet, attack move or shot effect, at the clip's own speed; every other entry disabled.
ChrParamRow BehaviourRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleEnemyBehaviourId), size);
    for (zk_uint32 e = 0; e < kAttackEntries; ++e) {
        const zk_uint32 at = e * kAttackEntrySize;
        const bool attack = e == static_cast<zk_uint32>(kSampleEnemyAttackIndex);
        for (zk_uint32 i = 0; i < 3; ++i) {
            row.I32(at + kHitDamageIdsAt + 4 * i, attack && i == 0 ? kSampleEnemyAttackDamageId : kNoRow);
            row.I32(at + kGrabDamageIdsAt + 4 * i, kNoRow).I32(at + kBulletIdsAt + 4 * i, kNoRow);
        }
        row.I32(at + kAttackMoveIdAt, kNoRow).I32(at + kShotEffectIdAt, kNoRow);
        row.U8(at + kAttackKindAt, attack ? kPlainAttack : kDisabledAttack);
        row.F32(at + kSwingSpeedsAt, 1.0f).F32(at + kSwingSpeedsAt + 4, 1.0f);
    }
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

// The locomotion network's one state, and the node type and transition kinds of the network
// definition.
constexpr uint16_t kLocomotionState = 0;
constexpr uint8_t kAnimSourceNode = 4;
constexpr uint8_t kOnRequest = 0;
constexpr uint8_t kAtEnd = 3;
// The basic move's and the attack state's paths among the enemy node-state controller's.
constexpr size_t kBasicMoveStatePath = 2;
constexpr size_t kAttackStatePath = 3;
// The animation source's event track that plays TimeAct entries (its events name the entry), a
// duration track, and the attack's track id.
constexpr uint8_t kDurationTrack = 1;
constexpr uint32_t kTimeActEventTrack = 1000;
constexpr uint32_t kAttackTrackId = 3;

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
    switch (static_cast<ChrParamSlot>(slot)) {
        case ChrParamSlot::EnemyParam:
            enemy = EnemyMainRow(size);
            break;
        case ChrParamSlot::EnemyCommonParam:
            enemy = EnemyCommonRow(size);
            break;
        case ChrParamSlot::EnemyMoveParam:
            SetSampleEnemyMoveRow(enemy);
            break;
        case ChrParamSlot::EnemyEquipWeaponParam:
            enemy = WeaponRow(size);
            break;
        case ChrParamSlot::LockOnCameraOffsetParam:
            enemy = CameraOffsetRow(size);
            break;
        case ChrParamSlot::EnemyBehaviorParam:
            enemy = BehaviourRow(static_cast<zk_uint32>(std::max(rowSize, zk_size_t{kAttackEntries * kAttackEntrySize})));
            *image = WriteChrParamTable({ChrParamRow(0, static_cast<zk_uint32>(enemy.data.size())), enemy});
            return true;
        default:
            return false;
    }
    *image = WriteChrParamTable({ChrParamRow(0, size), enemy});
    return true;
}

MorphemeNetworkSpec SampleEnemyNetwork() {
    using namespace SampleWorldEnemyParts;
    // The locomotion network the player's is made as: a standing and a walking source blended by
    // the walk member's forward speed, turned by its banking, whose walking roots move the enemy.
    ChrLocomotionNetworkNames names;
    for (const char* param : EnemyWalkMotionCtrl::kParamNames) names.params.push_back(param);
    names.basicMove = EnemyMorphemeNodeCtrl::kStatePaths[kBasicMoveStatePath];
    names.idle = EnemyWalkMotionCtrl::kNodePaths[EnemyWalkMotionCtrl::kNodeIdle];
    names.move = EnemyWalkMotionCtrl::kNodePaths[EnemyWalkMotionCtrl::kNodeMove];
    names.speed = EnemyWalkMotionCtrl::kParamNames[EnemyWalkMotionCtrl::kFbSpeed];
    names.fullSpeed = kSampleEnemyFullSpeed;
    names.turn = EnemyWalkMotionCtrl::kParamNames[EnemyWalkMotionCtrl::kBanking];
    names.fullTurn = kSampleEnemyFullTurn;
    MorphemeNetworkSpec network = MakeChrLocomotionNetwork(names);
    // The attack: a clip that plays once from the locomotion state and gives it back.
    MorphemeNodeSpec attack;
    attack.type = kAnimSourceNode;
    attack.loop = false;
    attack.parent = 0;
    attack.name = EnemyMorphemeNodeCtrl::kStatePaths[kAttackStatePath];
    MorphemeTrackSpec timeAct;
    timeAct.kind = kDurationTrack;
    timeAct.userData = kTimeActEventTrack;
    timeAct.runtimeID = kAttackTrackId;
    timeAct.events.push_back({0.0f, kSampleEnemyAttackSeconds, kSampleEnemyAttackTimeActId});
    attack.tracks.push_back(timeAct);
    const auto state = static_cast<uint16_t>(network.states.size());
    network.states.push_back(static_cast<uint16_t>(network.nodes.size()));
    network.nodes.push_back(attack);
    uint32_t id = 1;
    for (const MorphemeMessageSpec& message : network.messages) id = std::max(id, message.id + 1);
    network.messages.push_back({EnemyAttackMotionCtrl::kRequestNames[EnemyAttackMotionCtrl::kAttack], id});
    network.transitions.push_back({kLocomotionState, state, kOnRequest, id, 0xFFFF, 0.0f, 0.0f});
    network.transitions.push_back({state, kLocomotionState, kAtEnd, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
    // Sources take the set's animation indices in node order; the attack is the last.
    for (MorphemeAnimSetSpec& set : network.sets)
        set.animIndices.push_back(static_cast<uint32_t>(set.animIndices.size()));
    return network;
}

Bytes SampleEnemyTimeAct() {
    return WriteTimeAct(MakeTimeActTracks(
        kSampleEnemyAttackTimeActId,
        {{SampleDamageTrack(kSampleEnemyAttackHitStart, kSampleEnemyAttackHitEnd, kSampleEnemyAttackDamageId)}},
        SampleTimeActFrames(kSampleEnemyAttackSeconds)));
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
    // The locomotion's standing and walking clips, straight and turning either way, then the attack.
    const float speed = kSampleEnemyFullSpeed;
    const float turn = kSampleEnemyFullTurn;
    const MorphemeBytes binder =
        WriteMorphemeBinder({{"c\\" + name + ".nmb", MakeChrMotionBundle(kNetworkId, SampleEnemyNetwork())},
                             {"a\\anim_0.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f))},
                             {"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed))},
                             {"a\\anim_2.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, -turn))},
                             {"a\\anim_3.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, -turn))},
                             {"a\\anim_4.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, turn))},
                             {"a\\anim_5.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, turn))},
                             {"a\\anim_6.nsa", WriteMorphemeClip(SampleStandingClip(kSampleEnemyAttackSeconds))}});
    files.push_back({"chr:/morpheme4/chr/" + name + ".anibnd.dcx", WriteDcx(binder).bytes});
    // The animation binder the resident character (c0001) borrows from this type.
    files.push_back({"chr:/morpheme4/chr/c0001/c0001_" + name + ".extanibnd.dcx",
                     WriteDcx(WriteMorphemeBinder({{"a\\anim_1.nsa", clip}})).bytes});
    const Bytes timeAct = WriteTimeAct(MakeTimeActSample(0, 1, {{0.0f, 1.0f}}));
    char stem[32];
    std::snprintf(stem, sizeof stem, "c%06d", static_cast<int>(kSampleEnemyParamId));
    files.push_back({"chr:/TimeAct/chr/" + std::string(stem) + "_pl.tae", SampleEnemyTimeAct()});
    for (const char* suffix : {"sfx", "snd"})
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
