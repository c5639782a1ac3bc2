// The AI scripts' environment queries 7000-7999: questions about the current target, the
// candidates and watched locations, the home and link locations, the senses and a few state flags.
// Queries change nothing but the location cache a look-up may refill.
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace SearchOrvaneCtrlQueriesDetail {

// Degrees are the scripts' unit and radians the one used inside; these two constants convert
// between them at the edge of the queries.
constexpr zk_float32 kDegreesPerRadian = 57.29578f;
constexpr zk_float32 kRadiansPerDegree = 1.0f / kDegreesPerRadian;
constexpr zk_float32 kFullTurn = 6.2831855f;
// The comParam row's far limit (float) and approach mode (byte), and their values without a row.
constexpr zk_size_t kRowFarLimit = 28;
// Byte 60 holds 0 to 3 as a fixed mode or 4 to have the mode taken from the owner's random word;
// GetTargetApproachDistance reads it.
constexpr zk_size_t kRowApproachMode = 60;
constexpr zk_float32 kNoRowFarLimit = 50.0f;
constexpr zk_uint8 kNoRowApproachMode = 2;
// A home radius at or below this counts as no radius at all. Query 7015 then answers 999 instead
// of dividing by a value near zero.
constexpr zk_float32 kNoHomeRange = 0.0001f;
constexpr zk_float32 kNoHomeRangeAnswer = 999.0f;

// Argument n (from 1) read as the scripts' integer, float and bool; the copy releases a counted
// temporary when it goes.
zk_int32 Int(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) { return query.GetCell(n).ToInt(); }
zk_float32 Float(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) { return query.GetCell(n).ToFloat(); }
// Goes through the integer reading, so every non-zero integer counts as true, negative ones
// included.
bool Bool(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) { return Int(query, n) != 0; }

using ZKVectorHelpers::Length;
// The w of the result is 0 whatever the inputs hold, so a difference of two points is a direction
// and its w cannot leak into a length.
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
Vector4 Flat(const Vector4& v) { return {v.x, 0.0f, v.z, 0.0f}; }
zk_float32 Distance(const Vector4& a, const Vector4& b) { return Length(Sub(a, b)); }
zk_float32 FlatDistance(const Vector4& a, const Vector4& b) { return Length(Flat(Sub(a, b))); }
// The y component of a x b.
zk_float32 CrossY(const Vector4& a, const Vector4& b) { return a.z * b.x - a.x * b.z; }

// The unsigned angle between two directions (0 to pi).
zk_float32 Angle(const Vector4& a, const Vector4& b) {
    // The cross product's length and the dot product both scale with the two vectors, so neither
    // needs to be normalised, and a zero vector gives atan2(0, 0) = 0 instead of a division by
    // zero. For a = (0, 0, 1) and b = (1, 0, 0) the cross product is (0, 1, 0) and the dot product
    // 0, which gives a quarter turn.
    const Vector4 c = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    return std::fabs(WrapAngle(std::atan2(Length(c), a.x * b.x + a.y * b.y + a.z * b.z)));
}
zk_float32 DegreeAngle(const Vector4& a, const Vector4& b) { return Angle(a, b) * kDegreesPerRadian; }

// Copies the bytes instead of casting the pointer, because a byte row promises neither the
// alignment nor the type of a float. The caller must pass a row that is not null.
zk_float32 RowFloat(const zk_uint8* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, row + offset, sizeof value);
    return value;
}

// Keeps the matrix of the first dummy polygon a model hands over.
class FirstDummyPolyMatrix : public ModelDummyPolyCollector {
public:
    // The model may hand over several polygons of one id. The first wins and later calls return at
    // once, so the order of collection decides which matrix is used.
    void Add(const DummyPolyMatrixQuery& query) override {
        if (found) return;
        found = true;
        zk_float32 rows[4][4];
        query.GetMatrix(rows);
        for (zk_int32 r = 0; r < 4; ++r) matrix.row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    }
    bool found = false;
    Matrix44 matrix = Matrix44::Identity();
};

// The dummy polygon's matrix, the character's own world matrix when its model has none of the id.
Matrix44 DummyPolyMatrix(CharacterCtrl* character, zk_int32 id) {
    // Without a character the identity matrix stands in, so its origin is the world origin and its
    // third axis is +Z. Query 7009 would then measure from (0, 0, 0).
    if (character == nullptr) return Matrix44::Identity();
    FirstDummyPolyMatrix dummy;
    character->CollectDummyPolys(id, &dummy);
    return dummy.found ? dummy.matrix : character->GetWorldMatrix();
}

// The matrices are stored by rows: rows 0 to 2 are the axes and row 3 the translation. The queries
// take row 2 as the forward axis of a dummy polygon.
Vector4 Axis(const Matrix44& m, zk_int32 r) { return {m.row[r].x, m.row[r].y, m.row[r].z, 0.0f}; }
Vector4 Origin(const Matrix44& m) { return {m.row[3].x, m.row[3].y, m.row[3].z, 1.0f}; }

Vector4 TargetPosition(const TargetCtrl& target) {
    Vector4 position;
    target.GetPosition(&position);
    return position;
}

// Whether the character has a locked entry whose target is the watched character.
bool Watches(const CharacterCtrl* watcher, const CharacterCtrl* watched) {
    // A watcher may be null, which lets callers pass an entry that is not a character without
    // testing it first.
    const CharacterLockTargetCtrl* lock = watcher != nullptr ? watcher->GetLockTargetCtrl() : nullptr;
    // The test of the watched character matters for the comparison below: a locked target without
    // an entity would otherwise match a null character.
    if (lock == nullptr || watched == nullptr || lock->GetLockedEntry() == nullptr) return false;
    const TargetCtrl* locked = lock->GetLockedTarget();
    return locked != nullptr && locked->GetEntity() == static_cast<const GameEntity*>(watched);
}

// The brightness manager of the world's map manager; null without a world or a map manager.
const MapGameBrightManager* MapBrightManager() {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetBrightManager() : nullptr;
}

}  // namespace SearchOrvaneCtrlQueriesDetail

// Measures the distance while allowing for movement. The target's path over a short lead time
// becomes a segment, and the character's present and slightly advanced positions are measured
// against it. The mode from the logic row sets the length of the lead. Query 7018 is the user in
// the queries.
zk_float32 SearchOrvaneCtrl::GetTargetApproachDistance() const {
    using namespace SearchOrvaneCtrlQueriesDetail;
    const TargetCtrl* target = currentTarget.GetTarget();
    if (target == nullptr) return kNoTargetDistance;
    const zk_uint8* row = owner != nullptr ? owner->GetLogicRow() : nullptr;
    zk_uint8 mode = row != nullptr ? row[kRowApproachMode] : kNoRowApproachMode;
    // Mode 4 can only come from a row, and a row only from an owner, so the owner is not null
    // here. The low two bits pick mode 0 to 3: a random word of 7 gives mode 3. The mode stays the
    // same until the word changes.
    if (mode == 4) mode = static_cast<zk_uint8>(owner->randomWord & 3u);
    const Vector4 p = OwnPosition();
    // The lead needs a measured velocity, which is read from a character's physical proxy, so
    // other targets answer with their plain distance.
    if (!currentTarget.IsCharacterTarget()) return target->GetDistance(p);

    const CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
    const ChrPhysicalProxy* ownProxy = own != nullptr ? own->GetPhysicalProxy() : nullptr;
    // Stays at the present position when the character has no proxy; the second distance below
    // then equals the first.
    Vector4 ahead = p;
    if (ownProxy != nullptr) {
        const Vector4& v = ownProxy->GetMeasuredVelocity();
        ahead = {p.x + 0.05f * v.x, p.y + 0.05f * v.y, p.z + 0.05f * v.z, p.w};
    }
    const Vector4 t = GetTargetPosition();
    // The factor applied to the target's velocity. Mode 0 and any mode above 4 give 0, which
    // leaves the led position on the target and the segment without length.
    const zk_float32 k = mode == 1 ? 0.02f : mode == 2 ? 0.05f : mode == 3 ? 0.1f : 0.0f;
    const CharacterCtrl* other = currentTarget.GetCharacter();
    const ChrPhysicalProxy* otherProxy = other != nullptr ? other->GetPhysicalProxy() : nullptr;
    Vector4 led = t;
    if (otherProxy != nullptr && k > 0.0f) {
        const Vector4& v = otherProxy->GetMeasuredVelocity();
        led = {t.x + k * v.x, t.y + k * v.y, t.z + k * v.z, t.w};
    }
    // The segment is stored as a start and a direction, so the second member is the offset to the
    // led position and not the end point itself.
    const Segment3 path = {t, Sub(led, t)};
    zk_float32 along = 0.0f;
    const zk_float32 d1 = std::sqrt(SegmentPointDistanceSq(&p, &path, &along));
    zk_float32 h;
    // A nearest point at the very start means the target is not coming closer, so the led position
    // is measured. With the character at z = 0, the target at z = 10 moving away at 5 and mode 3,
    // the led position is 10.5 and so is the answer.
    if (along < 0.0001f) {
        h = Distance(led, p);
    } else {
        zk_float32 unused = 0.0f;
        // An approaching target gives the smaller of the two distances. With the target at z = 10
        // moving at -5 in mode 3, the segment ends at 9.5. A character moving at 4 is advanced to
        // 0.2, so the answer is 9.3 and not 9.5.
        h = std::min(d1, std::sqrt(SegmentPointDistanceSq(&ahead, &path, &unused)));
    }
    // Without a lead the ordinary distance is preferred once the two differ by more than 0.1: 5.3
    // against 5.0 returns 5.3, while 5.05 against 5.0 returns 5.0.
    if (mode == 0) {
        const zk_float32 plain = GetTargetDistance();
        if (std::fabs(plain - h) > 0.1f) return plain;
    }
    return h;
}

// Answers whether someone has this character locked, looking at a wider circle with each mode: 0
// the current target, 1 the candidates, 2 the characters a fresh sensor search finds. All three
// end in Watches, and an unknown mode answers false.
bool SearchOrvaneCtrl::IsWatched(zk_int32 mode) const {
    using namespace SearchOrvaneCtrlQueriesDetail;
    const CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
    if (own == nullptr) return false;
    switch (mode) {
        case 0: {
            const TargetCtrl* target = currentTarget.GetTarget();
            return target != nullptr && target->GetKind() == kTargetKindCharacter &&
                   Watches(currentTarget.GetCharacter(), own);
        }
        case 1:
            // Empty slots need no test of their own, because Watches rejects a null watcher.
            for (const SearchCandidate& entry : candidates)
                if (Watches(entry.target.GetCharacter(), own)) return true;
            return false;
        case 2: {
            // Mode 2 runs a whole character search on each call, on the temporary heap, so it
            // costs far more than the other two modes. The results are read while the sensor is
            // still alive.
            GameSensor sensor(GetTempHeapAllocator());
            GameSensorQuery query;
            query.flags = kGameSensorTargetableOnly | kGameSensorLeaveOutSource;
            // A half angle above a full turn switches the view cone off, so characters behind
            // count too.
            query.halfAngle = kFullTurn + 1.0f;
            const ChrAttributeRecord* attributes = own->GetAttributeRecord();
            query.attribute = static_cast<zk_uint8>(attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0);
            // Only the hostile relation is switched on here, judged from the character's own team
            // type set just above.
            query.includeHostile = 1;
            const Vector4 p = OwnPosition();
            query.origin[0] = p.x;
            query.origin[1] = p.y;
            query.origin[2] = p.z;
            // The source is the character's own first target. Together with the leave-out flag it
            // keeps the character from being found by its own search.
            query.source = own->GetTargetCount() > 0 ? own->GetTarget(0) : nullptr;
            sensor.SearchCharacters(query);
            for (const TargetCtrl* result : sensor.GetResults())
                if (result != nullptr && Watches(CharacterCtrl::CastFrom(result->GetEntity()), own)) return true;
            return false;
        }
        default:
            return false;
    }
}

void SearchOrvaneCtrl::EvaluateQuery(Orvane::OrvaneValue& result, const Orvane::OrvaneEnvironmentQuery& query,
                                     void* context) {
    (void)context;
    using namespace SearchOrvaneCtrlQueriesDetail;
    // The answer is the integer 0 until a case replaces it. Unknown ids, a missing owner and a
    // missing target all rely on this, also for queries that otherwise answer with a float.
    result.SetInt(0);
    const zk_int32 id = query.GetId();
    TargetCtrl* target = currentTarget.GetTarget();
    CharacterCtrl* own = owner != nullptr ? owner->GetCharacter() : nullptr;
    CharacterCtrl* targetCharacter = target != nullptr ? currentTarget.GetCharacter() : nullptr;
    const ChrStatusRecord* status = own != nullptr ? own->GetStatusRecord() : nullptr;
    const ChrAiGeneratorLink* link = owner != nullptr ? owner->generatorLink.get() : nullptr;
    const Vector4 p = OwnPosition();
    // The forward direction is +Z unless a character supplies its own, so the angle queries still
    // have a direction to compare with.
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    if (own != nullptr) own->GetForward(&f);
    const auto setBool = [&result](bool value) { result.SetInt(value ? 1 : 0); };
    // Every query about the target answers 0 without one.
    const auto needsTarget = [id]() {
        switch (id) {
            case 7002: case 7003: case 7004: case 7005: case 7006: case 7007: case 7008: case 7009:
            case 7012: case 7013: case 7014: case 7016: case 7017: case 7018: case 7061: case 7062:
            case 7075: case 7093: case 7310:
                return true;
            default:
                return false;
        }
    };
    // The cases listed in needsTarget use the target pointer without testing it, so a new case
    // that does the same must be added to that list.
    if (target == nullptr && needsTarget()) return;
    const Vector4 t = GetTargetPosition();
    // Without a generator link the character counts as standing at home: the distance of query
    // 7010 is then 0.
    const Vector4 home = link != nullptr ? link->GetHomePosition() : p;
    const zk_float32 homeRange = link != nullptr ? link->GetHomeRadius() : ChrAiGeneratorLink::kDefaultHomeRadius;
    // Without a link the id is -1, which query 7092 reports as no location.
    const auto linkId = [link](zk_int32 index) { return link != nullptr ? link->GetLinkLocationId(index) : -1; };
    const auto linkId2 = [link](zk_int32 index) { return link != nullptr ? link->GetLinkLocationId2(index) : -1; };
    // Whether a candidate passing the filter of the kind satisfies the test of its position.
    const auto anyCandidate = [this](zk_int32 kind, auto&& test) {
        // The tests use the candidate's target directly, so the filter has to come first in the
        // condition and must let no empty slot through. The scan stops at the first candidate that
        // satisfies the test.
        for (zk_int32 i = 0; i < kCandidateCount; ++i)
            if (PassesFilter(kind, i, -1) && test(candidates[i])) return true;
        return false;
    };
    const auto nearestWatch = [this](const Vector4& point) {
        // Stays at FLT_MAX when no watched location is held. Query 7094 hands that value to the
        // script as it is, and query 7062 answers false with it.
        zk_float32 best = FLT_MAX;
        for (const TargetRef& watch : watchTargets)
            if (const TargetCtrl* w = watch.GetTarget()) best = std::min(best, w->GetHorizontalDistance(point));
        return best;
    };

    switch (id) {
        case 7001: result.SetFloat(GetTargetDistance()); break;
        // Only the target's offset is flattened, and the answer has no sign: left and right both
        // give 0 to 180. Query 7017 gives a signed angle.
        case 7002: result.SetFloat(DegreeAngle(f, Flat(Sub(t, p)))); break;
        case 7003: setBool(IsWithinBearing(t, Float(query, 1), Float(query, 2))); break;
        case 7004:
            // The signs of the four angles are dropped before the conversion, so a script may
            // write -30 or 30 for the same limit.
            setBool(IsWithinAngles(t, std::fabs(Float(query, 1)) * kRadiansPerDegree,
                                   std::fabs(Float(query, 2)) * kRadiansPerDegree,
                                   std::fabs(Float(query, 3)) * kRadiansPerDegree,
                                   std::fabs(Float(query, 4)) * kRadiansPerDegree, Bool(query, 5), Bool(query, 6)));
            break;
        // Compares the target's direction with the way from the target to the character, so 0
        // means it points straight at the character and 180 straight away.
        case 7005: result.SetFloat(DegreeAngle(GetTargetDirection(), Flat(Sub(p, t)))); break;
        case 7006: result.SetFloat(FlatDistance(t, p)); break;
        case 7007: result.SetFloat(t.y - p.y); break;
        case 7008: result.SetInt(target->GetHp()); break;
        case 7009: result.SetFloat(target->GetDistance(Origin(DummyPolyMatrix(own, Int(query, 1))))); break;
        case 7010: result.SetFloat(Distance(p, home)); break;
        // The comparison is strict, so a character exactly on the radius still counts as at home.
        case 7011: setBool(Distance(p, home) > homeRange); break;
        case 7012: {
            const Matrix44 m = DummyPolyMatrix(own, Int(query, 1));
            // Unlike query 7002 this keeps the height difference, since neither vector is
            // flattened. The angle is taken at the dummy polygon and not at the character's
            // position.
            result.SetFloat(DegreeAngle(Axis(m, 2), Sub(t, Origin(m))));
            break;
        }
        case 7013: {
            const Vector4 v = Flat(Sub(p, t));
            const Vector4 g = GetTargetDirection();
            zk_float32 bearing = Angle(g, v);
            // Turns the unsigned angle into a bearing over a full turn. With the target's
            // direction at +Z, a character on its -X side reads 90 and one on its +X side 270.
            if (CrossY(v, g) < 0.0f) bearing = -bearing + kFullTurn;
            bearing *= kDegreesPerRadian;
            // Both limits are inclusive and the range does not wrap at 0, so the first argument
            // must be the smaller one. IsWithinBearing is the test that handles wrapping.
            setBool(Float(query, 1) <= bearing && bearing <= Float(query, 2));
            break;
        }
        case 7014: setBool(targetCharacter != nullptr && targetCharacter->GetBrightnessState()->GetBright() != 0); break;
        case 7015:
            // The distance as a percentage of the home radius: 6 units out with a radius of 12
            // gives 50, and values above 100 mean outside.
            result.SetFloat(homeRange <= kNoHomeRange ? kNoHomeRangeAnswer : 100.0f * Distance(p, home) / homeRange);
            break;
        case 7016:
        case 7017: {
            const Matrix44 m = own != nullptr ? own->GetWorldMatrix() : Matrix44::Identity();
            const zk_float32 x = Float(query, 1), y = Float(query, 2), z = Float(query, 3);
            // Takes the arguments as an offset in the character's own axes and moves it into the
            // world. With axes along the world's and the character at (5, 0, 5), the offset (0, 0,
            // 2) lands at (5, 0, 7).
            const Vector4 l = {x * m.row[0].x + y * m.row[1].x + z * m.row[2].x + m.row[3].x,
                               x * m.row[0].y + y * m.row[1].y + z * m.row[2].y + m.row[3].y,
                               x * m.row[0].z + y * m.row[1].z + z * m.row[2].z + m.row[3].z, 1.0f};
            if (id == 7016) {
                result.SetFloat(FlatDistance(t, l));
                break;
            }
            const Vector4 v = Flat(Sub(t, l));
            const zk_float32 angle = Angle(f, v);
            // The sign is positive when the target lies towards +X of a character facing +Z,
            // giving 90 there and -90 on the other side. This is the opposite sense to
            // IsWithinBearing and query 7013.
            result.SetFloat((CrossY(f, v) < 0.0f ? -angle : angle) * kDegreesPerRadian);
            break;
        }
        case 7018: {
            const zk_float32 d = GetTargetApproachDistance();
            setBool(Float(query, 1) <= d && d <= Float(query, 2));
            break;
        }
        case 7020: {
            const zk_float32 lo = Float(query, 1), hi = Float(query, 2);
            // Cell 0 is not an argument, so a third argument exists only from four cells on.
            // Shorter calls use filter kind 0.
            const zk_int32 kind = query.GetCellCount() < 4 ? 0 : Int(query, 3);
            setBool(anyCandidate(kind, [&](const SearchCandidate& c) {
                const zk_float32 d = Distance(p, TargetPosition(*c.target.GetTarget()));
                return lo <= d && d <= hi;
            }));
            break;
        }
        case 7021: {
            const Vector4 at = Origin(DummyPolyMatrix(own, Int(query, 2)));
            const zk_float32 limit = Float(query, 3);
            const bool closer = Bool(query, 4);
            setBool(anyCandidate(Int(query, 1), [&](const SearchCandidate& c) {
                // The flag selects which side of the limit is wanted, and one candidate on that
                // side is enough. With candidates at 3 and 8 and a limit of 5, both true and false
                // for the flag answer 1, so false does not mean that nobody is near.
                return (Distance(at, TargetPosition(*c.target.GetTarget())) < limit) == closer;
            }));
            break;
        }
        case 7022: {
            const Matrix44 m = DummyPolyMatrix(own, Int(query, 2));
            const zk_float32 limit = Float(query, 3);
            const bool inside = Bool(query, 4);
            setBool(anyCandidate(Int(query, 1), [&](const SearchCandidate& c) {
                // The same pattern as 7021 with an angle in degrees around the dummy polygon's
                // third axis. An angle equal to the limit counts as outside.
                return (DegreeAngle(Axis(m, 2), Sub(TargetPosition(*c.target.GetTarget()), Origin(m))) < limit) ==
                       inside;
            }));
            break;
        }
        case 7060: {
            const zk_uint8* row = owner != nullptr ? owner->GetLogicRow() : nullptr;
            setBool(GetTargetDistance() > (row != nullptr ? RowFloat(row, kRowFarLimit) : kNoRowFarLimit));
            break;
        }
        case 7061: setBool(targetCharacter != nullptr && ChrAiStandInCalls::StateFlagB(targetCharacter)); break;
        case 7062: setBool(nearestWatch(TargetPosition(*target)) < 0.0f); break;
        // In this family the answer is true when the location is farther than the limit, not
        // nearer. The look-ups use category 2 for one group of locations and 5 for the other.
        case 7070: setBool(FindLocation(p, Int(query, 1), 2, 0) > Float(query, 2)); break;
        // The smallest distance over the filtered candidates is compared, so this is true only
        // when every one of them is beyond the limit.
        case 7071: setBool(FindLocationNearCandidates(Int(query, 1), 0, Int(query, 3)) > Float(query, 2)); break;
        case 7072: setBool(FindLocation(p, Int(query, 1), 5, 0) > Float(query, 2)); break;
        case 7073: setBool(FindLocation(p, linkId2(Int(query, 1)), 5, 0) > Float(query, 2)); break;
        case 7074: setBool(own != nullptr && ChrAiStandInCalls::StateFlagA(own)); break;
        case 7075: setBool(FindLocation(TargetPosition(*target), Int(query, 1), 2, 0) > Float(query, 2)); break;
        case 7080: setBool(IsTargetLost()); break;
        // This query and 7082 to 7085 are not in needsTarget, so the sense controller is also
        // called while there is no target and then receives null.
        case 7081: if (owner != nullptr) setBool(owner->GetSenseCtrl().IsBlockedAhead(target)); break;
        // The two ids share one test. 7084 passes its second argument on, while 7082 has none and
        // passes -1 in its place.
        case 7082:
        case 7084:
            if (owner != nullptr)
                setBool(owner->GetSenseCtrl().IsPathBlockedByWall(target, Float(query, 1),
                                                                  id == 7082 ? -1.0f : Float(query, 2)));
            break;
        case 7083:
        case 7085:
            if (owner != nullptr)
                setBool(owner->GetSenseCtrl().IsPathBlockedByGimmick(target, Float(query, 1),
                                                                     id == 7083 ? -1.0f : Float(query, 2)));
            break;
        case 7086: if (owner != nullptr) setBool(owner->GetSenseCtrl().IsStuckOnWall()); break;
        case 7087: if (owner != nullptr) setBool(owner->GetSenseCtrl().IsJammed() || owner->IsStuckCooldown()); break;
        case 7090: setBool(FindLocation(p, linkId(Int(query, 1)), 2, 0) > Float(query, 2)); break;
        case 7091: setBool(FindLocationNearCandidates(linkId(Int(query, 1)), 0, Int(query, 3)) > Float(query, 2)); break;
        // Both 0 and -1 count as no location, so only a positive id answers true.
        case 7092: setBool(linkId(Int(query, 1)) > 0); break;
        case 7093:
            setBool(FindLocation(TargetPosition(*target), linkId(Int(query, 1)), 2, 0) > Float(query, 2));
            break;
        case 7094: result.SetFloat(nearestWatch(p)); break;
        case 7095: if (owner != nullptr) setBool(owner->GetSenseCtrl().IsAgainstWall()); break;
        case 7100:
            // Reads the flag stored by RefreshCandidate, so the answer can lag behind the
            // candidate by up to its refresh interval. Query 7101 reads the light level directly.
            setBool(anyCandidate(Int(query, 1),
                                 [](const SearchCandidate& c) { return (c.flags & SearchCandidate::kFlagLight) != 0; }));
            break;
        case 7101:
            // The manager serves only as a gate: without one the answer stays 0, while the radius
            // comes from a static function.
            if (SearchOrvaneCtrlQueriesDetail::MapBrightManager() == nullptr) break;
            setBool(anyCandidate(Int(query, 1), [&](const SearchCandidate& c) {
                const CharacterCtrl* character = c.target.GetCharacter();
                return character != nullptr && character->GetStatusRecord() != nullptr &&
                       Distance(p, TargetPosition(*c.target.GetTarget())) <=
                           MapGameBrightManager::GetCharacterLightRadius(ChrAiStateTests::LightLevel(character));
            }));
            break;
        case 7110: result.SetInt(candidateCount); break;
        case 7120: setBool(keepCount < 0.0f); break;
        case 7200: setBool(status != nullptr && status->GetStatusFlag(ChrStatusFlag::TargetOnLadder)); break;
        case 7201:
            setBool(status != nullptr && status->GetStatusFlag(ChrStatusFlag::TargetAbove) && status->GetStatusFlag(ChrStatusFlag::LadderAttached));
            break;
        case 7202: setBool(status != nullptr && status->GetStatusFlag(ChrStatusFlag::TargetBelow)); break;
        case 7300: setBool(target != nullptr); break;
        case 7301: {
            const zk_int32 kind = Int(query, 1);
            // Kind 4 asks for the absence of a target, so it is the only kind answering true here.
            // With a target present it falls to the default below and answers 0.
            if (target == nullptr) {
                setBool(kind == 4);
                break;
            }
            // Null for targets that are not characters, which makes kind 8 answer false for them.
            const ChrAttributeRecord* team = targetCharacter != nullptr ? targetCharacter->GetAttributeRecord() : nullptr;
            switch (kind) {
                case 0: setBool(target->GetKind() == kTargetKindCharacter); break;
                case 1: setBool(target->GetKind() == kTargetKindMap); break;
                case 2: setBool(target->GetKind() == kTargetKindGenerator); break;
                case 3: setBool(target->GetKind() == kTargetKindGeneralLocation); break;
                case 5: setBool(currentTarget.IsRelation(own, TargetRef::kRelationCode1)); break;
                case 6: setBool(currentTarget.IsRelation(own, TargetRef::kRelationCode0)); break;
                case 8: setBool(team != nullptr && team->byteA == 0); break;
                default: break;
            }
            break;
        }
        case 7302: if (owner != nullptr) setBool(owner->IsLockedOn()); break;
        case 7303: result.SetInt(searchIssued); break;
        case 7304: setBool(IsWatched(Int(query, 1))); break;
        case 7305: result.SetInt(fixedMode); break;
        case 7306: if (owner != nullptr) setBool(owner->IsStateWordS20Clear()); break;
        case 7310: setBool(Perceives(Bool(query, 1), target)); break;
        case 7320: if (owner != nullptr) setBool(owner->FindHeardSound()); break;
        case 7321: if (owner != nullptr) result.SetFloat(owner->GetHeardSoundAngle()); break;
        case 7800: setBool(SearchOrvaneStandIns::EventAiTarget() != nullptr); break;
        case 7801: if (owner != nullptr) setBool(owner->GetMapObjectCtrl().IsMirrored()); break;
        default: break;
    }
}
