/*
 * Holds what an AI character aims at and lets scripts change it. HandleEvent turns an event id
 * into a search, a copy between target references or a request to the owner, and the targets it
 * finds land in currentTarget. Update, meant to run each frame, refreshes the references first,
 * then advances the watches, cooldowns and candidates, and last decides how long a lost target is
 * still kept. The position, direction and prediction getters share one order of sources: the
 * captured fixed values, then currentTarget, then the AI's own character. Initialize has to bind
 * the owner first, since without it perception fails and the own position falls back to the
 * origin.
 */
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace SearchOrvaneCtrlDetail {

// The lock record's request bit that a new lock target raises.
constexpr zk_uint32 kLockTargetBit = 0x8;

bool OwnsId(zk_int32 id) { return id >= SearchOrvaneCtrl::kFirstOwnedId && id <= SearchOrvaneCtrl::kLastOwnedId; }

// The target a character registered for itself (its first), null without one.
TargetCtrl* RegisteredTarget(const CharacterCtrl* character) {
    // The null result is useful to callers: passed on to TargetRef::Set, it clears the reference
    // instead of keeping an old target.
    return character != nullptr && character->GetTargetCount() > 0 ? character->GetTarget(0) : nullptr;
}

// Squared metres, w ignored. Callers either compare against squared limits or take the root
// themselves.
zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

zk_float32 RowFloat(const zk_uint8* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    // The row is raw bytes, so the float is copied out rather than read through a cast pointer,
    // which would break the aliasing and alignment rules. The caller guarantees a non-null row and
    // an offset inside it.
    std::memcpy(&value, row + offset, sizeof value);
    return value;
}

}  // namespace SearchOrvaneCtrlDetail

// The absolute cross product folds left and right together, so the result has no sign: (0, 1)
// against (1, 0) gives a cross of -1, taken as 1, a dot of 0 and so pi/2. A zero-length vector is
// left as it is instead of being divided by 0; cross and dot are then both 0 and the angle is 0.
zk_float32 SearchOrvaneCtrl::AngleBetween(zk_float32 ax, zk_float32 ay, zk_float32 bx, zk_float32 by) {
    const zk_float32 a = std::sqrt(ax * ax + ay * ay), b = std::sqrt(bx * bx + by * by);
    if (a > 0.0f) ax /= a, ay /= a;
    if (b > 0.0f) bx /= b, by /= b;
    return std::fabs(WrapAngle(std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by)));
}

// During destruction the virtual call resolves to this class's Stop, so an override in a derived
// class is not reached from here.
SearchOrvaneCtrl::~SearchOrvaneCtrl() { Stop(); }

bool SearchOrvaneCtrl::Initialize(ChrAi* ai) {
    owner = ai;
    const zk_uint8* row = ai != nullptr ? ai->GetLogicRow() : nullptr;
    // Without a row the count keeps its former value, 0 in a new object, and Initialize still
    // succeeds.
    if (row != nullptr) std::memcpy(&keepCountInit, row + kRowKeepCount, sizeof keepCountInit);
    return true;
}

// Timers, cooldowns, fixedMode and the candidates' flags survive. Stale flags do no harm in
// PassesFilter because it rejects an entry without a target first; a captured fixed position keeps
// answering until command 7051.
void SearchOrvaneCtrl::Stop() {
    currentTarget.Set(nullptr);
    savedTarget.Set(nullptr);
    locationCache.Set(nullptr);
    spareTarget.Set(nullptr);
    lastAttacker.Set(nullptr);
    for (SearchCandidate& candidate : candidates) candidate.target.Set(nullptr);
}

void SearchOrvaneCtrl::Finalize() { Stop(); }

void SearchOrvaneCtrl::Resume() {
    Stop();
    candidateTimer = 0.0f;
}

void SearchOrvaneCtrl::Update(zk_float32 dt) {
    if (currentTarget.GetTarget() != nullptr) {
        currentTarget.Refresh();
        // Reached when the target vanished during this very Refresh, so the lock request is
        // dropped once at that moment. A target cleared by a command does not pass through here.
        if (currentTarget.GetTarget() == nullptr && owner != nullptr) owner->SetLockRequest(false);
    }
    savedTarget.Refresh();
    locationCache.Refresh();
    spareTarget.Refresh();
    lastAttacker.Refresh();
    UpdateWatches(dt);
    // The cooldowns run on below zero without a floor; PassGate treats anything not above zero as
    // open.
    mapSearchCooldown -= dt;
    locationSearchCooldown -= dt;
    UpdateCandidates(dt);
    if (currentTarget.GetTarget() == nullptr) {
        // -1 lies below kKeepFloor, so having no target stays distinct from a target whose count
        // has run out.
        keepCount = -1.0f;
        return;
    }
    if (keepTimer > 0.0f) {
        // The frame that takes the timer to zero or below still returns; the step follows on the
        // next Update with a target.
        keepTimer -= dt;
        return;
    }
    // Adding the step instead of assigning it carries the overshoot over: a timer at -0.02 becomes
    // 0.98, so the steps do not drift with the frame rate.
    keepTimer += kKeepStep;
    // With an initial count of 3, a target that stays lost gives 2, 1, 0 and then -0.0001, where
    // the floor holds it. One step that finds the target not lost restores the full 3.
    keepCount = IsTargetLost() ? std::max(keepCount - kKeepStep, kKeepFloor) : keepCountInit;
}

void SearchOrvaneCtrl::SetLastAttacker(CharacterCtrl* attacker) {
    lastAttacker.Set(SearchOrvaneCtrlDetail::RegisteredTarget(attacker));
}

Vector4 SearchOrvaneCtrl::OwnPosition() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (owner != nullptr && owner->GetCharacter() != nullptr) owner->GetCharacter()->GetPosition(&position);
    return position;
}

Vector4 SearchOrvaneCtrl::GetTargetPosition() const {
    if (fixedMode != 0) return fixedPosition;
    const TargetCtrl* target = currentTarget.GetTarget();
    if (target == nullptr) return OwnPosition();
    Vector4 point, position;
    target->GetTargetPoint(&point);
    target->GetPosition(&position);
    return {point.x, position.y, point.z, position.w};
}

Vector4 SearchOrvaneCtrl::GetTargetDirection() const {
    if (fixedMode != 0) return fixedDirection;
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
    if (const TargetCtrl* target = currentTarget.GetTarget()) {
        target->GetDirection(&direction);
    } else if (owner != nullptr && owner->GetCharacter() != nullptr) {
        owner->GetCharacter()->GetForward(&direction);
    }
    return direction;
}

Vector4 SearchOrvaneCtrl::GetTargetPredictedPosition(zk_float32 seconds) const {
    if (fixedMode != 0) return fixedPosition;
    const TargetCtrl* target = currentTarget.GetTarget();
    if (target == nullptr) return OwnPosition();
    Vector4 predicted, point, position;
    target->GetPredictedPoint(&predicted, seconds);
    target->GetTargetPoint(&point);
    target->GetPosition(&position);
    // Lifts the prediction by the height of the target point above the target's position: a
    // predicted y of 0.5, a point at 1.4 and a position at 0.2 give 1.7.
    predicted.y += point.y - position.y;
    predicted.w += point.w - position.w;
    return predicted;
}

// Unlike the position getters, this ignores fixed mode and measures to the live target.
zk_float32 SearchOrvaneCtrl::GetTargetDistance() const {
    const TargetCtrl* target = currentTarget.GetTarget();
    return target != nullptr ? target->GetDistance(OwnPosition()) : kNoTargetDistance;
}

bool SearchOrvaneCtrl::IsTargetLost() const {
    const TargetCtrl* target = currentTarget.GetTarget();
    if (target == nullptr) return false;
    // Targets outside type class 2 are judged by the sense controller's cached answer alone; the
    // candidate entries matter for class 2.
    if (!target->IsTypeClass2()) return owner != nullptr && owner->GetSenseCtrl().IsTargetHiddenCached(target);
    const SearchCandidate* entry = nullptr;
    for (const SearchCandidate& candidate : candidates)
        if (candidate.target.GetTarget() == target) {
            entry = &candidate;
            break;
        }
    // A class 2 target that is in no candidate entry counts as not lost, so its keep count is
    // restored.
    if (entry == nullptr) return false;
    if (entry->IsPerceived()) return !entry->IsInSight();
    Vector4 position;
    target->GetPosition(&position);
    const zk_float32 d = SearchOrvaneCtrlDetail::DistanceSquared(OwnPosition(), position);
    // How far the target is expected to move in one second, squared, including the height offset
    // the prediction adds. In fixed mode the captured point takes the prediction's place.
    const zk_float32 m = SearchOrvaneCtrlDetail::DistanceSquared(GetTargetPredictedPosition(1.0f), position);
    // The limits are squares: under 1.3 m of movement beyond 15 m, or under 1.1 m beyond 10 m. At
    // 12 m (d = 144) an m of 1.0 counts as lost, while 1.5 goes on to the hidden test.
    if (currentTarget.HasMarkEffect() && ((m < 1.69f && d > 225.0f) || (m < 1.21f && d > 100.0f))) return true;
    return owner != nullptr && owner->GetSenseCtrl().IsTargetHiddenCached(target);
}

bool SearchOrvaneCtrl::Perceives(bool invert, const TargetCtrl* target) const {
    using namespace SearchOrvaneCtrlDetail;
    const zk_uint8* row = owner != nullptr ? owner->GetLogicRow() : nullptr;
    // Returns before invert is applied, so a missing target or row gives false for both forms of
    // the question.
    if (target == nullptr || row == nullptr) return false;
    const zk_float32 distance = target->GetDistance(OwnPosition());
    bool perceived = distance <= RowFloat(row, kRowNearRange);
    if (!perceived) {
        const bool bright = owner->GetBrightnessFlag();
        const zk_uint8 mode = row[kRowSightMode];
        // Mode 0 uses the second range while the brightness flag is off, mode 1 while it is on;
        // other modes keep the first range.
        zk_float32 range = (mode == 0 && !bright) || (mode == 1 && bright) ? RowFloat(row, kRowSecondSightRange)
                                                                           : RowFloat(row, kRowSightRange);
        const CharacterCtrl* lit = CharacterCtrl::CastFrom(target->GetEntity());
        // Only ever lengthens the range; a row that already sees farther than kLitTargetRange
        // keeps its own value.
        if (range < kLitTargetRange && !bright && lit != nullptr && ChrAiStateTests::LightLevel(lit) != 0)
            range = kLitTargetRange;
        if (distance <= range) {
            const bool allRound = owner->mapObjectCtrl.IsAllRoundState();
            constexpr zk_float32 kFullTurn = 6.2831855f;
            Vector4 point;
            target->GetPosition(&point);
            // AngleBetween gives at most pi, so a limit of a full turn lets every direction pass
            // both tests.
            perceived = IsWithinAngles(point, 0.0f, allRound ? kFullTurn : RowFloat(row, kRowVerticalLimit), 0.0f,
                                       allRound ? kFullTurn : RowFloat(row, kRowHorizontalLimit), false, false);
        }
    }
    return perceived != invert;
}

bool SearchOrvaneCtrl::IsWithinAngles(const Vector4& point, zk_float32 vMin, zk_float32 vMax, zk_float32 hMin,
                                      zk_float32 hMax, bool invertV, bool invertH) const {
    using namespace SearchOrvaneCtrlDetail;
    const Vector4 own = OwnPosition();
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    if (owner != nullptr && owner->GetCharacter() != nullptr) owner->GetCharacter()->GetForward(&f);
    const Vector4 d = {point.x - own.x, point.y - own.y, point.z - own.z, 0.0f};
    // Each direction becomes a pair of height and horizontal length, so this is the difference in
    // elevation whatever the heading. A level forward axis (0, 1) and a point 1 m up and 1 m away
    // (1, 1) give pi/4.
    const zk_float32 vertical = AngleBetween(f.y, std::sqrt(f.x * f.x + f.z * f.z), d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // The horizontal 3-vectors (x, 0, z): their cross product is (0, z1 x2 - x1 z2, 0).
    const zk_float32 horizontal = AngleBetween(f.x, f.z, d.x, d.z);
    const bool v = vMin <= vertical && vertical <= vMax;
    const bool h = hMin <= horizontal && horizontal <= hMax;
    // Each inversion acts on its own test before the two are joined, so inverting both means
    // outside both ranges, not outside either one.
    return (v != invertV) && (h != invertH);
}

bool SearchOrvaneCtrl::PassesFilter(zk_int32 kind, zk_int32 index, zk_int32 set) const {
    if (index < 0 || index >= kCandidateCount) return false;
    const SearchCandidate& entry = candidates[index];
    const TargetCtrl* target = entry.target.GetTarget();
    if (target == nullptr) return false;
    // The AI's own character may sit in the candidate list and must not be chosen as its target.
    if (owner != nullptr && owner->GetCharacter() != nullptr &&
        target->GetEntity() == static_cast<const GameEntity*>(owner->GetCharacter()))
        return false;
    const bool related = (entry.flags & SearchCandidate::kFlagRelation01) != 0;
    const bool hostile = (entry.flags & SearchCandidate::kFlagRelation1) != 0;
    // Kind 5 lets an unrelated entry through, but just for set -1; the later test rejects it for
    // the other sets.
    if (!related && kind != 5) return false;
    if (kind == 6 || kind == 7) return false;
    if (kind == 8 && entry.teamSubByte != 0) return false;
    if (set == -1) {
        switch (kind) {
            case 0: return hostile;
            case 1: return entry.teamSubByte == 0;
            case 3: return (entry.flags & SearchCandidate::kFlagLocalPlayer) != 0;
            case 4: return !hostile;
            default: return true;
        }
    }
    if (!related) return false;
    // With an explicit set the relation decides and kinds 0 to 5 lose their own meaning: a
    // related, non-hostile entry passes kind 0 with set 1, though it fails kind 0 with set -1.
    if (set == 0) return hostile;
    if (set == 1) return !hostile;
    return true;
}

// ---- Events and queries

zk_int32 SearchOrvaneCtrl::ArgInt(const Orvane::OrvaneEvent& event, zk_int32 n) {
    // The copy releases a counted temporary when it goes.
    const Orvane::OrvaneValue value = event.GetCell(n);
    return value.ToInt();
}

zk_float32 SearchOrvaneCtrl::ArgFloat(const Orvane::OrvaneEvent& event, zk_int32 n) {
    const Orvane::OrvaneValue value = event.GetCell(n);
    return value.ToFloat();
}

bool SearchOrvaneCtrl::HandlesEvent(const Orvane::OrvaneEvent& event) const {
    return SearchOrvaneCtrlDetail::OwnsId(event.GetId());
}

bool SearchOrvaneCtrl::HandlesQuery(const Orvane::OrvaneEnvironmentQuery& query) const {
    return SearchOrvaneCtrlDetail::OwnsId(query.GetId());
}

bool SearchOrvaneCtrl::PassGate(zk_float32& cooldown) {
    if (cooldown > 0.0f) {
        searchIssued = 0;
        return false;
    }
    // The cooldown restarts before the search runs, so a search that finds nothing uses it up as
    // well.
    cooldown = kSearchCooldown;
    searchIssued = 1;
    return true;
}

void SearchOrvaneCtrl::TakeIfWithin(const TargetRef& target, zk_float32 distance) {
    if (const TargetCtrl* t = target.GetTarget()) {
        Vector4 position;
        t->GetPosition(&position);
        // The root is taken so that a negative distance from a script matches nothing; squaring
        // the limit would lose its sign. Out of range, the current target stays.
        if (std::sqrt(SearchOrvaneCtrlDetail::DistanceSquared(OwnPosition(), position)) < distance) currentTarget = target;
    }
    searchIssued = 1;
}

void SearchOrvaneCtrl::PickCandidate(zk_int32 n, bool perceivedOnly) {
    // Cleared before the scan, so a request that no candidate meets leaves the AI without a
    // target.
    currentTarget.Set(nullptr);
    searchIssued = 1;
    // n = 0 asks for the first candidate of kind 1, n = 1 and up for the nth of kind 0. A negative
    // n gives a position that is never reached.
    const zk_int32 kind = n == 0 ? 1 : 0;
    const zk_int32 wanted = n == 0 ? 0 : n - 1;
    zk_int32 position = 0;
    for (zk_int32 i = 0; i < kCandidateCount; ++i) {
        if (!PassesFilter(kind, i, -1)) continue;
        if (perceivedOnly && !candidates[i].IsPerceived()) continue;
        // Counts just the entries that passed the tests above: with matches at indexes 1 and 3, n
        // = 2 wants position 1 and takes candidate 3.
        if (position++ == wanted) {
            currentTarget = candidates[i].target;
            return;
        }
    }
}

void SearchOrvaneCtrl::HandleEvent(const Orvane::OrvaneEvent& event, void* context) {
    (void)context;
    switch (event.GetId()) {
        case 7000:
            searchRadius = ArgFloat(event, 1);
            searchIssued = 1;
            SearchTarget(event);
            break;
        case 7001:
            if (PassGate(mapSearchCooldown)) SearchMapTarget(event);
            break;
        case 7002: {
            ChrAiGeneratorLink* link = owner != nullptr ? owner->generatorLink.get() : nullptr;
            if (link != nullptr && link->IsReady()) currentTarget.Set(link->GetRegisteredTarget());
            searchIssued = 1;
            break;
        }
        case 7003:
            // Commands 7003, 7005, 7006 and 7007 share this one cooldown, so running any of them
            // blocks all four until it ends.
            if (PassGate(locationSearchCooldown)) SearchLocationRange(event);
            break;
        case 7004:
            TakeIfWithin(lastAttacker, ArgFloat(event, 1));
            break;
        case 7005:
            if (PassGate(locationSearchCooldown)) SearchLocationAround(event);
            break;
        case 7006:
            if (PassGate(locationSearchCooldown)) TargetLinkLocation(event);
            break;
        case 7007:
            if (PassGate(locationSearchCooldown)) TargetLinkLocation2(event);
            break;
        case 7008: {
            TargetRef group;
            // Without a group target the temporary reference is empty and TakeIfWithin leaves the
            // current target alone.
            group.Set(owner != nullptr ? owner->GetGroupMember().GetGroupTarget() : nullptr);
            TakeIfWithin(group, ArgFloat(event, 1));
            break;
        }
        case 7009:
            currentTarget.Set(nullptr);
            break;
        case 7010:
            savedTarget = currentTarget;
            break;
        case 7011:
            // Restoring an empty saved target clears the current one.
            currentTarget = savedTarget;
            break;
        case 7012:
            // Without a local player the target is kept; a player with no registered target clears
            // it.
            if (CharacterCtrl* player = LocalPlayerCharacter())
                currentTarget.Set(SearchOrvaneCtrlDetail::RegisteredTarget(player));
            break;
        case 7013:
            PickCandidate(ArgInt(event, 1), ArgBool(event, 2));
            break;
        case 7014:
            if (TargetCtrl* target = SearchOrvaneStandIns::EventAiTarget()) currentTarget.Set(target);
            searchIssued = 1;
            break;
        case 7050:
            // Fixed mode starts only with a target to capture. Sent again, the command captures
            // afresh; without a target, the mode and the old values stay.
            if (const TargetCtrl* target = currentTarget.GetTarget()) {
                fixedMode = 1;
                target->GetPosition(&fixedPosition);
                target->GetDirection(&fixedDirection);
            }
            break;
        case 7051:
            fixedMode = 0;
            break;
        case 7301:
            if (owner != nullptr) owner->SetLockRequest(true);
            break;
        case 7302:
            if (owner != nullptr) owner->SetLockRequest(false);
            break;
        case 7303:
            if (owner != nullptr) owner->SetControlFlag0Request(ArgBool(event, 1));
            break;
        // HandlesEvent claims the whole range, so an id in it without a case is accepted and has
        // no effect.
        default:
            break;
    }
}

void SearchOrvaneCtrl::OnBulletTarget(TargetBulletCtrl* bullet) {
    if (bullet == nullptr) return;
    currentTarget.Refresh();
    const TargetCtrl* target = currentTarget.GetTarget();
    // The null test matters: without it a target and a bullet that both lack an entity would count
    // as a match.
    if (target != nullptr && target->GetEntity() != nullptr && target->GetEntity() == bullet->GetOwnerEntity())
        currentTarget.Set(bullet);
    CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
    const CharacterLockTargetCtrl* lock = own != nullptr ? own->GetLockTargetCtrl() : nullptr;
    ChrTargetRecord* record = own != nullptr ? own->GetTargetRecord() : nullptr;
    // The lock update below depends on an existing lock and a target record, not on whether the
    // bullet became the current target.
    if (lock == nullptr || lock->GetLockedEntry() == nullptr || record == nullptr) return;
    record->lockOnTarget = ChrHandle().FromEntityHandle(GameEntityHandle::FromEntity(bullet->GetEntity()));
    record->targetWord = 0;
    // Or-ed in so that other pending requests in the record survive, and raised after the new lock
    // target has been written.
    record->requestFlags |= SearchOrvaneCtrlDetail::kLockTargetBit;
}

void SearchOrvaneCtrl::OnNotify(TargetBulletCtrl* bullet) { (void)bullet; }
