/*
 * Groups AI members that share a target entity into records and gives each member a role from 0 to
 * 3 by its place in a queue. AddMember joins or opens a record, RemoveMember closes a record with
 * its last member, and Update hands out roles again when the target has moved far enough or a
 * period has run out. A member hangs in two intrusive lists, all members and one bucket, and
 * points back through owner, so the three must change together. The active list threads the fixed
 * record array and is rebuilt after a record opens or closes.
 */
#include "Title/Source/Game/Ai/AiCoordination.h"

#include <algorithm>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace AiCoordinationDetail {
// Status flags that put the target on alert: the coordination then sends one member in.
constexpr ChrStatusFlag kAlertFlags[2] = {ChrStatusFlag::OnLadder, ChrStatusFlag::LadderAttached};
// The "LogicComParam" byte that lets a member be the one sent in.
constexpr zk_size_t kEligibleByte = 52;
constexpr zk_int32 kBaseRowId = 2000;
constexpr zk_int32 kGroupCount = 5;
constexpr zk_int32 kGroupValueCount = 7;

// Squared, height included, so it must be compared with a squared threshold.
zk_float32 DistanceSq(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

Vector4 TargetPosition(const TargetCtrl* target) {
    Vector4 out = {0.0f, 0.0f, 0.0f, 1.0f};
    if (target != nullptr) target->GetPosition(&out);
    return out;
}

CharacterCtrl* CharacterOf(const AiCoordinationMember* member) {
    return member->ai != nullptr ? member->ai->GetCharacter() : nullptr;
}

// Height of the member's character above (or below) the target's; 0 without a character.
zk_float32 HeightGap(const AiCoordinationMember* member, const Vector4& targetPoint) {
    CharacterCtrl* character = CharacterOf(member);
    if (character == nullptr) return 0.0f;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    const zk_float32 gap = position.y - targetPoint.y;
    return gap < 0.0f ? -gap : gap;
}

bool IsEligible(const AiCoordinationMember* member) {
    const ChrAi* ai = member->ai;
    if (ai == nullptr) return false;
    const zk_uint8* row = ai->GetLogicRow();
    return row != nullptr && row[kEligibleByte] != 0 && !ai->GetMapObjectCtrl().IsAllRoundState();
}

GameEntity* EntityOf(const TargetRef& ref) {
    TargetCtrl* target = ref.GetTarget();
    return target != nullptr ? target->GetEntity() : nullptr;
}

// The clamp keeps the result a valid index into buckets whatever the member asks for.
zk_int32 BucketOf(const AiCoordinationMember* member) {
    return std::clamp(member->bucket, 0, AiCoordinationRecord::kBucketCount - 1);
}

// Stable insertion sort of one bucket by ascending key: a member goes after those with an equal
// key.
void SortBucket(AiCoordinationMember*& head) {
    AiCoordinationMember* sorted = nullptr;
    AiCoordinationMember* member = head;
    while (member != nullptr) {
        // Saved first, because inserting the member overwrites its bucketNext.
        AiCoordinationMember* following = member->bucketNext;
        // link is the address of the pointer to rewrite, so inserting at the head needs no special
        // case. Keys 5, 2, 5 become 2, 5, 5 with the first 5 still ahead of the other.
        AiCoordinationMember** link = &sorted;
        while (*link != nullptr && (*link)->sortKey <= member->sortKey) link = &(*link)->bucketNext;
        member->bucketNext = *link;
        *link = member;
        member = following;
    }
    head = sorted;
}
}  // namespace AiCoordinationDetail

// Resets the fields without touching members that may still point here; CloseRecord is the one
// that unlinks them.
void AiCoordinationRecord::Clear() {
    next = nullptr;
    previous = nullptr;
    inUse = 0;
    target.Set(nullptr);
    members = nullptr;
    for (AiCoordinationMember*& bucket : buckets) bucket = nullptr;
    refreshTimer = 0.0f;
    for (AiCoordinationMember*& slot : memberSlots) slot = nullptr;
    storedPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    // Squared: 25 stands for a move of 5. The values from here to widthC hold until OpenRecord
    // replaces them from the shared cache.
    moveThresholdSq = 25.0f;
    refreshPeriod = 5.0f;
    widthA = 120.0f;
    widthB = 160.0f;
    widthC = 220.0f;
    // A limit of 0 admits nobody, as the queue position starts at 0 and must be below it. The zero
    // limitTimer makes the first UpdateRecord set real limits.
    for (zk_int32 i = 0; i < kLimitCount; ++i) limits[i] = Limit{0.0f, static_cast<zk_uint32>(i)};
    limitTimer = 0.0f;
    alertTimer = 0.0f;
    alertPoint = {0.0f, 0.0f, 0.0f, 0.0f};
}

void AiCoordinationRecord::SetMemberSlot(zk_int32 index, AiCoordinationMember* member) {
    if (index >= 0 && index < kMemberSlotCount) memberSlots[index] = member;
}

bool AiCoordinationRecord::IsMemberSlotTakenByOther(zk_int32 index, const AiCoordinationMember* member) const {
    // Without a target no slot counts as taken; a bad index and the member's own slot answer false
    // as well.
    if (target.GetTarget() == nullptr || index < 0 || index >= kMemberSlotCount) return false;
    return memberSlots[index] != nullptr && memberSlots[index] != member;
}

zk_int32 AiCoordinationRecord::CountMembersWith(zk_int32 index, zk_uint8 value,
                                                const AiCoordinationMember* except) const {
    if (index < 0 || index >= AiCoordinationMember::kMemberByteCount) return 0;
    zk_int32 count = 0;
    for (const AiCoordinationMember* member = members; member != nullptr; member = member->next)
        if (member != except && member->memberBytes[index] == value) ++count;
    return count;
}

// Sets the queue positions at which roles 0, 1 and 2 end. With widths 120, 160 and 220 and both
// draws 0.5, the limits are 60 + 40 = 100, 140 + 25 = 165, and 220.
void AiCoordinationRecord::RollLimits(XorShiftRandom& random) {
    const zk_float32 u1 = random.GetFloat();
    const zk_float32 u2 = random.GetFloat();
    limits[0] = Limit{widthA * 0.5f + u1 * widthB * 0.5f, 0};
    limits[1] = Limit{(widthA + widthB) * 0.5f + u2 * (widthC - widthA) * 0.5f, 1};
    limits[2] = Limit{widthC, 2};
    // Added rather than assigned, so the overshoot carries over: a timer at -0.02 starts a period
    // shorter by that much.
    limitTimer += kLimitPeriod;
}

void AiCoordination::Init() {
    m_activeList = nullptr;
    for (AiCoordinationRecord& record : m_records) record.Clear();
    for (zk_float32& value : m_sharedCache) value = 0.0f;
}

void AiCoordination::CloseRecord(AiCoordinationRecord& record) {
    record.target.Set(nullptr);
    record.inUse = 0;
    for (AiCoordinationMember* member = record.members; member != nullptr;) {
        AiCoordinationMember* following = member->next;
        member->next = nullptr;
        member->bucketNext = nullptr;
        // AddMember refuses a member that has an owner, so this must be cleared before it can join
        // again.
        member->owner = nullptr;
        member = following;
    }
    record.members = nullptr;
    for (AiCoordinationMember*& bucket : record.buckets) bucket = nullptr;
    for (AiCoordinationMember*& slot : record.memberSlots) slot = nullptr;
}

void AiCoordination::ResetAll() {
    for (AiCoordinationRecord& record : m_records) CloseRecord(record);
    RebuildActiveList();
}

// Links the records in use in array order and clears the links of the rest. It rewrites next, so
// it must not run in the middle of a walk over the active list.
void AiCoordination::RebuildActiveList() {
    m_activeList = nullptr;
    AiCoordinationRecord* last = nullptr;
    for (AiCoordinationRecord& record : m_records) {
        record.next = nullptr;
        record.previous = nullptr;
        if (record.inUse == 0) continue;
        record.previous = last;
        if (last != nullptr)
            last->next = &record;
        else
            m_activeList = &record;
        last = &record;
    }
}

// The id table and m_sharedCache run in parallel, one index for both; an id not in the table gives
// 0.
zk_float32 AiCoordination::GetCachedValue(zk_int32 rowId) const {
    for (zk_int32 i = 0; i < kSharedCacheCount; ++i)
        if (AiManager::kSharedCacheIds[i] == rowId) return m_sharedCache[i];
    return 0.0f;
}

zk_float32 AiCoordination::GetSharedValue(zk_int32 group, zk_int32 index) const {
    using namespace AiCoordinationDetail;
    if (group < 0 || group >= kGroupCount || index < 0 || index >= kGroupValueCount) return 0.0f;
    // Group 2, index 3 reads row 2000 + 200 + 3 = 2203.
    return GetCachedValue(kBaseRowId + 100 * group + index);
}

void AiCoordination::OpenRecord(AiCoordinationRecord& record, TargetCtrl* target) {
    record.target.Set(target);
    record.inUse = 1;
    record.members = nullptr;
    for (AiCoordinationMember*& bucket : record.buckets) bucket = nullptr;
    record.storedPoint = AiCoordinationDetail::TargetPosition(target);
    const zk_float32 threshold = GetCachedValue(1000);
    record.moveThresholdSq = threshold * threshold;
    record.refreshPeriod = GetCachedValue(1001);
    record.widthA = GetCachedValue(1400);
    record.widthB = GetCachedValue(1401);
    record.widthC = GetCachedValue(1402);
}

// Links without checking, so the caller must make sure that the member has no owner yet.
void AiCoordination::Join(AiCoordinationRecord& record, AiCoordinationMember* member) {
    record.target.Refresh();
    member->next = record.members;
    record.members = member;
    AiCoordinationMember*& bucket = record.buckets[AiCoordinationDetail::BucketOf(member)];
    // New members go in at the head. As the later sort is stable, the newest of several equal keys
    // stays in front.
    member->bucketNext = bucket;
    bucket = member;
    member->owner = &record;
}

bool AiCoordination::AddMember(AiCoordinationMember* member) {
    using namespace AiCoordinationDetail;
    // A member already in a record would be linked to itself.
    if (member == nullptr || member->owner != nullptr) return false;
    TargetCtrl* target = member->target.GetTarget();
    GameEntity* entity = target != nullptr ? target->GetEntity() : nullptr;
    // Only targets whose entity is a character are coordinated.
    if (CharacterCtrl::CastFrom(entity) == nullptr) return false;
    for (AiCoordinationRecord* record = m_activeList; record != nullptr; record = record->next) {
        // Compared by entity rather than by TargetCtrl, so members holding different controllers
        // of the same entity share a record.
        if (EntityOf(record->target) != entity) continue;
        Join(*record, member);
        return true;
    }
    for (AiCoordinationRecord& record : m_records) {
        if (record.inUse != 0) continue;
        OpenRecord(record, target);
        Join(record, member);
        RebuildActiveList();
        return true;
    }
    // Every record is in use: the member stays without an owner and can be offered again later.
    return false;
}

bool AiCoordination::RemoveFrom(AiCoordinationRecord& record, AiCoordinationMember* member) {
    AiCoordinationMember** link = &record.members;
    while (*link != nullptr && *link != member) link = &(*link)->next;
    // Returns before anything has changed, so RemoveMember can try one record after another.
    if (*link == nullptr) return false;
    *link = member->next;
    member->next = nullptr;
    // Searches all the buckets instead of trusting member->bucket, which may have changed since
    // the member joined.
    for (AiCoordinationMember*& head : record.buckets) {
        for (AiCoordinationMember** at = &head; *at != nullptr; at = &(*at)->bucketNext) {
            if (*at != member) continue;
            *at = member->bucketNext;
            break;
        }
    }
    member->bucketNext = nullptr;
    for (AiCoordinationMember*& slot : record.memberSlots)
        if (slot == member) slot = nullptr;
    member->owner = nullptr;
    // The last member leaving frees the record. It stays linked in the active list until the
    // caller rebuilds that.
    if (record.members == nullptr) {
        record.target.Set(nullptr);
        record.inUse = 0;
        for (AiCoordinationMember*& bucket : record.buckets) bucket = nullptr;
    }
    return true;
}

bool AiCoordination::RemoveMember(AiCoordinationMember* member) {
    using namespace AiCoordinationDetail;
    if (member == nullptr) return false;
    bool removed = false;
    // Tries the records of the member's present target first; the loop after this covers a member
    // whose target has changed or gone since it joined.
    if (GameEntity* entity = EntityOf(member->target)) {
        for (AiCoordinationRecord* record = m_activeList; record != nullptr && !removed; record = record->next)
            if (EntityOf(record->target) == entity) removed = RemoveFrom(*record, member);
    }
    for (AiCoordinationRecord* record = m_activeList; record != nullptr && !removed; record = record->next)
        removed = RemoveFrom(*record, member);
    if (removed) RebuildActiveList();
    return removed;
}

void AiCoordination::Update(zk_float32 dt) {
    bool rebuild = false;
    for (AiCoordinationRecord* record = m_activeList; record != nullptr; record = record->next)
        if (!UpdateRecord(*record, dt)) rebuild = true;
    // Left until the walk is over, because rebuilding rewrites the next links that the loop
    // follows.
    if (rebuild) RebuildActiveList();
}

// Timers and the alert state advance on every call, while sorting and roles wait for the refresh
// test in the middle. False means the target is gone.
bool AiCoordination::UpdateRecord(AiCoordinationRecord& record, zk_float32 dt) {
    using namespace AiCoordinationDetail;
    record.target.Refresh();
    TargetCtrl* target = record.target.GetTarget();
    if (target == nullptr) return false;

    if (record.limitTimer <= 0.0f) {
        if (m_random != nullptr) {
            record.RollLimits(*m_random);
        } else {
            // Without the world's generator every draw is 0.
            record.limits[0].limit = record.widthA * 0.5f;
            record.limits[1].limit = (record.widthA + record.widthB) * 0.5f;
            record.limits[2].limit = record.widthC;
            record.limitTimer += AiCoordinationRecord::kLimitPeriod;
        }
    }
    record.limitTimer -= dt;

    // Counts down before the flags are read, so a flagged frame ends with the timer at exactly
    // kAlertTime.
    record.alertTimer = std::max(0.0f, record.alertTimer - dt);
    if (CharacterCtrl* character = record.target.GetCharacter()) {
        const ChrStatusRecord* status = character->GetStatusRecord();
        if (status != nullptr && (status->GetStatusFlag(kAlertFlags[0]) || status->GetStatusFlag(kAlertFlags[1]))) {
            character->GetPosition(&record.alertPoint);
            record.alertTimer = AiCoordinationRecord::kAlertTime;
        }
    }

    const Vector4 targetPoint = TargetPosition(target);
    record.refreshTimer -= dt;
    // Roles stand until the timer drops below 0 or the target leaves the stored point. With a
    // threshold of 5, a move of 6 gives 36 against 25 and refreshes at once.
    if (!(record.refreshTimer < 0.0f) && DistanceSq(targetPoint, record.storedPoint) <= record.moveThresholdSq)
        return true;
    record.storedPoint = targetPoint;
    record.refreshTimer = record.refreshPeriod;

    // Must come before the two passes below, which both take members by bucket and then by
    // ascending key.
    for (AiCoordinationMember*& bucket : record.buckets) SortBucket(bucket);

    // Mode 1 means the target is flagged now, 2 that the alert is still running out, 0 that there
    // is none. Exact equality works because the timer was assigned this very constant.
    const zk_int32 mode = record.alertTimer == AiCoordinationRecord::kAlertTime ? 1 : record.alertTimer > 0.0f ? 2 : 0;
    const AiCoordinationMember* chosen = nullptr;
    if (mode != 0) {
        // Picks the first eligible member in queue order. In mode 2 it must also be at least
        // kHeightGap above or below the target.
        for (AiCoordinationMember* bucket : record.buckets) {
            for (const AiCoordinationMember* member = bucket; member != nullptr && chosen == nullptr;
                 member = member->bucketNext) {
                if (!IsEligible(member)) continue;
                if (mode == 2 && HeightGap(member, targetPoint) < AiCoordinationRecord::kHeightGap) continue;
                chosen = member;
            }
            if (chosen != nullptr) break;
        }
    }

    // The summed width of the members already placed, carried across buckets. With limits 100, 165
    // and 220 and widths of 60, members at 0, 60, 120, 180 and 240 get roles 0, 0, 1, 2 and 3.
    zk_float32 u = 0.0f;
    for (AiCoordinationMember* bucket : record.buckets) {
        for (AiCoordinationMember* member = bucket; member != nullptr; member = member->bucketNext) {
            zk_uint32 role = 3;
            for (const AiCoordinationRecord::Limit& limit : record.limits) {
                if (u < limit.limit) {
                    role = limit.role;
                    break;
                }
            }
            // Mode 1 holds everyone, mode 2 only members at a different height from the target. Of
            // those held, the chosen one gets role 0 and the others are kept at 2 or 3, so a role
            // of 0 or 1 becomes 2.
            const bool held = mode == 1 || (mode == 2 && HeightGap(member, targetPoint) >= AiCoordinationRecord::kHeightGap);
            if (held) role = member == chosen ? 0u : std::clamp(role, 2u, 3u);
            member->role = role;
            // Added for held members too, so holding someone back does not move those behind
            // forward.
            u += member->width;
        }
    }
    return true;
}
