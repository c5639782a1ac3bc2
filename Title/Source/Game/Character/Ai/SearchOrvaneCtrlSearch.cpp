// The thinking half of the AI's search controller: the candidate list and its upkeep, the watched
// locations, the location look-up with its one-entry cache, the bearing test and the target
// commands 7000-7007. Every search builds one sensor query, runs it on the temporary heap and
// reads its result list.
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"

namespace SearchOrvaneCtrlSearchDetail {

// The bearing limits arrive in degrees and are converted with this before they are wrapped.
constexpr zk_float32 kDegreesToRadians = 0.017453292f;
// Above a full turn: the character query has no view cone.
constexpr zk_float32 kNoCone = 7.2831855f;
constexpr zk_float32 kHeightLimit = 2.5f;
// Squared distance of 15 units. RefreshCandidate compares squares throughout and so needs no
// square root.
constexpr zk_float32 kCloseSquared = 225.0f;
constexpr zk_float32 kScanInterval = 2.0f;
constexpr zk_float32 kWatchInterval = 3.0f;
// The same categories that queries 7070 to 7093 pass to FindLocation as the plain numbers 2 and 5;
// a change here has to be made there as well.
constexpr zk_uint8 kCategoryLinkLocation = 2;
constexpr zk_uint8 kCategoryAround = 5;
constexpr zk_uint8 kCategoryWatch = 11;
// The two mark effects that let a barely moving distant candidate hide.
constexpr zk_float32 kStillFar = 1.69f;
constexpr zk_float32 kStillNear = 1.21f;

// The next word of the game's generator; 0 outside a game.
zk_uint32 NextWord() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRandom().Next() : 0u;
}

// A fraction in [0, 1] from the next word: its top 23 bits, rounded by the bit below them.
zk_float32 NextFraction() {
    // Dividing by 2 to the power of 23 maps the word to the fraction: 0x80000000 gives 0.5. The
    // rounding bit makes 1 reachable, as 0xFFFFFFFF gives 8388608 / 8388608, so callers must not
    // treat 1 as excluded.
    const zk_uint32 w = NextWord();
    return static_cast<zk_float32>((w >> 9) + ((w >> 8) & 1u)) / 8388608.0f;
}

void SetOrigin(zk_float32 (&origin)[3], const Vector4& at) {
    origin[0] = at.x;
    origin[1] = at.y;
    origin[2] = at.z;
}

// The flags of the location and map searches by pick.
zk_uint32 FlagsByPick(zk_int32 pick) {
    // The order matters to PickResult, which takes the front for picks 0 and 2 and the back for 1
    // and 3. Any other pick needs no order and the sort is left out.
    if (pick == 0 || pick == 1) return kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorRangeTest;
    if (pick == 2 || pick == 3) return kGameSensorTargetableOnly | kGameSensorSortByPriority | kGameSensorRangeTest;
    return kGameSensorTargetableOnly | kGameSensorRangeTest;
}

// The character's team type as its attacks use it (0 without an attribute record).
zk_int32 OwnTeamType(const CharacterCtrl* character) {
    const ChrAttributeRecord* attributes = character != nullptr ? character->GetAttributeRecord() : nullptr;
    return attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0;
}

// The target a character registered for itself (its first), null without one.
TargetCtrl* RegisteredTarget(const CharacterCtrl* character) {
    // The count is checked first because index 0 exists only when the character has registered
    // something.
    return character != nullptr && character->GetTargetCount() > 0 ? character->GetTarget(0) : nullptr;
}

// The general location the target is, or null.
const TargetMapGeneralLocationCtrl* AsLocation(const TargetCtrl* target) {
    // The kind test is what makes the cast valid; a null target or one of another kind gives null,
    // so callers need a single check.
    return target != nullptr && target->GetKind() == kTargetKindGeneralLocation
               ? static_cast<const TargetMapGeneralLocationCtrl*>(target)
               : nullptr;
}

}  // namespace SearchOrvaneCtrlSearchDetail

// Tests whether the point lies between two bearings around the character, seen from above. Heights
// play no part, and both limits are inclusive.
bool SearchOrvaneCtrl::IsWithinBearing(const Vector4& point, zk_float32 fromDeg, zk_float32 toDeg) const {
    using namespace SearchOrvaneCtrlSearchDetail;
    const zk_float32 from = WrapAngle(fromDeg * kDegreesToRadians);
    const zk_float32 to = WrapAngle(toDeg * kDegreesToRadians);
    // A range across the forward direction, such as 330 to 30, has its start above its end and
    // must accept either side. An end of 360 wraps to 0, so 0 to 360 would accept almost nothing
    // without the extra test; treated as wrapping, it accepts everything.
    const bool wraps = toDeg > 359.9f || from > to;
    const Vector4 own = OwnPosition();
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    // Without a character the bearing is measured from +Z.
    if (owner != nullptr && owner->GetCharacter() != nullptr) owner->GetCharacter()->GetForward(&f);
    const zk_float32 dx = point.x - own.x, dz = point.z - own.z;
    zk_float32 theta = AngleBetween(f.x, f.z, dx, dz);
    // The y component of D x F.
    if (dz * f.x - dx * f.z < 0.0f) theta = -theta;
    // The sign set above gives the side: with the character facing +Z, a point towards +X gets
    // -90, which is 270 on a full turn, and one towards -X gets 90. Wrapping brings it into the
    // same range as the two limits.
    theta = WrapAngle(theta);
    return wraps ? (theta >= from || theta <= to) : (from <= theta && theta <= to);
}

bool SearchOrvaneCtrl::HoldsCandidate(const CharacterCtrl* character) const {
    if (character == nullptr) return false;
    // Compares entities and not target pointers, so a character is recognised whichever of its
    // targets the slot holds.
    for (const SearchCandidate& entry : candidates)
        if (entry.target.GetTarget() != nullptr && entry.target.GetTarget()->GetEntity() == character) return true;
    return false;
}

// ---- Locations

zk_float32 SearchOrvaneCtrl::FindLocation(const Vector4& point, zk_int32 id, zk_int32 category, zk_int32 word) {
    using namespace SearchOrvaneCtrlSearchDetail;
    // The cached location is reused when id, category and word all match, whatever the point is,
    // since the distance is measured afresh. With room for one location only, calls that alternate
    // between two ids search every time.
    if (const TargetMapGeneralLocationCtrl* cached = AsLocation(locationCache.GetTarget())) {
        if (cached->GetLocationId() == id && cached->GetLocationCategory() == category &&
            cached->GetLocationWord() == word)
            return cached->GetDistance(point);
    }
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapLocationQuery query;
    query.flags = kGameSensorTargetableOnly | kGameSensorSortByDistance;
    // The search is centred on the character and not on the point. If several locations share the
    // id, the one nearest the character is chosen, and only the returned distance is measured from
    // the point.
    SetOrigin(query.origin, OwnPosition());
    query.rangeLow = id;
    // A high end of -1 goes with a look-up of one single id; SearchLocationAround makes the same
    // distinction.
    query.rangeHigh = -1;
    query.firstIdSwitch = 1;
    query.firstId = category;
    query.secondIdSwitch = 1;
    query.secondId = word;
    // A failed look-up leaves the cache as it was and is not remembered, so asking again for a
    // missing location repeats the search.
    if (sensor.SearchMapLocations(query) == 0) return kNoLocationDistance;
    TargetCtrl* found = sensor.GetResults().front();
    locationCache.Set(found);
    return found->GetDistance(point);
}

zk_float32 SearchOrvaneCtrl::FindLocationNearCandidates(zk_int32 id, zk_int32 word, zk_int32 kind) {
    // This is the answer when no candidate passes, the same value that a failed look-up gives, so
    // a caller cannot tell the two apart.
    zk_float32 best = kNoLocationDistance;
    for (zk_int32 i = 0; i < kCandidateCount; ++i) {
        if (!PassesFilter(kind, i, -1)) continue;
        Vector4 position;
        candidates[i].target.GetTarget()->GetPosition(&position);
        // The id is the same for each candidate, so once the location is found the later calls are
        // served from the cache. If the location does not exist, each passing candidate costs a
        // search.
        best = std::min(best, FindLocation(position, id, SearchOrvaneCtrlSearchDetail::kCategoryLinkLocation, word));
    }
    return best;
}

void SearchOrvaneCtrl::UpdateWatches(zk_float32 dt) {
    using namespace SearchOrvaneCtrlSearchDetail;
    // The references are refreshed on every update, before the timer is looked at, so the search
    // below sees the current state of each slot.
    for (TargetRef& watch : watchTargets) watch.Refresh();
    watchTimer -= dt;
    if (watchTimer >= 0.0f) return;
    // The timer restarts before the link is tested, so a controller without a link also waits a
    // full interval until it looks again.
    watchTimer = kWatchInterval;
    const ChrAiGeneratorLink* link = owner != nullptr ? owner->generatorLink.get() : nullptr;
    if (link == nullptr) return;
    for (zk_int32 i = 0; i < kWatchCount; ++i) {
        const zk_int32 id = link->GetWatchId(i);
        // A slot that still holds its location is left alone, and an id of 0 means nothing to
        // watch. Slot i always belongs to watch id i of the link.
        if (watchTargets[i].GetTarget() != nullptr || id == 0) continue;
        GameSensor sensor(GetTempHeapAllocator());
        GameSensorMapLocationQuery query;
        // No sort and no range test are asked for, so the location may be anywhere and the first
        // result is taken as it comes.
        query.flags = kGameSensorTargetableOnly;
        query.rangeLow = id;
        query.rangeHigh = -1;
        query.firstIdSwitch = 1;
        query.firstId = kCategoryWatch;
        if (sensor.SearchMapLocations(query) > 0) watchTargets[i].Set(sensor.GetResults().front());
    }
}

// ---- Candidates

void SearchOrvaneCtrl::UpdateCandidates(zk_float32 dt) {
    using namespace SearchOrvaneCtrlSearchDetail;
    candidateTimer -= dt;
    const bool scan = candidateTimer < 0.0f;
    // The interval lies between 2 and 3 because of the random part, so controllers started
    // together do not keep scanning in the same update.
    if (scan) candidateTimer = kScanInterval + NextFraction();
    for (SearchCandidate& entry : candidates) entry.target.Refresh();
    if (!scan) {
        // Between scans each entry is given the elapsed time, and its own timer decides whether it
        // is evaluated again. On a scan update only newly added entries pass through
        // RefreshCandidate.
        for (SearchCandidate& entry : candidates) RefreshCandidate(entry, dt);
    } else {
        const CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
        GameSensor sensor(GetTempHeapAllocator());
        GameSensorQuery query;
        query.flags = kGameSensorTargetableOnly;
        query.kindFilter = 2;
        query.attribute = static_cast<zk_uint8>(OwnTeamType(own));
        // All three relations are included, so the list holds friends as well as enemies. Which of
        // them matter is decided later by the filter of each query or command.
        query.includeHostile = query.includeFriendly = query.includeNeutral = 1;
        SetOrigin(query.origin, OwnPosition());
        sensor.SearchCharacters(query);
        for (TargetCtrl* result : sensor.GetResults()) {
            SearchCandidate* empty = nullptr;
            bool held = false;
            // The loop runs over the whole list even after an empty slot turns up, because the
            // same target may sit in a later slot. Entries added in this scan are seen too, so a
            // target reported twice is stored once.
            for (SearchCandidate& entry : candidates) {
                if (entry.target.GetTarget() == result) held = true;
                if (empty == nullptr && entry.target.GetTarget() == nullptr) empty = &entry;
            }
            // With a full list the remaining results are dropped; held entries are never pushed
            // out by new ones.
            if (held || empty == nullptr) continue;
            empty->target.Set(result);
            // Only the kept bit survives a change of occupant. The others describe the previous
            // target and would be wrong for the new one until it is evaluated.
            empty->flags &= SearchCandidate::kFlagKept;
            // A negative timer makes the call below evaluate the entry at once instead of waiting
            // for an interval.
            empty->refreshTimer = -1.0f;
            empty->teamSubByte = 0;
            RefreshCandidate(*empty, dt);
        }
    }
    // Counted afresh from the slots after refreshing and adding, so the number cannot drift from
    // the list. Query 7110 returns it.
    candidateCount = 0;
    for (const SearchCandidate& entry : candidates)
        if (entry.target.GetTarget() != nullptr) ++candidateCount;
}

// Re-evaluates one candidate when its timer runs out, then draws the next interval from its
// distance, so near candidates are looked at more often than far ones. An empty slot returns
// before its timer is touched.
void SearchOrvaneCtrl::RefreshCandidate(SearchCandidate& entry, zk_float32 dt) {
    using namespace SearchOrvaneCtrlSearchDetail;
    TargetCtrl* target = entry.target.GetTarget();
    if (target == nullptr) return;
    entry.refreshTimer -= dt;
    if (entry.refreshTimer >= 0.0f) return;
    Vector4 own = OwnPosition(), position;
    target->GetPosition(&position);
    const zk_float32 dx = position.x - own.x, dy = position.y - own.y, dz = position.z - own.z;
    const zk_float32 dsq = dx * dx + dy * dy + dz * dz;
    // Uses the flags of the previous evaluation, as they are only rewritten further down. A near
    // candidate that was perceived but not in sight is checked again within 0.1, so its appearance
    // is noticed quickly.
    const bool close = dsq < kCloseSquared && entry.IsPerceived() && !entry.IsInSight();
    // At 30 units the square is 900, which gives 900 / 225 / 3 = 1.33 and an interval from 1.33 to
    // 1.83. At 60 units the value is 5.33 and the caps make it 2 to 3.
    const zk_float32 scaled = dsq / kCloseSquared / 3.0f;
    const zk_float32 lo = close ? 0.0f : std::min(scaled, 2.0f);
    const zk_float32 hi = close ? 0.1f : std::min(scaled + 0.5f, 3.0f);
    entry.refreshTimer = lo + (hi - lo) * NextFraction();

    const CharacterCtrl* character = entry.target.GetCharacter();
    const ChrAttributeRecord* attributes = character != nullptr ? character->GetAttributeRecord() : nullptr;
    // The timer has already been set, so a target without these records is not retried on each
    // update. Its flags stay as they were.
    if (character == nullptr || character->GetStatusRecord() == nullptr || attributes == nullptr) return;
    const auto setBit = [&entry](zk_uint8 bit, bool on) {
        entry.flags = static_cast<zk_uint8>(on ? (entry.flags | bit) : (entry.flags & ~bit));
    };
    entry.teamSubByte = attributes->byteA;
    setBit(SearchCandidate::kFlagLocalPlayer, character == LocalPlayerCharacter());
    setBit(SearchCandidate::kFlagLight, ChrAiStateTests::LightLevel(character) != 0);
    setBit(SearchCandidate::kFlagPerceived, Perceives(false, target));
    // The sight bit is only renewed while the candidate is perceived and otherwise keeps its last
    // value. It therefore means something only together with the perceived bit, and SearchTarget
    // tests both.
    if (entry.IsPerceived()) {
        Vector4 ahead;
        target->GetPredictedPoint(&ahead, 1.0f);
        const zk_float32 mx = ahead.x - position.x, my = ahead.y - position.y, mz = ahead.z - position.z;
        const zk_float32 m = mx * mx + my * my + mz * mz;
        // A predicted step of 1.2 gives m = 1.44. At 20 units that counts as still, but at 12
        // units it does not, since the closer limit is 1.21. Within 10 units nothing counts as
        // still.
        const bool still = (m < kStillFar && dsq > kCloseSquared) || (m < kStillNear && dsq > 100.0f);
        // A mark effect and standing still are both needed to hide without a look at the scene;
        // otherwise the sense controller decides.
        if (entry.target.HasMarkEffect() && still)
            setBit(SearchCandidate::kFlagInSight, false);
        else
            setBit(SearchCandidate::kFlagInSight, owner != nullptr && !owner->GetSenseCtrl().IsTargetHidden(target));
    }
    const zk_uint8 relation =
        ChrAttributeTable::GetKind(OwnTeamType(owner != nullptr ? owner->GetCharacter() : nullptr), target->GetTeamType());
    setBit(SearchCandidate::kFlagRelation1, relation == 1);
    // This bit covers relations 0 and 1, so it is set whenever the bit above is.
    setBit(SearchCandidate::kFlagRelation01, relation == 1 || relation == 0);
}

// ---- Target commands

void SearchOrvaneCtrl::PickResult(const std::vector<TargetCtrl*>& results, zk_int32 pick) {
    // Cleared first, so an empty result list or an unknown pick leaves no target instead of the
    // old one.
    currentTarget.Set(nullptr);
    if (results.empty()) return;
    if (pick == 0 || pick == 2) {
        currentTarget.Set(results.front());
    } else if (pick == 1 || pick == 3) {
        currentTarget.Set(results.back());
    } else if (pick == 4) {
        GameWorld* game = GetGameWorld();
        // The list is known not to be empty here, so the subtraction cannot wrap. Without a game
        // the index is 0 and the first result is taken.
        const zk_uint32 last = static_cast<zk_uint32>(results.size() - 1);
        const zk_uint32 index = game != nullptr ? game->GetRandom().NextInRange(0, last) : 0u;
        currentTarget.Set(results[std::min(index, last)]);
    }
}

// Chooses a new target in stages: bullets first if the logic row allows them, then the remembered
// candidates and a fresh character search, whose best entries are compared. If neither of the last
// two offers anything, the current target ends up null.
void SearchOrvaneCtrl::SearchTarget(const Orvane::OrvaneEvent& event) {
    using namespace SearchOrvaneCtrlSearchDetail;
    const zk_int32 pick = ArgInt(event, 2);
    const zk_int32 set = ArgInt(event, 3);
    const bool sameArea = ArgBool(event, 4);
    const zk_int32 kind = ArgInt(event, 5);
    const bool requireSight = ArgBool(event, 6);
    // The eighth argument exists only from nine cells on, because cell 0 is not an argument;
    // shorter calls leave the requirement off.
    const bool requireFlagClear = event.GetCellCount() >= 9 && ArgBool(event, 8);
    const zk_uint8* row = owner != nullptr ? owner->GetLogicRow() : nullptr;
    CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
    const Vector4 centre = OwnPosition();

    // Without a row both kinds of bullets are searched. With one, two zero bytes skip the search,
    // and a byte of exactly 1 sets the matching switch below.
    if (row == nullptr || row[kRowBulletsWithWord] != 0 || row[kRowBulletsWithoutWord] != 0) {
        GameSensor sensor(GetTempHeapAllocator());
        GameSensorBulletQuery query;
        query.flags = kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorRangeTest;
        query.radius = searchRadius;
        SetOrigin(query.origin, centre);
        query.setSwitch = row == nullptr || row[kRowBulletsWithWord] == 1 ? 1 : 0;
        query.clearSwitch = row == nullptr || row[kRowBulletsWithoutWord] == 1 ? 1 : 0;
        // A hit ends the command, so the nearest bullet within the search radius beats any
        // character whatever the pick asks for.
        if (sensor.SearchBulletTargets(query) > 0) {
            currentTarget.Set(sensor.GetResults().front());
            return;
        }
    }

    GameSensor sensor(GetTempHeapAllocator());
    GameSensorQuery query;
    query.flags = kGameSensorTargetableOnly | kGameSensorLeaveOutSource | kGameSensorRangeTest;
    if (pick == 0 || pick == 1) query.flags |= kGameSensorSortByDistance;
    if (pick == 2 || pick == 3) query.flags |= kGameSensorSortByPriority;
    if (sameArea) query.flags |= kGameSensorSameGroup;
    // The height limit applies only when a row exists, its byte is 0 and the character is not
    // special. Without a row the search has no limit in height.
    if (row != nullptr && row[kRowNoHeightLimit] == 0 && !ChrAi::IsCharacterSpecial(own, 0)) {
        query.flags |= kGameSensorHeightTest;
        query.heightLimit = kHeightLimit;
    }
    query.kindFilter = 1;
    query.radius = searchRadius;
    query.halfAngle = kNoCone;
    SetOrigin(query.origin, centre);
    query.source = RegisteredTarget(own);
    query.groupWord = owner != nullptr ? owner->GetNavimeshCtrl().GetCurrentTriangle() : -1;
    query.attribute = static_cast<zk_uint8>(OwnTeamType(own));
    // Sets 0 and 3 take hostile, 1 friendly, 2 neutral, 4 hostile and neutral, 5 friendly and
    // neutral. Any number outside 0 to 5 takes all three.
    const bool hostile = set == 0 || set == 3 || set == 4 || set < 0 || set > 5;
    const bool friendly = set == 1 || set == 5 || set < 0 || set > 5;
    const bool neutral = set == 2 || set == 4 || set == 5 || set < 0 || set > 5;
    query.includeHostile = hostile ? 1 : 0;
    query.includeFriendly = friendly ? 1 : 0;
    query.includeNeutral = neutral ? 1 : 0;
    query.leaveOutTypeFlag1 = kind == 7 || kind == 8 ? 1 : 0;
    query.requireStateFlag = requireFlagClear ? 1 : 0;
    sensor.SearchCharacters(query);
    // This refers to a list owned by the sensor, so the sensor must stay alive until the choice
    // below is made.
    const std::vector<TargetCtrl*>& results = sensor.GetResults();

    currentTarget.Set(nullptr);
    // This switch governs the weight of the candidates only; the sensor's result is always
    // compared with its own weight.
    const bool weighted = owner != nullptr && owner->GetTargetAttention().widthScale > 0.0f;
    // Candidates are judged by their stored flags, whereas the sensor's results are tested for
    // perception at this moment by the next function.
    const auto passes = [&](zk_int32 i) {
        return PassesFilter(kind, i, set) &&
               (!requireSight || (candidates[i].IsPerceived() && candidates[i].IsInSight()));
    };
    const auto seen = [&](const TargetCtrl* result) { return !requireSight || Perceives(false, result); };

    if (pick == 4) {
        // The pool joins both sources without removing duplicates, so a character that is a
        // candidate and also a sensor result is twice as likely to be drawn.
        std::vector<TargetCtrl*> pool;
        for (zk_int32 i = 0; i < kCandidateCount; ++i)
            if (passes(i)) pool.push_back(candidates[i].target.GetTarget());
        for (auto it = results.rbegin(); it != results.rend(); ++it)
            if (seen(*it)) pool.push_back(*it);
        // The test for an empty pool also protects the remainder from a division by zero.
        if (!pool.empty()) currentTarget.Set(pool[NextWord() % pool.size()]);
        return;
    }
    if (pick < 0 || pick > 3) return;
    // Picks 0 and 2 want the smallest measure, 1 and 3 the largest; the weight scales it down
    // for the largest and up for the smallest.
    const bool largest = pick == 1 || pick == 3;
    const auto measure = [&](const TargetCtrl* t, zk_float32 w) {
        // Picks 0 and 1 measure distance, 2 and 3 hit points. A weight above 1 makes a target less
        // attractive both ways: with weight 2 a distance of 10 counts as 20 for the nearest and as
        // 5 for the farthest.
        const zk_float32 base = pick <= 1 ? t->GetDistance(centre) : static_cast<zk_float32>(t->GetHp());
        return largest ? base / w : base * w;
    };
    const auto better = [largest](zk_float32 a, zk_float32 b) { return largest ? a > b : a < b; };
    TargetCtrl* chosen = nullptr;
    zk_float32 chosenMeasure = 0.0f;
    for (zk_int32 i = 0; i < kCandidateCount; ++i) {
        if (!passes(i)) continue;
        TargetCtrl* t = candidates[i].target.GetTarget();
        const zk_float32 value = measure(t, weighted ? t->GetWeight() : 1.0f);
        // The comparison is strict, so of two equal candidates the one in the lower slot stays.
        if (chosen == nullptr || better(value, chosenMeasure)) chosen = t, chosenMeasure = value;
    }
    TargetCtrl* result = nullptr;
    // The results are already sorted, so the first visible one from the matching end is enough:
    // the back for the largest, the front for the smallest. Weights have no say in that order.
    if (largest) {
        for (auto it = results.rbegin(); it != results.rend() && result == nullptr; ++it)
            if (seen(*it)) result = *it;
    } else {
        for (auto it = results.begin(); it != results.end() && result == nullptr; ++it)
            if (seen(*it)) result = *it;
    }
    // The sensor's result must be strictly better to win, so an equal measure keeps the candidate.
    if (result != nullptr && (chosen == nullptr || better(measure(result, result->GetWeight()), chosenMeasure)))
        chosen = result;
    currentTarget.Set(chosen);
}

void SearchOrvaneCtrl::SearchMapTarget(const Orvane::OrvaneEvent& event) {
    using namespace SearchOrvaneCtrlSearchDetail;
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapObjectQuery query;
    const zk_int32 pick = ArgInt(event, 4);
    // The flags and PickResult must be given the same pick, as the end that is taken only makes
    // sense for the matching order.
    query.flags = FlagsByPick(pick);
    query.rangeLow = ArgInt(event, 1);
    query.rangeHigh = ArgInt(event, 2);
    query.radius = ArgFloat(event, 3);
    SetOrigin(query.origin, OwnPosition());
    query.entitySwitch = ArgBool(event, 5) ? 1 : 0;
    query.entity = owner != nullptr ? owner->GetCharacter() : nullptr;
    sensor.SearchMapObjects(query);
    PickResult(sensor.GetResults(), pick);
}

void SearchOrvaneCtrl::SearchLocationRange(const Orvane::OrvaneEvent& event) {
    using namespace SearchOrvaneCtrlSearchDetail;
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapLocationQuery query;
    query.flags = kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorRangeTest;
    query.rangeLow = ArgInt(event, 1);
    query.rangeHigh = ArgInt(event, 2);
    query.radius = ArgFloat(event, 3);
    // The centre stays at the world origin.
    query.firstIdSwitch = 1;
    query.firstId = kCategoryLinkLocation;
    // Finding nothing clears the current target; the command does not fall back on the previous
    // one.
    currentTarget.Set(sensor.SearchMapLocations(query) > 0 ? sensor.GetResults().front() : nullptr);
}

void SearchOrvaneCtrl::SearchLocationAround(const Orvane::OrvaneEvent& event) {
    using namespace SearchOrvaneCtrlSearchDetail;
    const zk_int32 low = ArgInt(event, 1), high = ArgInt(event, 2), pick = ArgInt(event, 4);
    const TargetCtrl* target = currentTarget.GetTarget();
    // With a single id the current target may already be the location asked for. A living one is
    // kept without a new search and without a new range test. A dead one is dropped, and only the
    // next command searches again.
    if (high == -1) {
        const TargetMapGeneralLocationCtrl* location = AsLocation(target);
        if (location != nullptr && location->GetLocationId() == low &&
            location->GetLocationCategory() == kCategoryAround) {
            if (!location->IsAlive()) currentTarget.Set(nullptr);
            return;
        }
    }
    Vector4 centre = OwnPosition();
    // The centre moves to the current target only if the script asks for it and there is one;
    // otherwise the search runs around the character.
    if (ArgBool(event, 5) && target != nullptr) target->GetPosition(&centre);
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapLocationQuery query;
    query.flags = FlagsByPick(pick);
    query.rangeLow = low;
    query.rangeHigh = high;
    query.radius = ArgFloat(event, 3);
    SetOrigin(query.origin, centre);
    query.firstIdSwitch = 1;
    query.firstId = kCategoryAround;
    sensor.SearchMapLocations(query);
    PickResult(sensor.GetResults(), pick);
}

void SearchOrvaneCtrl::TargetLocationById(zk_int32 id, zk_int32 category) {
    using namespace SearchOrvaneCtrlSearchDetail;
    const TargetMapGeneralLocationCtrl* location = AsLocation(currentTarget.GetTarget());
    // Repeating the command for the location already targeted costs no search. If that location is
    // no longer alive the target is cleared and the call ends without looking for another.
    if (location != nullptr && location->GetLocationId() == id && location->GetLocationCategory() == category) {
        if (!location->IsAlive()) currentTarget.Set(nullptr);
        return;
    }
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapLocationQuery query;
    query.flags = kGameSensorTargetableOnly;
    query.rangeLow = id;
    query.rangeHigh = -1;
    query.firstIdSwitch = 1;
    query.firstId = category;
    currentTarget.Set(sensor.SearchMapLocations(query) > 0 ? sensor.GetResults().front() : nullptr);
}

void SearchOrvaneCtrl::TargetLinkLocation(const Orvane::OrvaneEvent& event) {
    const ChrAiGeneratorLink* link = owner != nullptr ? owner->generatorLink.get() : nullptr;
    const zk_int32 id = link != nullptr ? link->GetLinkLocationId(ArgInt(event, 1)) : 0;
    // An id of -1 leaves the current target untouched. A missing link gives 0 instead, which does
    // go on to the search.
    if (id == -1) return;
    TargetLocationById(id, SearchOrvaneCtrlSearchDetail::kCategoryLinkLocation);
}

// Works on the link's second set of ids and on category 5, where TargetLinkLocation uses the first
// set and category 2. Without a link the id is 0 here too.
void SearchOrvaneCtrl::TargetLinkLocation2(const Orvane::OrvaneEvent& event) {
    // No -1 check here, and no range test: the search finds the id anywhere.
    const ChrAiGeneratorLink* link = owner != nullptr ? owner->generatorLink.get() : nullptr;
    const zk_int32 id = link != nullptr ? link->GetLinkLocationId2(ArgInt(event, 1)) : 0;
    TargetLocationById(id, SearchOrvaneCtrlSearchDetail::kCategoryAround);
}
