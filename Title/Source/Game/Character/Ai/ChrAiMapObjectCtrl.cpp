/*
 * Runs an AI's use of a map object as a small state machine held in m_flags. Begin classifies the
 * target, picks an action and a motion request and sets kFlagUsing; FinishFrame turns that into
 * kFlagEnding; Update then waits for the use to be over and calls End, whose kFlagEnded lasts
 * until the next FinishFrame. Beside this, a timed watch window searches the surroundings and may
 * set kFlagBlocked. IsBusy and IsBlocked combine these flags with the character's status and
 * motion records and the object's reaction component.
 */
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiSensorSearch.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace ChrAiMapObjectCtrlDetail {

// Reaction types 1 to 6 by type; type 0 depends on the sub type and the approach point.
constexpr zk_int32 kKindByReactionType[] = {
    kMapObjectKindNone,    kMapObjectKindType1, kMapObjectKindType2, kMapObjectKindType3,
    kMapObjectKindAligned, kMapObjectKindType5, kMapObjectKindType2,
};
// For reaction type 0 this sub type wins over the approach point test; TargetStandsOnLift compares
// it without looking at the reaction type.
constexpr zk_uint8 kLiftSubType = 6;

bool IsMapObject(const TargetCtrl* target) {
    return target != nullptr && target->GetKind() == kTargetKindMap;
}

// A reaction the character is in keeps it from using a map object.
bool IsInReaction(const ChrStatusRecord& status) { return status.reactionByte != 0; }

// False without character or status record.
bool HasStatusFlag(CharacterCtrl* character, ChrStatusFlag flag) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->GetStatusFlag(flag);
}

}  // namespace ChrAiMapObjectCtrlDetail

zk_int32 ClassifyMapObject(const TargetCtrl* target) {
    using namespace ChrAiMapObjectCtrlDetail;
    // This test also carries the cast to TargetMapCtrl further down, which relies on the target
    // being of the map kind.
    if (!IsMapObject(target)) return kMapObjectKindNone;
    GameEntity* entity = target->GetEntity();
    if (GetMapObjReactionComponent(entity) == nullptr) return kMapObjectKindNone;
    const MapObjReactionData* data = GetMapObjReactionData(entity);
    if (data == nullptr) return kMapObjectKindNone;
    if (data->reactionType == 0) {
        if (data->subType == kLiftSubType) return kMapObjectKindLift;
        return static_cast<const TargetMapCtrl*>(target)->HasDummyPoly191() ? kMapObjectKindApproach
                                                                             : kMapObjectKindOther;
    }
    // The table covers types 0 to 6, so type 4 gives kMapObjectKindAligned and type 6 shares the
    // kind of type 2, while a type 9 would read past its end and is answered here.
    if (data->reactionType >= sizeof(kKindByReactionType) / sizeof(kKindByReactionType[0]))
        return kMapObjectKindOther;
    return kKindByReactionType[data->reactionType];
}

ChrAiMapObjectCtrl::ChrAiMapObjectCtrl() = default;

ChrAiMapObjectCtrl::~ChrAiMapObjectCtrl() = default;

TargetCtrl* ChrAiMapObjectCtrl::GetTarget() const { return m_target.GetTarget(); }

CharacterCtrl* ChrAiMapObjectCtrl::GetCharacter() const {
    return m_ai != nullptr ? m_ai->GetCharacter() : nullptr;
}

// Null when any link of the chain from AI to character to action controller is missing, so callers
// test the result; IsBlocked and Update read that null in different ways.
ChrPositionFixCtrl* ChrAiMapObjectCtrl::GetPositionFix() const {
    CharacterCtrl* character = GetCharacter();
    CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
    return action != nullptr ? action->GetPositionFixCtrl() : nullptr;
}

void ChrAiMapObjectCtrl::Begin(zk_int32 source) {
    m_kind = kMapObjectKindNone;
    TargetCtrl* target = nullptr;
    if (m_ai != nullptr) {
        // Any other source leaves the target null, which takes the same path as a target that is
        // not a map object.
        if (source == kSourceSearchTarget) target = m_ai->GetSearchTarget();
        if (source == kSourceSubController) target = m_ai->GetSubControllerTarget();
    }
    if (!ChrAiMapObjectCtrlDetail::IsMapObject(target)) {
        // End does nothing unless a use is running or ending, so a failed Begin on an idle
        // controller raises neither kFlagEnded nor a motion request.
        End(true);
        return;
    }
    m_kind = ClassifyMapObject(target);
    if (m_kind == kMapObjectKindNone) {
        End(true);
        return;
    }
    switch (m_kind) {
        case kMapObjectKindType5:
            m_action = 17;
            break;
        case kMapObjectKindType1:
            m_action = 5;
            break;
        case kMapObjectKindType2:
            // m_ai is set at this point, because the target could only be found through it.
            m_action = m_ai->TestSubController() ? 2 : 3;
            break;
        case kMapObjectKindType3:
            m_action = 4;
            break;
        case kMapObjectKindLift:
            m_action = kWatchedAction;
            break;
        // The approach, aligned and other kinds come here: they issue no action and are driven by
        // the motion request or, for the aligned kind, by BeginAndApproach as well.
        default:
            m_action = kNoAction;
            break;
    }
    // The window opens just for the watched action, and not when an earlier search has already
    // found the surroundings blocked.
    if (m_action == kWatchedAction && (m_flags & kFlagBlocked) == 0) OpenWatchWindow();
    m_requestPending = 1;
    m_motionRequest = m_kind == kMapObjectKindApproach ? kMotionApproach : kMotionBegin;
    m_target.Set(target);
    m_flags |= kFlagUsing;
}

void ChrAiMapObjectCtrl::BeginAndApproach() {
    Begin(kSourceSearchTarget);
    // A Begin that ended instead leaves kind 0, so only a use that started walks to the object.
    if (m_kind != kMapObjectKindAligned) return;
    ChrPositionFixCtrl* fix = GetPositionFix();
    if (fix == nullptr) return;
    Matrix44 approach;
    // The cast holds because a kind other than none comes solely from a map target, which Begin
    // has just stored in m_target.
    static_cast<const TargetMapCtrl*>(m_target.GetTarget())->GetDummyPoly191Matrix(&approach);
    fix->Start(approach.row[3], approach.row[2]);
}

// Repeated calls are harmless to the state: the first one clears both running flags, and later
// ones return at once. requested survives as kFlagEndRequested, which tells a use that ran out
// from one dropped by AbortUse.
void ChrAiMapObjectCtrl::End(bool requested) {
    if ((m_flags & (kFlagUsing | kFlagEnding)) == 0) return;
    m_flags &= static_cast<zk_uint8>(~(kFlagUsing | kFlagEnding | kFlagEndRequested));
    m_flags |= kFlagEnded;
    if (requested) m_flags |= kFlagEndRequested;
    m_target.Clear();
    // An approach is undone by stopping the position fix, with no request left pending; the other
    // kinds ask for the end motion instead. The kind decides this, so it is reset only after the
    // branch.
    if (m_kind == kMapObjectKindApproach) {
        if (ChrPositionFixCtrl* fix = GetPositionFix()) fix->Stop();
        m_motionRequest = kMotionApproach;
        m_requestPending = 0;
    } else {
        m_motionRequest = kMotionEnd;
        m_requestPending = 1;
    }
    m_kind = kMapObjectKindNone;
}

void ChrAiMapObjectCtrl::OpenWatchWindow() {
    m_watchTimer = kWatchTime;
    m_flags |= kFlagWatching;
}

void ChrAiMapObjectCtrl::Update(zk_float32 dt) {
    m_target.Refresh();
    if ((m_flags & kFlagEnding) != 0) {
        // The count bridges the updates between issuing a use and the moment the character or
        // object shows it. IsBusy stays true while it runs; once IsBlocked reports the use itself,
        // the count drops to 0 and IsBlocked alone keeps the controller busy. Otherwise a count of
        // 3 goes 2, 1, 0.
        if (m_retryCount > 0) m_retryCount = IsBlocked() ? 0 : static_cast<zk_uint8>(m_retryCount - 1);
        bool left = false;
        if (m_kind == kMapObjectKindApproach) {
            const ChrPositionFixCtrl* fix = GetPositionFix();
            // A missing position fix does not end an approach, whereas for the other kinds a
            // missing status record ends the use at once.
            left = fix != nullptr && fix->GetState() == ChrPositionFixCtrl::kStateStopped;
        } else {
            CharacterCtrl* character = GetCharacter();
            const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
            left = status == nullptr || status->GetStatusFlag(ChrStatusFlag::ParryStance);
        }
        if (left) End(true);
    }
    if ((m_flags & kFlagWatching) != 0) {
        // The search comes before the timer, so an open window searches at least once even when dt
        // is longer than the whole window. Finding a block closes it early.
        ProbeWatchedArea();
        m_watchTimer -= dt;
        if (m_watchTimer < 0.0f || (m_flags & kFlagBlocked) != 0)
            m_flags &= static_cast<zk_uint8>(~kFlagWatching);
    }
}

void ChrAiMapObjectCtrl::ProbeWatchedArea() {
    CharacterCtrl* character = GetCharacter();
    if (m_ai == nullptr || character == nullptr) return;
    // Both search parameter sets are tried, and one that is absent is skipped without stopping the
    // other.
    for (zk_int32 index : {2, 3}) {
        const ChrAiSearchParam* param = m_ai->GetSearchParam(index);
        if (param == nullptr) continue;
        AiSensorSearchRequest request;
        request.kind = param->kind;
        character->GetPosition(&request.origin);
        request.radius = param->radius;
        request.limit = kWatchSearchLimit;
        request.kindFlag = 1;
        request.searcher = character;
        for (const SensorHit& hit : SearchAiSensor(request)) {
            // One hit with a negative result is enough to block; the flag outlives the window, and
            // Begin reads it before opening another.
            if (hit.TestCharacterState(character) < 0) m_flags |= kFlagBlocked;
        }
    }
}

// A use counts as busy from Begin on, then during the retry count. After that, or with no use at
// all, the answer is whether something blocks the character or the object.
bool ChrAiMapObjectCtrl::IsBusy() const {
    if ((m_flags & kFlagUsing) != 0) return true;
    if ((m_flags & kFlagEnding) != 0 && m_retryCount > 0) return true;
    return IsBlocked();
}

bool ChrAiMapObjectCtrl::IsBlocked() const {
    if (m_kind == kMapObjectKindApproach) {
        const ChrPositionFixCtrl* fix = GetPositionFix();
        // For an approach, being blocked means not having arrived: every state but kStateReached
        // counts, as does a missing position fix. The checks below work the other way round, and a
        // missing record does not block there.
        return fix == nullptr || fix->GetState() != ChrPositionFixCtrl::kStateReached;
    }
    CharacterCtrl* character = GetCharacter();
    if (character != nullptr) {
        if (const ChrStatusRecord* status = character->GetStatusRecord()) {
            if (status->holdByte != 0 || ChrAiMapObjectCtrlDetail::IsInReaction(*status)) return true;
        }
        if (const ChrMotionStateRecord* motion = character->GetMotionStateRecord()) {
            // Both end slots are included, and one active ladder node is enough.
            for (zk_int32 slot = kFirstLadderSlot; slot <= kLastLadderSlot; ++slot) {
                if (ChrMotionStateRecord::IsActive(motion->GetNodeState(slot))) return true;
            }
        }
    }
    const TargetCtrl* target = m_target.GetTarget();
    const MapObjReactionComponent* reaction =
        target != nullptr ? GetMapObjReactionComponent(target->GetEntity()) : nullptr;
    // Without a target or reaction component the object does not block; otherwise it does for as
    // long as it refuses to accept.
    return reaction != nullptr && !reaction->Accepts();
}

bool ChrAiMapObjectCtrl::TargetIsOtherCharacter() const {
    const TargetCtrl* target = m_ai != nullptr ? m_ai->GetSearchTarget() : nullptr;
    if (target == nullptr || target->GetKind() != kTargetKindCharacter) return false;
    const GameEntity* own = m_ai->GetCharacter();
    return target->GetEntity() != own;
}

// This looks at the AI's search target and its own reaction data, not at m_target, so it can be
// asked before any use has begun. Sub type alone is not enough: firstWord must be non-zero too.
bool ChrAiMapObjectCtrl::TargetStandsOnLift() const {
    const TargetCtrl* target = m_ai != nullptr ? m_ai->GetSearchTarget() : nullptr;
    if (target == nullptr) return false;
    const MapObjReactionData* data = GetMapObjReactionData(target->GetEntity());
    return data != nullptr && data->subType == ChrAiMapObjectCtrlDetail::kLiftSubType && data->firstWord != 0;
}

// Radius and limit stay at the request's defaults, unlike in ProbeWatchedArea, and without a
// character the origin does too.
bool ChrAiMapObjectCtrl::IsAreaClear(zk_int32 kind) const {
    AiSensorSearchRequest request;
    request.kind = kind;
    if (CharacterCtrl* character = GetCharacter()) {
        character->GetPosition(&request.origin);
        request.searcher = character;
    }
    const std::vector<SensorHit> hits = SearchAiSensor(request);
    // Just the first hit decides: the area is clear when nothing is found or when that hit is not
    // accepting, whatever later hits say.
    return hits.empty() || !hits.front().IsAccepting();
}

bool ChrAiMapObjectCtrl::IsStatusFlag105Set() const {
    return ChrAiMapObjectCtrlDetail::HasStatusFlag(GetCharacter(), ChrStatusFlag::LadderAboveTaken);
}

bool ChrAiMapObjectCtrl::IsStatusFlag106Set() const {
    return ChrAiMapObjectCtrlDetail::HasStatusFlag(GetCharacter(), ChrStatusFlag::LadderBelowTaken);
}

// m_mode holds a single value, so this test and SecondKindTest are never true together.
bool ChrAiMapObjectCtrl::FirstKindTest() const {
    return IsStatusFlag105Set() && m_mode == 0;
}

bool ChrAiMapObjectCtrl::SecondKindTest() const {
    return IsStatusFlag106Set() && m_mode == 1;
}

// Flags and kind stay as they are, so a running use goes on; IsBlocked then skips the object's own
// check and GetObjectEntity gives 0.
void ChrAiMapObjectCtrl::ClearTarget() { m_target.Clear(); }

// Must run after the frame's readers, since it consumes kFlagUsing and kFlagEnded. A use that End
// has already closed has no kFlagUsing left and does not enter the ending phase. When a new Begin
// came while the last use was still ending, kFlagEndRequested is kept, but mode and retry count
// start afresh.
void ChrAiMapObjectCtrl::FinishFrame() {
    if ((m_flags & kFlagUsing) != 0) {
        if ((m_flags & kFlagEnding) == 0) {
            m_flags |= kFlagEnding;
            m_flags &= static_cast<zk_uint8>(~kFlagEndRequested);
        }
        m_flags &= static_cast<zk_uint8>(~kFlagUsing);
        m_mode = kIssuedMode;
        m_retryCount = kIssuedRetryCount;
    }
    m_flags &= static_cast<zk_uint8>(~kFlagEnded);
}

zk_int32 ChrAiMapObjectCtrl::GetObjectEntity() const {
    const TargetCtrl* target = m_target.GetTarget();
    GameEntity* entity = target != nullptr ? target->GetEntity() : nullptr;
    return entity != nullptr ? static_cast<zk_int32>(GameEntityHandle::FromEntity(entity).GetWord()) : 0;
}

void ChrAiMapObjectCtrl::AbortUse() {
    // Passing false leaves kFlagEndRequested clear, which marks the use as aborted.
    if ((m_flags & (kFlagUsing | kFlagEnding)) != 0) End(false);
}

// Either ladder status flag or one active ladder node suffices; the node check covers the same
// slots as IsBlocked and still works without a status record.
bool ChrAiMapObjectCtrl::IsAllRoundState() const {
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && (status->GetStatusFlag(ChrStatusFlag::OnLadder) || status->GetStatusFlag(ChrStatusFlag::LadderAttached))) return true;
    if (const ChrMotionStateRecord* motion = character->GetMotionStateRecord()) {
        for (zk_int32 slot = kFirstLadderSlot; slot <= kLastLadderSlot; ++slot)
            if (ChrMotionStateRecord::IsActive(motion->GetNodeState(slot))) return true;
    }
    return false;
}
