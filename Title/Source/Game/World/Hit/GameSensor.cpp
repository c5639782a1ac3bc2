/*
 * Fills one result list with the targets that pass a query. A search empties the list, gets the
 * target manager from the game world, walks the slots of one target kind, tests each target and
 * hands the rest to Sort. The character search keeps its tests in PassesCharacter, while the other
 * three test in the loop and share InRange. The list holds plain pointers to the manager's
 * targets, and the next search on the same sensor overwrites it.
 */
#include "Title/Source/Game/World/Hit/GameSensor.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace GameSensorDetail {

constexpr zk_float32 kTwoPi = 6.2831854820251465f;

const TargetManager* Targets() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetTargetManager() : nullptr;
}

zk_float32 SquaredDistance(const zk_float32 (&origin)[3], const Vector4& p) {
    const zk_float32 x = p.x - origin[0];
    const zk_float32 y = p.y - origin[1];
    const zk_float32 z = p.z - origin[2];
    return x * x + y * y + z * z;
}

// Measures to the target's position, whereas PassesCharacter measures to its target point. The
// limit itself is outside: with radius 5, an offset of (3, 0, 4) tests 25 < 25 and fails.
bool InRange(zk_uint32 flags, zk_float32 radius, const zk_float32 (&origin)[3], const TargetCtrl& target) {
    if ((flags & kGameSensorRangeTest) == 0) return true;
    Vector4 position;
    target.GetPosition(&position);
    return SquaredDistance(origin, position) < radius * radius;
}

// The height-test value of a character: its status record's kind (0 without one).
zk_int32 HeightTestValue(GameEntity* entity) {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr ? status->kind : 0;
}

bool PassesCharacter(const GameSensorQuery& q, const TargetCtrl& target) {
    if (q.kindFilter == 1 && target.IsTypeClass2()) return false;
    if (q.kindFilter == 2 && !target.IsTypeClass2()) return false;
    // 255 (no team) reads as negative: such targets are not filtered by relation.
    const zk_int32 team = static_cast<zk_int8>(target.GetTeamType());
    // A target is neutral when neither table test holds. The three include switches default to 0,
    // so a query that sets none of them keeps only targets with a negative team.
    if (team >= 0) {
        const bool hostile = ChrAttributeTable::IsKindA(q.attribute, team);
        const bool friendly = ChrAttributeTable::IsKindNone(q.attribute, team);
        if (!hostile && !friendly && q.includeNeutral == 0) return false;
        if (hostile && q.includeHostile == 0) return false;
        if (friendly && q.includeFriendly == 0) return false;
    }
    if ((q.flags & kGameSensorTargetableOnly) && !target.IsAlive()) return false;
    if ((q.flags & kGameSensorLeaveOutSource) && q.source != nullptr) {
        // Compared by entity rather than by target, so every target of the searcher's entity is
        // left out; a source without an entity leaves out nothing.
        GameEntity* own = q.source->GetEntity();
        if (own != nullptr && target.GetEntity() == own) return false;
    }
    // Filling the low 17 bits with ones on both sides leaves the upper 15 to compare: 0x00120005
    // and 0x00130005 both become 0x0013FFFF and match, while 0x00140005 becomes 0x0015FFFF and
    // does not.
    if ((q.flags & kGameSensorSameGroup) && (static_cast<zk_uint32>(target.GetLocationComponentId()) | 0x1FFFFu) !=
                                                (static_cast<zk_uint32>(q.groupWord) | 0x1FFFFu))
        return false;
    if (q.requireStateFlag != 0 && !target.IsFlagClear()) return false;
    if (q.leaveOutTypeFlag1 != 0 && target.IsModeColumn1Set()) return false;
    Vector4 aim;
    target.GetTargetPoint(&aim);
    if (q.flags & kGameSensorRangeTest) {
        const zk_float32 d2 = SquaredDistance(q.origin, aim);
        if (!(d2 < q.radius * q.radius)) return false;
        // The cone is tested only together with the range. A half angle of 0 is still a cone, with
        // cosine 1, and lets in practically nothing.
        if (q.halfAngle > -kTwoPi && q.halfAngle < kTwoPi) {
            const zk_float32 length = std::sqrt(d2);
            // Dividing by the length gives the cosine of the angle between view direction and
            // target. A target exactly at the origin has no angle and counts as 0, so it passes
            // only cones wider than about 90 degrees to each side.
            const zk_float32 dot = length > 0.0f ? (q.direction[0] * (aim.x - q.origin[0]) +
                                                    q.direction[1] * (aim.y - q.origin[1]) +
                                                    q.direction[2] * (aim.z - q.origin[2])) /
                                                       length
                                                 : 0.0f;
            if (!(dot > GameSensor::ConeCosine(q.halfAngle))) return false;
        }
    }
    if (q.flags & kGameSensorHeightTest) {
        // Characters of kind 0 or 1 and targets without a status record skip this test; for the
        // rest it limits the vertical gap between target point and position.
        if (HeightTestValue(target.GetEntity()) > 1) {
            Vector4 position;
            target.GetPosition(&position);
            if (std::fabs(aim.y - position.y) > q.heightLimit) return false;
        }
    }
    return true;
}

}  // namespace GameSensorDetail

GameSensor::GameSensor(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

GameSensor::~GameSensor() = default;

// A polynomial in x squared, so the sign of the angle does not matter. It follows the cosine
// closely up to pi: pi/2 gives 1 - 1.2222 + 0.2361 - 0.0139, about 0, and pi gives about -1.
zk_float32 GameSensor::ConeCosine(zk_float32 x) {
    const zk_float32 x2 = x * x;
    return 1.0f - 0.495348f * x2 + 0.0387826f * x2 * x2 - 0.00092458795f * x2 * x2 * x2;
}

// With low 10, a high of 20 takes 10 to 20 inclusive, while a high of -1, 5 or 10 takes 10 alone.
// Low -1 lets every value in.
bool GameSensor::InValueRange(zk_int32 value, zk_int32 low, zk_int32 high) {
    if (low < 0) return true;
    if (high < 0 || high <= low) return value == low;
    return low <= value && value <= high;
}

zk_int32 GameSensor::SearchCharacters(const GameSensorQuery& query) {
    // Emptied before the manager is looked up, so a search without a manager does not leave the
    // previous results behind.
    m_results.clear();
    const TargetManager* targets = GameSensorDetail::Targets();
    if (targets == nullptr) return 0;
    m_results.reserve(kReservedResults);
    for (auto slot = targets->LowerBound(kTargetKindCharacter), last = targets->UpperBound(kTargetKindCharacter); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        if (GameSensorDetail::PassesCharacter(query, *target)) m_results.push_back(target);
    }
    Sort(query.flags, query.origin);
    return static_cast<zk_int32>(m_results.size());
}

zk_int32 GameSensor::SearchMapObjects(const GameSensorMapObjectQuery& query) {
    m_results.clear();
    const TargetManager* targets = GameSensorDetail::Targets();
    if (targets == nullptr) return 0;
    m_results.reserve(kReservedResults);
    for (auto slot = targets->LowerBound(kTargetKindMap), last = targets->UpperBound(kTargetKindMap); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        // The cast is unchecked and relies on the slots of this kind holding map targets.
        const TargetMapCtrl& map = static_cast<const TargetMapCtrl&>(*target);
        if (!map.IsOpenState() || !map.IsLevelAvailable()) continue;
        if ((query.flags & kGameSensorTargetableOnly) && !map.IsAlive()) continue;
        if (!InValueRange(map.GetPartWord(), query.rangeLow, query.rangeHigh)) continue;
        // An object without an owner passes. An owned one passes only for the query's entity,
        // unless the switch is 0; with the default null entity, owned objects are left out.
        const GameEntity* linked = map.GetOwnerCharacter();
        if (linked != nullptr && query.entitySwitch != 0 && linked != query.entity) continue;
        if (!GameSensorDetail::InRange(query.flags, query.radius, query.origin, map)) continue;
        m_results.push_back(target);
    }
    Sort(query.flags, query.origin);
    return static_cast<zk_int32>(m_results.size());
}

zk_int32 GameSensor::SearchMapLocations(const GameSensorMapLocationQuery& query) {
    m_results.clear();
    const TargetManager* targets = GameSensorDetail::Targets();
    if (targets == nullptr) return 0;
    m_results.reserve(kReservedResults);
    for (auto slot = targets->LowerBound(kTargetKindGeneralLocation), last = targets->UpperBound(kTargetKindGeneralLocation); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        const TargetMapGeneralLocationCtrl& location =
            static_cast<const TargetMapGeneralLocationCtrl&>(*target);
        if ((query.flags & kGameSensorTargetableOnly) && !location.IsAlive()) continue;
        if (!InValueRange(location.GetLocationId(), query.rangeLow, query.rangeHigh)) continue;
        if (query.firstIdSwitch != 0 && location.GetLocationCategory() != query.firstId) continue;
        if (query.secondIdSwitch != 0 && location.GetLocationWord() != query.secondId) continue;
        if (!GameSensorDetail::InRange(query.flags, query.radius, query.origin, location)) continue;
        m_results.push_back(target);
    }
    Sort(query.flags, query.origin);
    return static_cast<zk_int32>(m_results.size());
}

zk_int32 GameSensor::SearchBulletTargets(const GameSensorBulletQuery& query) {
    m_results.clear();
    const TargetManager* targets = GameSensorDetail::Targets();
    if (targets == nullptr) return 0;
    m_results.reserve(kReservedResults);
    for (auto slot = targets->LowerBound(kTargetKindBullet), last = targets->UpperBound(kTargetKindBullet); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        const TargetBulletCtrl& bullet = static_cast<const TargetBulletCtrl&>(*target);
        if ((query.flags & kGameSensorTargetableOnly) && !bullet.IsAlive()) continue;
        const bool set = bullet.GetWord() != 0;
        // The target's word chooses which switch applies: nonzero needs setSwitch, zero needs
        // clearSwitch. With both at 0 nothing passes.
        if (set ? query.setSwitch == 0 : query.clearSwitch == 0) continue;
        if (!GameSensorDetail::InRange(query.flags, query.radius, query.origin, bullet)) continue;
        m_results.push_back(target);
    }
    Sort(query.flags, query.origin);
    return static_cast<zk_int32>(m_results.size());
}

void GameSensor::Sort(zk_uint32 flags, const zk_float32 (&origin)[3]) {
    if (m_results.size() < 2) return;
    // The smaller key comes first, and the weight multiplies the squared distance: weight 2 at 3
    // units gives 18 and sorts behind weight 1 at 4 units, which gives 16.
    if (flags & kGameSensorSortByDistance) {
        auto key = [&origin](const TargetCtrl* t) {
            Vector4 position;
            t->GetPosition(&position);
            return t->GetWeight() * GameSensorDetail::SquaredDistance(origin, position);
        };
        std::stable_sort(m_results.begin(), m_results.end(),
                         [&key](const TargetCtrl* a, const TargetCtrl* b) { return key(a) < key(b); });
    }
    // Runs second, so with both flags set this key decides, and the stable sort keeps the distance
    // order among equal keys. The order of the two blocks therefore matters.
    if (flags & kGameSensorSortByPriority) {
        auto key = [](const TargetCtrl* t) {
            return t->GetWeight() * static_cast<zk_float32>(t->GetHp());
        };
        std::stable_sort(m_results.begin(), m_results.end(),
                         [&key](const TargetCtrl* a, const TargetCtrl* b) { return key(a) < key(b); });
    }
}
