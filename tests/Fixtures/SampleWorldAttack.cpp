#include "Fixtures/SampleWorldAttack.h"

#include <algorithm>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SampleWorldPlayerMotion.h"
#include "Fixtures/SampleWorldSound.h"
#include "Fixtures/SampleWorldStartingItems.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

namespace ZKTest {

namespace SampleWorldAttackParts {

// LockTargetParam: the gathering radius factor at 0 and the candidate range factor at 4.
constexpr zk_uint32 kGatherRadiusFactorAt = 0;
constexpr zk_uint32 kCandidateRangeFactorAt = 4;

// The bare hand's weapon row (the id every empty hand holds) names its reinforce row at 8 and its
// action category at 12.
constexpr zk_uint32 kWeaponReinforceAt = 8;
constexpr zk_uint32 kWeaponActionCategoryAt = 12;
// A reinforce row's first guard block (nine percentages from 80; physical first).
constexpr zk_uint32 kReinforcePhysicalGuardAt = 80;
// An action-category row holds 64 attack-motion ids; 1 is none. The first attack kind of each
// attack style (2 to 6) sits at 40 * (style - 2).
constexpr zk_int32 kActionCategoryEntries = 64;
constexpr zk_int32 kNoAttackMotion = 1;
constexpr zk_int32 kFirstStyle = 2;
constexpr zk_int32 kLastStyle = 6;
// An attack-motion row: its animation id at 0, its sub-type at 4 (1: a weapon attack, 13: a guard)
// and, for a guard, its guard rate at 8.
constexpr zk_uint32 kMotionSubTypeAt = 4;
constexpr zk_uint8 kWeaponAttackSubType = 1;
constexpr zk_uint8 kGuardSubType = 13;
constexpr zk_uint32 kMotionGuardRateAt = 8;
// The attack style of a left hand held plainly.
constexpr zk_int32 kLeftHandStyle = 6;

ChrParamRow BareHandWeaponRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kEquipBareHandWeaponId), size);
    row.I32(kWeaponReinforceAt, kSampleBareHandReinforceId);
    row.I32(kWeaponActionCategoryAt, kSampleBareHandActionCategoryId);
    return row;
}

// The bare hand's guard cuts every point of physical damage.
ChrParamRow BareHandReinforceRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleBareHandReinforceId), size);
    row.F32(kReinforcePhysicalGuardAt, 100.0f);
    return row;
}

ChrParamRow BareHandActionCategoryRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleBareHandActionCategoryId), size);
    for (zk_int32 i = 0; i < kActionCategoryEntries; ++i)
        row.I32(static_cast<zk_uint32>(4 * i), kNoAttackMotion);
    for (zk_int32 style = kFirstStyle; style <= kLastStyle; ++style) {
        const zk_int32 motion = style == kLeftHandStyle ? kSampleBareHandGuardMotionId : kSamplePunchMotionId;
        row.I32(static_cast<zk_uint32>(40 * (style - kFirstStyle)), motion);
    }
    return row;
}

ChrParamRow PunchMotionRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSamplePunchMotionId), size);
    row.I32(0, kSamplePunchMotionId).U8(kMotionSubTypeAt, kWeaponAttackSubType);
    return row;
}

ChrParamRow BareHandGuardMotionRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleBareHandGuardMotionId), size);
    row.I32(0, kSampleBareHandGuardMotionId).U8(kMotionSubTypeAt, kGuardSubType).F32(kMotionGuardRateAt, 1.0f);
    return row;
}

// The animation source's event track that plays TimeAct entries (its events name the entry), and
// the punch's track id (the running clip's is 1).
constexpr uint32_t kTimeActEventTrack = 1000;
constexpr uint32_t kPunchTrackId = 3;
// The damage track's event that starts a damage row: the row id (+0) and its condition (+4; 0
// always), padded to 8 bytes.
constexpr zk_int32 kStartDamageRowEvent = 2202;
constexpr zk_int32 kTimeActFramesPerSecond = 30;
// Transition kinds of the network definition: on a request, and once the state's clip played out.
constexpr uint8_t kOnRequest = 0;
constexpr uint8_t kAtEnd = 3;
constexpr uint8_t kAnimSourceNode = 4;

// The damage row: its sphere (shape 0) about the character's own model (source 0) at a dummy
// polygon the sample model lacks, so about the character's own place.
constexpr zk_uint32 kFirstSourceAt = 0x30;
constexpr zk_uint32 kFirstDummyPolyAt = 0x31;
constexpr zk_uint32 kFirstShapeAt = 0x33;
constexpr zk_uint32 kFirstRadiusAt = 0x34;
constexpr zk_uint8 kOwnModel = 0;
constexpr zk_uint8 kSphere = 0;
constexpr zk_uint8 kNoDummyPoly = 0;
constexpr zk_uint8 kPhysicalDamageKind = 0;
constexpr zk_uint8 kDirectDamageKind = 5;
// The row's scale of the kinds a defence can cut (direct damage ignores it) at 28, and its
// stamina attack (what a guard of it costs) at 36.
constexpr zk_uint32 kRowScaleAt = 28;
constexpr zk_uint32 kStaminaAttackAt = 36;
// The adjustment row's attack factors (the first also at 0x150 for stronger characters) and
// defence divisors (0x14C, 0x154, and the same four shared floats).
constexpr zk_uint32 kAdjustFactorsAt[8] = {0x114, 0x118, 0x11C, 0x120, 0x124, 0x14C, 0x150, 0x154};
// The bounds of the random damage draw: a player's two (added to its game data's, which the
// sample's stat rows leave 0) and every other character's two.
constexpr zk_uint32 kAdjustRandomBoundsAt[4] = {24, 28, 0xAC, 0xB0};
// The other two added values go to no damage kind.
constexpr zk_uint8 kNoDamageKind = 0xFF;

}  // namespace SampleWorldAttackParts

Bytes SampleEnemyModelFlver() {
    FlverDescription model = MakeSimpleFlver();
    FlverBoneDesc root;
    root.name = u"Root";
    root.firstChild = 1;
    FlverBoneDesc spine;
    spine.name = u"Spine";
    spine.parent = 0;
    spine.firstChild = 2;
    spine.translation[1] = 1.0f;
    FlverBoneDesc head;
    head.name = u"Head";
    head.parent = 1;
    head.translation[1] = 0.5f;
    model.bones = {root, spine, head};
    return WriteFlver(model);
}

void AddSamplePunchState(MorphemeNetworkSpec* network, uint16_t fromState) {
    using namespace SampleWorldAttackParts;
    if (network == nullptr || network->sets.empty()) return;
    MorphemeNodeSpec punch;
    punch.type = kAnimSourceNode;
    punch.loop = false;
    punch.parent = 0;
    punch.name = "StateMachine_Main|Attack_Punch";
    MorphemeTrackSpec timeAct;
    timeAct.kind = 1;
    timeAct.userData = kTimeActEventTrack;
    timeAct.runtimeID = kPunchTrackId;
    timeAct.events.push_back({0.0f, kSamplePunchSeconds, kSamplePunchTimeActId});
    punch.tracks.push_back(timeAct);
    const auto node = static_cast<uint16_t>(network->nodes.size());
    network->nodes.push_back(punch);
    // Sources take the set's animation indices in node order; the punch is the last node.
    network->sets[0].animIndices.push_back(static_cast<uint32_t>(network->sets[0].animIndices.size()));
    const auto state = static_cast<uint16_t>(network->states.size());
    network->states.push_back(node);
    uint32_t nextId = 1;
    for (const MorphemeMessageSpec& message : network->messages) nextId = std::max(nextId, message.id + 1);
    for (const zk_uint32 request : {ChrAttackMotionCtrl::kAttackR, ChrAttackMotionCtrl::kAttackL}) {
        const char* name = ChrAttackMotionCtrl::kRequestNames[request];
        uint32_t id = 0;
        for (const MorphemeMessageSpec& message : network->messages)
            if (message.name == name) id = message.id;
        if (id == 0) {
            id = nextId++;
            network->messages.push_back({name, id});
        }
        network->transitions.push_back({fromState, state, kOnRequest, id, 0xFFFF, 0.0f, 0.0f});
    }
    network->transitions.push_back({state, fromState, kAtEnd, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
}

MorphemeClipSpec SampleStandingClip(float seconds) {
    MorphemeClipSpec clip = MakeChrLocomotionClip(0.0f);
    clip.duration = seconds;
    clip.sampleRate = 1.0f / seconds;
    return clip;
}

MorphemeClipSpec SamplePunchClip() { return SampleStandingClip(kSamplePunchSeconds); }

TimeActTrackPlan SampleDamageTrack(float start, float end, zk_int32 damageId) {
    using namespace SampleWorldAttackParts;
    TimeActTrackPlan damage;
    damage.type = ChrMorphemeTimeActEventHandler::kDamageTrack;
    TimeActEventDescription hit;
    hit.start = start;
    hit.end = end;
    hit.type = kStartDamageRowEvent;
    // The row id, then its condition (0: always), padded to 8 bytes.
    hit.parameters.assign(8, 0);
    for (int i = 0; i < 4; ++i) hit.parameters[i] = static_cast<zk_uint8>(static_cast<zk_uint32>(damageId) >> (8 * i));
    damage.events.push_back(hit);
    return damage;
}

zk_int32 SampleTimeActFrames(float seconds) {
    return static_cast<zk_int32>(seconds * SampleWorldAttackParts::kTimeActFramesPerSecond + 0.5f);
}

Bytes SamplePlayerTimeAct() {
    std::vector<TimeActTrackPlan> tracks = {SampleDamageTrack(kSamplePunchHitStart, kSamplePunchHitEnd, kSamplePunchDamageId)};
    // The swing's sound plays as the punch starts.
    AddSamplePlayerAttackCue(tracks);
    // The kindling's entry follows the punch's: its gimmick track signals the moment the flame
    // catches, which lets the kindle action light the bonfire.
    // The gimmick track and its signal event share one type.
    constexpr zk_int32 kGimmickSignal = 210000;
    TimeActTrackPlan gimmick;
    gimmick.type = kGimmickSignal;
    TimeActEventDescription signal;
    signal.start = kSamplePlayerKindleSignalTime;
    signal.end = signal.start + 1.0f / 30.0f;
    signal.type = kGimmickSignal;
    gimmick.events.push_back(signal);
    static_assert(kSampleKindleTimeActId == kSamplePunchTimeActId + 1, "the kindling's entry follows the punch's");
    return WriteTimeAct(MakeTimeActTracks(kSamplePunchTimeActId, {tracks, {gimmick}},
                                          SampleTimeActFrames(kSamplePunchSeconds)));
}

namespace SampleWorldAttackParts {

// A damage row of one damage kind in a sphere about the attacker's own place, with the sample hit
// effect, that takes characters other than the attacker whichever their team relation (0, 1 or 3).
ChrParamRow DamageRow(zk_int32 id, zk_uint32 size, zk_uint8 kind, zk_int32 damage, float reach) {
    ChrParamRow row(static_cast<zk_uint32>(id), size);
    row.Set(DamageParamRow::kControlId, kSamplePunchDamageCtrlId);
    row.I32(DamageParamRow::kAddedValues.At(0).offset, damage);
    row.U8(DamageParamRow::kAddedValueKinds.At(0).offset, kind);
    row.F32(kRowScaleAt, 1.0f);
    row.U8(DamageParamRow::kAddedValueKinds.At(1).offset, kNoDamageKind);
    row.U8(DamageParamRow::kAddedValueKinds.At(2).offset, kNoDamageKind);
    row.U8(kFirstSourceAt, kOwnModel).U8(kFirstDummyPolyAt, kNoDummyPoly).U8(kFirstShapeAt, kSphere);
    row.F32(kFirstRadiusAt, reach);
    SetSampleHitEffectRow(row);
    row.Set(DamageParamRow::kHitFlags,
            static_cast<zk_uint8>(DamageParamRow::kHitFlagHostile | DamageParamRow::kHitFlagAllied));
    return row;
}

}  // namespace SampleWorldAttackParts

bool SampleAttackDamageTable(zk_int32 table, zk_size_t rowSize, Bytes* image) {
    using namespace SampleWorldAttackParts;
    if (image == nullptr) return false;
    const auto size = static_cast<zk_uint32>(rowSize);
    switch (table) {
        case DamageParamContainer::kPlayerDamageParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), DamageRow(kSamplePunchDamageId, size, kDirectDamageKind,
                                                                         kSamplePunchDamage, kSamplePunchReach)});
            return true;
        case DamageParamContainer::kEnemyDamageParam: {
            ChrParamRow row = DamageRow(kSampleEnemyAttackDamageId, size, kPhysicalDamageKind, kSampleEnemyAttackDamage,
                                        kSampleEnemyAttackReach);
            row.U16(kStaminaAttackAt, static_cast<zk_uint16>(kSampleEnemyAttackStamina));
            *image = WriteChrParamTable({ChrParamRow(0, size), row});
            return true;
        }
        case DamageParamContainer::kDamageAdjustParam: {
            // The one adjustment row: every attack factor and defence divisor 1, and every random
            // draw 1.
            ChrParamRow row(0, size);
            for (const zk_uint32 at : kAdjustFactorsAt) row.F32(at, 1.0f);
            for (const zk_uint32 at : kAdjustRandomBoundsAt) row.F32(at, 1.0f);
            *image = WriteChrParamTable({row});
            return true;
        }
        case DamageParamContainer::kDamageCtrlParam:
            *image = WriteChrParamTable(
                {ChrParamRow(0, size), ChrParamRow(static_cast<zk_uint32>(kSamplePunchDamageCtrlId), size)});
            return true;
        default:
            return false;
    }
}

void SetSampleLockedMoveRow(ChrParamRow& row) {
    using namespace ChrMoveParamRow;
    row.Set(kLockedWalkAcceleration, 8.0f).Set(kLockedWalkSpeedMin, 0.5f).Set(kLockedWalkSpeedMax, 2.5f);
    row.Set(kLockedWalkDeceleration, 8.0f).Set(kLockedTurnRate, 6.0f);
    row.Set(kLockedMinDashSpeed, 4.0f).Set(kLockedDashAcceleration, 10.0f);
    row.Set(kLockedDashSpeedMin, 5.0f).Set(kLockedDashSpeedMax, 6.0f).Set(kLockedDashDeceleration, 10.0f);
    row.Set(kLockedDashTurnRateLow, 6.0f).Set(kLockedDashTurnRateHigh, 4.0f);
    row.Set(kLockedDashTurnBlendSpeedLow, 0.0f).Set(kLockedDashTurnBlendSpeedHigh, 6.0f);
}

bool SampleAttackCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    using namespace SampleWorldAttackParts;
    if (image == nullptr) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, 4 * kActionCategoryEntries));
    switch (static_cast<ChrParamSlot>(slot)) {
        case ChrParamSlot::LockTargetParam: {
            ChrParamRow row(0, size);
            row.F32(kGatherRadiusFactorAt, 1.0f).F32(kCandidateRangeFactorAt, 1.0f);
            *image = WriteChrParamTable({row});
            return true;
        }
        case ChrParamSlot::WeaponParam:
            *image = WriteChrParamTable(
                {ChrParamRow(0, size), SampleStartingWeaponRow(BareHandWeaponRow(size)), BareHandWeaponRow(size)});
            return true;
        case ChrParamSlot::WeaponReinforceParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), BareHandReinforceRow(size)});
            return true;
        case ChrParamSlot::WeaponActionCategoryParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), BareHandActionCategoryRow(size)});
            return true;
        case ChrParamSlot::WeaponAttackMotionParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), PunchMotionRow(size), BareHandGuardMotionRow(size)});
            return true;
        default:
            return false;
    }
}

}  // namespace ZKTest
