/*
 * Runs the lock-on of a locally controlled player once per frame. Update picks the tuning values,
 * turns button presses and a dying target into release or engage requests, rebuilds the record
 * list from nearby targets, grades each record in a task, chooses the best and lets the camera
 * stick move the lock. The steps depend on that order, because each reads what the one before
 * wrote into the records. kFlagLocked on a record carries the choice into the next frame, while
 * m_hasTarget says whether that choice counts as a lock. A changed selection is sent to the
 * network at the end.
 */
#include "Title/Source/Game/Character/Operator/PlayerLockTargetCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/AppVectorUtil.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace PlayerLockTargetCtrlDetail {

// Offsets in the target's ChrParam or EnemyParam row.
constexpr zk_uint32 kRowLockTargetId = 188;
constexpr zk_uint32 kRowExclusionRadius = 196;
constexpr zk_uint32 kRowExclusionHeight = 200;
constexpr zk_uint32 kRowOcclusionTime = 864;

// Indexed by tier. The distance part of a score spans 0 to 1000, so steps of 1000 let the tier
// outweigh distance: tier 1 at distance 40 scores 3960, tier 2 at distance 5 scores 2995.
constexpr zk_float32 kTierBonus[4] = {0.0f, 3000.0f, 2000.0f, 1000.0f};

using Item = TMtTaskItem1<PlayerLockTargetCtrl, UPDATE_TARGET_DATA_TASK_INFO>;

zk_float32 RowFloat(const void* row, zk_uint32 offset) {
    zk_float32 value;
    // Copying the bytes avoids an aliased or misaligned float read. The row must not be null;
    // callers test it first.
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

using ZKVectorHelpers::Dot3;

Vector4 Sub3(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

// Unit length; a zero-length vector stays zero.
Vector4 Normalise3(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot3(v, v));
    if (length <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

// Quaternions as (x, y, z, w).
Vector4 Multiply(const Vector4& a, const Vector4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector4 Conjugate(const Vector4& q) { return {-q.x, -q.y, -q.z, q.w}; }

Vector4 Rotate(const Vector4& q, const Vector4& v) {
    const Vector4 p{v.x, v.y, v.z, 0.0f};
    // The conjugate stands in for the inverse, which holds only for a unit quaternion.
    const Vector4 r = Multiply(Multiply(q, p), Conjugate(q));
    return {r.x, r.y, r.z, 0.0f};
}

// The shortest-arc rotation from unit a onto unit b: the identity when they (nearly) agree, a
// half turn about an axis perpendicular to a when they (nearly) oppose.
Vector4 ShortestArc(const Vector4& a, const Vector4& b) {
    const zk_float32 d = Dot3(a, b);
    if (d > 0.99999f) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (d < -0.99999f) {
        // Near d = -1 the general formula would divide by almost zero. Either axis is
        // perpendicular to a; the choice avoids the one that shrinks to nothing when a lies close
        // to the x axis.
        Vector4 axis = std::fabs(a.x) < 0.9f ? Vector4{0.0f, a.z, -a.y, 0.0f} : Vector4{-a.z, 0.0f, a.x, 0.0f};
        axis = Normalise3(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector4 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    // s is twice the cosine of half the angle, so c / s has the length of the half-angle's sine
    // and s / 2 is its cosine. For perpendicular vectors d = 0, s = 1.414 and w = 0.707, a turn of
    // 90 degrees.
    const zk_float32 s = std::sqrt((1.0f + d) * 2.0f);
    return {c.x / s, c.y / s, c.z / s, s * 0.5f};
}

// 2 acos(w) of each part, negated when the part's axis component is positive.
zk_float32 PartAngle(zk_float32 axisComponent, zk_float32 acosW) {
    // A turn of 90 degrees about +y has w = 0.707, whose acos is 45 degrees, so the result is -90
    // degrees, in radians.
    const zk_float32 angle = 2.0f * acosW;
    return axisComponent > 0.0f ? -angle : angle;
}

// Treats v as a row vector, so the translation sits in row 3 and takes effect only when v.w is not
// zero.
Vector4 RowTransform(const Vector4& v, const Matrix44& m) {
    return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x + v.w * m.row[3].x,
            v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y + v.w * m.row[3].y,
            v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z + v.w * m.row[3].z,
            v.x * m.row[0].w + v.y * m.row[1].w + v.z * m.row[2].w + v.w * m.row[3].w};
}

// The team value of a character's attribute record, through the remap column its flags name.
zk_int32 TeamOf(const CharacterCtrl* character) {
    const ChrAttributeRecord* attributes = character->GetAttributeRecord();
    return attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0;
}

zk_int32 Counter(const CharacterCtrl* character, zk_int32 n) {
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status != nullptr ? status->requestCounters[n] : 0;
}

// Gives null when any link is absent: the game, the character manager, the character or its main
// row. Callers then use a factor of 1. The id is a single unsigned byte in the main row.
const void* LockTargetRow(const CharacterCtrl* character) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* main = character != nullptr ? character->GetMainRow() : nullptr;
    if (characters == nullptr || main == nullptr) return nullptr;
    return characters->GetLockTargetParam(static_cast<const zk_uint8*>(main)[kRowLockTargetId]);
}

CharacterCtrl* CharacterOfTarget(const TargetCtrl* target) {
    return target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
}

}  // namespace PlayerLockTargetCtrlDetail

PlayerLockTargetCtrl::PlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator) : CharacterLockTargetCtrl(allocator) {
    (void)m_unreadCount;
    (void)m_unreadReal;
}

void PlayerLockTargetCtrl::Update(const GameFrameRecord& frame) {
    GameWorld* game = GetGameWorld();
    if (m_owner == nullptr || game == nullptr || game->GetTargetManager() == nullptr) return;
    Vector4 position;
    m_owner->GetPosition(&position);
    // Kept only for the comparison at the end and not dereferenced, because the record it points
    // to may be released during this update.
    LockTargetEntry* const previous = m_selected;

    ChooseLockOnParams();

    // The toggle press: release a held lock, else ask for one.
    ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    if (manipulator != nullptr && manipulator->GetRequestBits() != nullptr &&
        manipulator->TestBit2(kInputBitLockToggle)) {
        if (GetLockedEntry() != nullptr)
            m_releaseRequest = 1;
        else
            m_engageRequest = 1;
    }
    // The locked target dies.
    const CameraManager* camera = game->GetCameraManager();
    // With lockOnOption set, a dying target does not end the lock. GatherAndMerge drops its record
    // instead, m_hasTarget stays 1, and SelectTarget passes the lock to the best remaining record.
    if (camera == nullptr || !camera->GetSettings().lockOnOption) {
        const CharacterCtrl* locked = PlayerLockTargetCtrlDetail::CharacterOfTarget(GetLockedTarget());
        if (locked != nullptr && PlayerLockTargetCtrlDetail::Counter(locked, kCounterDying) != 0)
            m_releaseRequest = 1;
    }
    // Release is handled before engage, so if both requests are set in one frame the lock ends up
    // engaged.
    if (m_releaseRequest != 0) {
        m_hasTarget = 0;
        m_releaseRequest = 0;
        m_selected = nullptr;
    }
    if (m_engageRequest != 0) {
        // Set before any target is known; SelectTarget puts it back to 0 in this same frame when
        // no record is eligible.
        m_hasTarget = 1;
        m_engageRequest = 0;
    }

    GatherAndMerge(position);
    RunTargetDataTasks(frame.frameTime);
    SelectTarget();
    UpdateStickSwitch(frame.frameTime);
    CharacterLockTargetCtrl::Update(frame);

    // A release is reported too: the selection is then null, and so is the character passed on.
    if (m_selected != previous) {
        if (ChrNetworkDataCtrl* network = m_owner->GetManipulatorOwner()) {
            const TargetCtrl* target = m_selected != nullptr ? ResolveTarget(m_selected->target) : nullptr;
            network->SendLockTarget(PlayerLockTargetCtrlDetail::CharacterOfTarget(target));
        }
    }
}

// Picks one parameter row and copies its leading floats into the tuning values. An override id
// from the target record is remembered in the member, so it holds in later frames until another
// request replaces it. A negative id, or one without a row, falls back to the owner's own three
// rows.
void PlayerLockTargetCtrl::ChooseLockOnParams() {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    const ChrTargetRecord* request = m_owner->GetTargetRecord();
    if (request != nullptr && (request->requestFlags & ChrTargetRecord::kRequestLockOnParam) != 0)
        m_lockOnParamOverrideId = request->lockOnParamOverrideId;
    const void* row = m_lockOnParamOverrideId >= 0 ? characters->GetLockOnParam(m_lockOnParamOverrideId) : nullptr;
    if (row == nullptr) {
        const ChrAttributeRecord* attributes = m_owner->GetAttributeRecord();
        if (attributes == nullptr) return;
        const ChrStatusRecord* status = m_owner->GetStatusRecord();
        const bool torch = status != nullptr && status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive);
        bool lit = true;
        GameEntity* ground = m_owner->GetProxyMapEntity();
        // Darkness counts only when a brightness component is found for the ground and reports
        // unlit; without a ground entity or a manager the place is taken as lit.
        const bool unlit = ground != nullptr && m_brightManager != nullptr &&
                           m_brightManager->FindBrightnessComponent(ground, &lit) && !lit;
        zk_int32 index = 1;
        // Row 0 is for the dark, 1 for the normal case and 2 for a torch. In the dark a torch
        // selects row 2 only if lockOnTorchOnUnlit is set; otherwise row 0 stays in force.
        if (unlit)
            index = attributes->lockOnTorchOnUnlit != 0 && torch ? 2 : 0;
        else if (torch)
            index = 2;
        row = characters->GetLockOnParam(attributes->lockOnParamIds[index]);
    }
    // Without a row the previous tuning values stay in use.
    if (row == nullptr) return;
    zk_float32 values[kLockOnParamCount];
    std::memcpy(values, row, sizeof(values));
    SetLockOnParams(values);
}

// Collects the targets that may be locked and merges them into the record list. A record survives
// only if it is locked and its target was gathered again; the other gathered targets get a newly
// acquired record.
void PlayerLockTargetCtrl::GatherAndMerge(const Vector4& position) {
    namespace D = PlayerLockTargetCtrlDetail;
    GameWorld* game = GetGameWorld();
    TargetManager* targets = game->GetTargetManager();
    const zk_int32 team = D::TeamOf(m_owner);

    // The set orders targets by address, which the merge below relies on, and drops duplicates.
    std::set<TargetCtrl*> gathered;
    for (auto slot = targets->LowerBound(kTargetKindCharacter), last = targets->UpperBound(kTargetKindCharacter); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        CharacterCtrl* character = D::CharacterOfTarget(target);
        if (character == nullptr || character == m_owner) continue;
        if (!ChrAttributeTable::IsKindAorC(team, D::TeamOf(character))) continue;
        if (D::Counter(character, kCounterDying) != 0 || D::Counter(character, kCounterLockOnBlocked) != 0) continue;
        if ((character->flagBlock.flagWord & 0x1u) != 0) continue;
        const void* row = character->GetMainRow();
        Vector4 at;
        target->GetPosition(&at);
        const Vector4 d = D::Sub3(at, position);
        if (row != nullptr) {
            const double radius = D::RowFloat(row, D::kRowExclusionRadius);
            const zk_float32 radiusSquared = static_cast<zk_float32>(radius * radius);
            // Skips a target when the player is inside the cylinder around it. With radius 3 and
            // height 2, an offset of (2, 1, 1) is skipped, since 5 < 9 and 1 < 2; the same offset
            // with y = 3 is kept. A radius of 0 excludes nobody.
            if (radiusSquared > d.x * d.x + d.z * d.z &&
                D::RowFloat(row, D::kRowExclusionHeight) > std::fabs(d.y))
                continue;
        }
        const void* lockTarget = D::LockTargetRow(character);
        const zk_float32 radius = m_lockOnParams[0] * (lockTarget != nullptr ? D::RowFloat(lockTarget, 0) : 1.0f);
        Vector4 lockOn;
        target->GetTargetPoint(&lockOn);
        const Vector4 l = D::Sub3(lockOn, position);
        // Compares squares to spare a root. This range is measured in three dimensions to the
        // target point, unlike the cylinder test, which uses the target's position.
        if (radius * radius > D::Dot3(l, l)) gathered.insert(target);
    }

    // One walk over the list and the set, both in ascending target order.
    LockTargetEntry* record = m_head;
    // The list is emptied and rebuilt during the walk, so each next pointer has to be read before
    // its record is appended or released. Say addresses rise from A to C, the records are A and C,
    // both unlocked, and B and C are gathered: A is released, B gets a record, C's old record is
    // released and C gets a new one.
    m_head = nullptr;
    m_tail = nullptr;
    auto element = gathered.begin();
    while (record != nullptr || element != gathered.end()) {
        TargetCtrl* recordTarget = record != nullptr ? ResolveTarget(record->target) : nullptr;
        // The record's target was not gathered, or its handle no longer resolves. The element
        // stays put, as it has not been matched yet.
        if (record != nullptr && (element == gathered.end() || recordTarget == nullptr || recordTarget < *element)) {
            LockTargetEntry* next = record->next;
            ReleaseEntry(record);
            record = next;
            continue;
        }
        if (record != nullptr && recordTarget == *element) {
            LockTargetEntry* next = record->next;
            if ((record->flags & LockTargetEntry::kFlagLocked) != 0) {
                record->flags |= LockTargetEntry::kFlagKept;
                AppendEntry(record);
                ++element;
            } else {
                // The element is deliberately not advanced, so a later pass of the loop acquires a
                // fresh record for the same target.
                ReleaseEntry(record);
            }
            record = next;
            continue;
        }
        LockTargetEntry* fresh = AcquireEntry();
        // When no record can be had the target is skipped, but the element still advances, or the
        // loop would not end.
        if (fresh != nullptr) {
            fresh->target = targets->MakeHandle(GetEntityTargetCtrl((*element)->GetEntity()));
            fresh->flags |= LockTargetEntry::kFlagKept;
            fresh->SetMeasure(LockTargetEntry::kMeasureRealA, 0.0f);
            fresh->SetMeasure(LockTargetEntry::kMeasureRealB, 0.0f);
            AppendEntry(fresh);
        }
        ++element;
    }
    // A selected record that went back to the free list is no longer selected.
    bool selectedKept = false;
    for (LockTargetEntry* entry = m_head; entry != nullptr; entry = entry->next) selectedKept |= entry == m_selected;
    if (!selectedKept) m_selected = nullptr;
}

// Grades the records through UpdateTargetData, one task item each, then times how long the locked
// target has been hidden. An item writes only to the record it was given, which is what lets the
// items run side by side.
void PlayerLockTargetCtrl::RunTargetDataTasks(zk_float32 frameTime) {
    namespace D = PlayerLockTargetCtrlDetail;
    m_gradedCount = 0;
    m_ranOnPool = false;
    if (m_owner == nullptr) return;
    GameWorld* game = GetGameWorld();
    const CameraManager* camera = game != nullptr ? game->GetCameraManager() : nullptr;

    MtTaskList list;
    // The temporary heap (14) holds the items only for this call.
    if (!list.Init(GetTempHeapAllocator(), kTaskBufferSize)) return;
    UPDATE_TARGET_DATA_TASK_INFO info{};
    m_owner->GetForward(&info.playerForward);
    m_owner->GetPosition(&info.playerPosition);
    info.cameraForward = CameraForwardOf(camera != nullptr ? camera->GetView(-1) : nullptr);
    const Matrix44* cameraMatrix = camera != nullptr ? game->GetCurrentCameraMatrix() : nullptr;
    info.cameraPosition = cameraMatrix != nullptr ? cameraMatrix->row[3] : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    // The two window values are percentages, so 50 becomes 0.5.
    info.verticalWindow = m_lockOnParams[3] * 0.01f;
    info.horizontalWindow = m_lockOnParams[4] * 0.01f;
    info.verticalLimit = m_lockOnParams[5];
    info.horizontalLimit = m_lockOnParams[6];
    for (LockTargetEntry* record = m_head; record != nullptr; record = record->next) {
        info.record = record;
        D::Item* item = list.NewItem<D::Item>(this, &PlayerLockTargetCtrl::UpdateTargetData, info);
        if (item == nullptr) break;
        // An item the list did not take is destroyed by hand. This record and those after it go
        // ungraded this frame and keep their earlier flags and measures.
        if (!list.Append(item, 0)) {
            item->~TMtTaskItem1();
            break;
        }
        ++m_gradedCount;
    }
    if (!list.IsEmpty()) {
        // The items resolve handles and read targets without a lock: the table must not change
        // while they run.
        TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
        if (targets != nullptr) targets->SetReadersActive(true);
        // Few records are graded sooner here than the workers could start on them.
        MtTaskWorkerPool* pool = m_gradedCount >= m_poolGradingFrom ? GameWorld::GetTaskWorkerPool() : nullptr;
        // Without a pool, or when the pool does not take the list, the same items run on this
        // thread, so the grading happens either way.
        m_ranOnPool = pool != nullptr && pool->Execute(&list, nullptr, 0x7FFFFFFF, true);
        if (!m_ranOnPool) MtTaskWorkerPool::ExecuteOnCallingThread(&list, nullptr);
        if (targets != nullptr) targets->SetReadersActive(false);
    }

    LockTargetEntry* selected = m_head;
    while (selected != nullptr && (selected->flags & LockTargetEntry::kFlagLocked) == 0) selected = selected->next;
    // The timer restarts whenever the locked record is in view or no record is locked, so only an
    // unbroken stretch of hiding counts.
    if (selected == nullptr || (selected->flags & LockTargetEntry::kFlagExcluded) == 0) {
        m_occlusionTimer = 0.0f;
    } else if (const CharacterCtrl* character = D::CharacterOfTarget(ResolveTarget(selected->target))) {
        m_occlusionTimer += frameTime;
        const void* row = character->GetMainRow();
        const zk_float32 occlusionTime = row != nullptr ? D::RowFloat(row, D::kRowOcclusionTime) : -1.0f;
        // Losing the flag makes the record compete like the rest in SelectTarget, where being
        // excluded rules it out. With a time of 2, the lock goes after 2 of accumulated frame
        // time. A negative time, also used when there is no row, keeps the lock however long the
        // target is hidden.
        if (occlusionTime >= 0.0f && m_occlusionTimer >= occlusionTime)
            selected->flags &= static_cast<zk_uint8>(~LockTargetEntry::kFlagLocked);
    }
    list.Release();
}

// Measures one target against the player and the camera, then decides whether it is a candidate,
// which screen tier it has and whether something blocks the view. It may run on a worker thread,
// so it must write to nothing but its own record.
void PlayerLockTargetCtrl::UpdateTargetData(MtTaskContext* context, UPDATE_TARGET_DATA_TASK_INFO* info) {
    namespace D = PlayerLockTargetCtrlDetail;
    (void)context;
    LockTargetEntry* record = info->record;
    const TargetCtrl* target = ResolveTarget(record->target);
    if (target == nullptr) return;
    Vector4 t;
    target->GetTargetPoint(&t);
    const Vector4 toTarget = D::Sub3(t, info->playerPosition);
    // Horizontal distance only: height does not count towards the range limits, whereas
    // cameraDistance below is the full length.
    const zk_float32 distance = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
    const zk_float32 forwardCosine = D::Dot3(info->playerForward, D::Normalise3(toTarget));
    const Vector4 fromCamera = D::Sub3(t, info->cameraPosition);
    const zk_float32 cameraDistance = std::sqrt(D::Dot3(fromCamera, fromCamera));
    const Vector4 viewDirection = D::Normalise3(fromCamera);
    const zk_float32 cameraCosine = D::Dot3(info->cameraForward, viewDirection);

    // The turn from the view axis onto the target, split into turns about y, then z, then x.
    const Vector4 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 q = D::ShortestArc(D::Normalise3(info->cameraForward), viewDirection);
    const Vector4 turnedX = D::Rotate(q, xAxis);
    const Vector4 yPart = D::ShortestArc(xAxis, D::Normalise3(Vector4{turnedX.x, 0.0f, turnedX.z, 0.0f}));
    // Taking out the y turn leaves the turned x axis in the xy plane, so the arc from the x axis
    // onto it is a pure z turn. Taking that out as well leaves a turn about x alone.
    const Vector4 rest = D::Multiply(D::Conjugate(yPart), q);
    const Vector4 zPart = D::ShortestArc(xAxis, D::Normalise3(D::Rotate(rest, xAxis)));
    const Vector4 xPart = D::Multiply(D::Conjugate(zPart), rest);
    // Rounding can push w just past 1, where acos has no result, hence the clamps.
    const Vector4 acosW = AcosVec4(Vector4{std::clamp(xPart.w, -1.0f, 1.0f), std::clamp(yPart.w, -1.0f, 1.0f),
                                           std::clamp(zPart.w, -1.0f, 1.0f), 1.0f});
    const zk_float32 verticalAngle = D::PartAngle(xPart.x, acosW.x);
    const zk_float32 horizontalAngle = D::PartAngle(yPart.y, acosW.y);

    const CharacterCtrl* character = D::CharacterOfTarget(target);
    const void* lockTarget = character != nullptr ? D::LockTargetRow(character) : nullptr;
    const zk_float32 rangeFactor = lockTarget != nullptr ? D::RowFloat(lockTarget, 4) : 1.0f;

    bool candidate;
    if (info->verticalLimit > std::fabs(verticalAngle) && info->horizontalLimit > std::fabs(horizontalAngle) &&
        m_lockOnParams[2] * rangeFactor >= distance) {
        GameWorld* game = GetGameWorld();
        const CameraManager* camera = game != nullptr ? game->GetCameraManager() : nullptr;
        zk_int32 tier = 0;
        // The tests are nested: on screen gives tier 3, also inside the vertical window tier 2,
        // inside both windows tier 1. Tier 0 remains for a target within the angle limits but off
        // screen, or when there is no camera.
        if (camera != nullptr && camera->IsPointOnScreen(t, 1.0f, 1.0f, 1.0f, 1.0f)) {
            tier = 3;
            if (camera->IsPointOnScreen(t, 1.0f, info->verticalWindow, 1.0f, 1.0f)) {
                tier = 2;
                if (camera->IsPointOnScreen(t, info->horizontalWindow, info->verticalWindow, 1.0f, 1.0f)) tier = 1;
            }
        }
        record->scoreWord = tier;
        candidate = true;
    } else {
        // Outside the limits a target still counts if it is closer than the short range and its
        // record holds tier 0. scoreWord is left alone here, so a locked record that earned tier 1
        // to 3 keeps it and does not qualify this way.
        candidate = record->scoreWord == 0 && m_lockOnParams[7] > distance;
    }
    record->position = t;
    record->SetMeasure(LockTargetEntry::kMeasureDistance, distance);
    record->SetMeasure(LockTargetEntry::kMeasureForwardCosine, forwardCosine);
    record->SetMeasure(LockTargetEntry::kMeasureCameraDistance, cameraDistance);
    record->SetMeasure(LockTargetEntry::kMeasureCameraCosine, cameraCosine);
    record->SetMeasure(LockTargetEntry::kMeasureVerticalAngle, verticalAngle);
    record->SetMeasure(LockTargetEntry::kMeasureHorizontalAngle, horizontalAngle);

    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    // The ray runs from the camera, not the player, to the target point. It is cast only for
    // candidates; for other records kFlagExcluded keeps its previous value.
    if (candidate && world != nullptr) {
        PXRayCastInput input;
        input.Init(info->cameraPosition, fromCamera, kOcclusionFilter);
        PXRayCastOutput output;
        world->CastRay(input, output);
        if (output.hit)
            record->flags |= LockTargetEntry::kFlagExcluded;
        else
            record->flags &= static_cast<zk_uint8>(~LockTargetEntry::kFlagExcluded);
    }
    if (candidate)
        record->flags |= LockTargetEntry::kFlagCandidate;
    else
        record->flags &= static_cast<zk_uint8>(~LockTargetEntry::kFlagCandidate);
}

// Scores the records and moves kFlagLocked to the best one. It does so without a lock as well: the
// flag then marks the favourite, which survives the next GatherAndMerge and is the one held if the
// player engages.
void PlayerLockTargetCtrl::SelectTarget() {
    namespace D = PlayerLockTargetCtrlDetail;
    LockTargetEntry* best = nullptr;
    zk_float32 bestScore = -3.4028235e38f;
    const bool locked = m_hasTarget != 0;
    for (LockTargetEntry* record = m_head; record != nullptr; record = record->next) {
        const bool held = (record->flags & LockTargetEntry::kFlagLocked) != 0 && locked;
        const bool candidate = (record->flags & LockTargetEntry::kFlagCandidate) != 0;
        zk_float32 score = 0.0f;
        if (held) {
            score = kLockedScore;
        } else if (candidate) {
            const zk_float32 distance =
                std::clamp(record->GetMeasure(LockTargetEntry::kMeasureDistance), 0.0f, 1000.0f);
            const zk_int32 tier = record->scoreWord >= 0 && record->scoreWord <= 3 ? record->scoreWord : 0;
            score = static_cast<zk_float32>(1000.0f - distance) + D::kTierBonus[tier];
        }
        record->score = score;
        // A held record needs neither candidacy nor a clear view; hiding ends the lock through the
        // timer in RunTargetDataTasks instead.
        const bool eligible = held || (candidate && (record->flags & LockTargetEntry::kFlagExcluded) == 0);
        if (eligible && score > bestScore) {
            best = record;
            bestScore = score;
        }
        // Cleared on every record before the best is marked, so at most one leaves with
        // kFlagLocked.
        record->flags &= static_cast<zk_uint8>(~(LockTargetEntry::kFlagLocked | LockTargetEntry::kFlagKept));
    }
    if (best != nullptr) best->flags |= LockTargetEntry::kFlagLocked;
    if (!locked) return;
    m_selected = best;
    if (best == nullptr) m_hasTarget = 0;
}

// Lets the camera stick move an existing lock. Between lengths 0.5 and 0.75 the cool-down runs on
// but no switch happens, so a stick trembling around one threshold does not trigger repeated
// switches.
void PlayerLockTargetCtrl::UpdateStickSwitch(zk_float32 frameTime) {
    if (m_hasTarget == 0) {
        m_switchCoolDown = 0.0f;
        return;
    }
    ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    const ChrCameraStick stick = manipulator != nullptr ? manipulator->GetCameraStick(0) : ChrCameraStick{};
    const double length =
        std::sqrt(static_cast<double>(stick.x) * stick.x + static_cast<double>(stick.y) * stick.y);
    // Letting the stick return ends the cool-down at once, so a second flick switches immediately
    // while a stick held over must wait it out.
    if (length < 0.5) {
        m_switchCoolDown = 0.0f;
    } else {
        m_switchCoolDown -= frameTime;
        if (m_switchCoolDown < 0.0f) m_switchCoolDown = 0.0f;
    }
    // A length above 0.75 also keeps the divisions below away from zero.
    if (m_switchCoolDown <= 0.0f && length > 0.75)
        SwitchTargetByDirection(frameTime, static_cast<zk_float32>(stick.x / length),
                                static_cast<zk_float32>(stick.y / length));
}

// Projects the records onto the screen and moves the lock to one lying in the stick's direction
// from the current target. dirX and dirY must form a unit vector. Without a locked record, an
// active view or a projectable current target, the lock stays where it is.
void PlayerLockTargetCtrl::SwitchTargetByDirection(zk_float32 frameTime, zk_float32 dirX, zk_float32 dirY) {
    namespace D = PlayerLockTargetCtrlDetail;
    (void)frameTime;
    LockTargetEntry* current = m_head;
    while (current != nullptr && (current->flags & LockTargetEntry::kFlagLocked) == 0) current = current->next;
    if (current == nullptr) return;
    GameWorld* game = GetGameWorld();
    const CameraManager* camera = game != nullptr ? game->GetCameraManager() : nullptr;
    const ViewParam* active = camera != nullptr && camera->GetOperator(camera->GetActiveSlot()) != nullptr
                                  ? camera->GetView(-1)
                                  : nullptr;
    if (active == nullptr) return;
    const ViewParam& view = *active;
    zk_float32 aspect = view.aspect;
    if (aspect == 0.0f)
        aspect = view.height != 0 ? static_cast<zk_float32>(view.width) / static_cast<zk_float32>(view.height) : 1.0f;
    // The vertical scale of the projection: a field of view of 90 degrees gives 1, a narrower one
    // more. Dividing by the aspect for x keeps both axes in proportion.
    const zk_float32 cot = 1.0f / std::tan(view.fieldOfView * 0.5f);
    const zk_float32 nearPlane = view.nearDistance;
    const zk_float32 farPlane = view.farDistance;
    Matrix44 projection{};
    projection.row[0] = {cot / aspect, 0.0f, 0.0f, 0.0f};
    projection.row[1] = {0.0f, cot, 0.0f, 0.0f};
    projection.row[2] = {0.0f, 0.0f, farPlane / (farPlane - nearPlane), 1.0f};
    projection.row[3] = {0.0f, 0.0f, -nearPlane * farPlane / (farPlane - nearPlane), 0.0f};
    const Matrix44 viewMatrix = view.GetViewMatrix();

    // The record's projected point; false behind the near plane.
    auto project = [&](const LockTargetEntry* record, zk_float32* x, zk_float32* y) {
        Vector4 p = record->position;
        p.w = 1.0f;
        const Vector4 inView = D::RowTransform(p, viewMatrix);
        // The projection puts the view depth into clip.w, so this test keeps points behind the
        // camera out of the divisions below.
        if (inView.z < nearPlane) return false;
        const Vector4 clip = D::RowTransform(inView, projection);
        *x = clip.x / clip.w;
        *y = clip.y / clip.w;
        return true;
    };
    zk_float32 cx;
    zk_float32 cy;
    if (!project(current, &cx, &cy)) return;
    auto eligible = [](const LockTargetEntry* record) {
        return (record->flags & LockTargetEntry::kFlagCandidate) != 0 &&
               (record->flags & (LockTargetEntry::kFlagLocked | LockTargetEntry::kFlagExcluded)) == 0;
    };
    const zk_float32 coneCosine = ZKKR::FastCos(m_switchConeHalfAngle);
    LockTargetEntry* found = nullptr;
    zk_float32 best = 0.0f;
    for (LockTargetEntry* record = m_head; record != nullptr; record = record->next) {
        zk_float32 x;
        zk_float32 y;
        if (!eligible(record) || !project(record, &x, &y)) continue;
        const zk_float32 dx = x - cx;
        const zk_float32 dy = y - cy;
        const zk_float32 s = dx * dx + dy * dy;
        // A point on top of the current one has no direction and would divide by nearly zero.
        if (static_cast<double>(s) <= 1e-7) continue;
        // Dividing by the squared distance gives the cosine to the stick direction over the screen
        // distance, so nearer records win. With the stick at (1, 0), an offset of (0.2, 0) gives 5
        // and (0.4, 0) gives 2.5.
        const zk_float32 value = (dirY * dy) / s + (dirX * dx) / s;
        if (value > coneCosine && value > best) {
            best = value;
            found = record;
        }
    }
    // With no match in the stick's direction, the record with the largest horizontal offset is
    // taken, on either side of the current one.
    if (found == nullptr) {
        best = 0.0f;
        for (LockTargetEntry* record = m_head; record != nullptr; record = record->next) {
            zk_float32 x;
            zk_float32 y;
            if (!eligible(record) || !project(record, &x, &y)) continue;
            const zk_float32 dx = x - cx;
            const zk_float32 dy = y - cy;
            if (static_cast<double>(dx * dx + dy * dy) <= 1e-7) continue;
            if (std::fabs(dx) > best) {
                best = std::fabs(dx);
                found = record;
            }
        }
    }
    if (found == nullptr) return;
    // The flag has to move along with m_selected, since the next GatherAndMerge and SelectTarget
    // go by the flag. Update notices the changed m_selected and sends it.
    current->flags &= static_cast<zk_uint8>(~LockTargetEntry::kFlagLocked);
    found->flags |= LockTargetEntry::kFlagLocked;
    m_switchCoolDown = kSwitchCoolDown;
    m_selected = found;
}
