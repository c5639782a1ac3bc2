/*
 * Joins an AI to its group and works out where it should stand relative to the leader, the head of
 * the member list. SetFormation stores a distance and an angle, Probe turns them into an offset
 * that stops at obstacles, and GetFormationPoint adds that offset to the leader's current
 * position. Questions about other members walk the list from the group pointer, which may be null.
 * Writes to the shared values and the target pass through LiveGroup, while reads use the pointer
 * directly.
 */
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"

#include <cmath>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrAiGroupMemberDetail {

// A null character yields the world origin with w 1, so the results below stay computable for a
// member without a character, but are then measured to the origin.
Vector4 PositionOf(const CharacterCtrl* character) {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&position);
    return position;
}

// The forward direction without its vertical part (not normalised).
Vector4 FlatForwardOf(const CharacterCtrl* character) {
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    if (character != nullptr) character->GetForward(&forward);
    return {forward.x, 0.0f, forward.z, 0.0f};
}

zk_float32 Distance3(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

GameEntity* EntityOfLink(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

// Unsigned and signed horizontal angles from the forward direction f to the direction d.
zk_float32 Angle(const Vector4& f, const Vector4& d) {
    // atan2 of the cross product's size and the dot product needs no normalised input and gives 0
    // to pi. With f = (0, 0, 1) and d = (1, 0, 0) the cross is 1 and the dot 0, so the angle is
    // pi/2.
    const zk_float32 cross = f.z * d.x - f.x * d.z;
    return std::atan2(std::fabs(cross), f.x * d.x + f.z * d.z);
}

}  // namespace ChrAiGroupMemberDetail

CharacterCtrl* ChrAiGroupMember::CharacterOf(const AiGroupMember* member) {
    return member != nullptr && member->ai != nullptr ? member->ai->GetCharacter() : nullptr;
}

CharacterCtrl* ChrAiGroupMember::Character() const { return CharacterOf(this); }

// Setters of shared state go through this, so a group that is empty or not in use is left
// untouched; the getters test just the pointer and can still read such a group.
AiGroup* ChrAiGroupMember::LiveGroup() const {
    return group != nullptr && group->GetMemberCount() > 0 && group->inUse != 0 ? group : nullptr;
}

// Leadership is list order, so BecomeLeader changes the leader by moving this member to the front.
const AiGroupMember* ChrAiGroupMember::Leader() const { return group != nullptr ? group->members : nullptr; }

const AiGroupMember* ChrAiGroupMember::FindMember(zk_int32 memberIndex) const {
    if (group == nullptr) return nullptr;
    for (const AiGroupMember* member = group->members; member != nullptr; member = member->next)
        if (member->index == memberIndex) return member;
    return nullptr;
}

void ChrAiGroupMember::Update(zk_float32 dt) {
    if (joined == 0) {
        GameWorld* game = GetGameWorld();
        // Without an AI manager joined stays 0, so the next update tries the join again.
        if (AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr) {
            ChrAiGeneratorLink* link = ai != nullptr ? ai->generatorLink.get() : nullptr;
            // The id is set before JoinGroup because the manager is handed nothing but this
            // member; without a generator link it is 0.
            groupId = link != nullptr ? static_cast<zk_int16>(link->GetGroupId()) : 0;
            joined = 1;
            ais->JoinGroup(this);
        }
    }
    Probe(dt);
}

void ChrAiGroupMember::Leave() {
    GameWorld* game = GetGameWorld();
    if (AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr) ais->LeaveGroup(this);
}

void ChrAiGroupMember::LeaveOnDeactivate() {
    // Value 0 is reset while this member still belongs to the group; after Leave, LiveGroup may
    // find no group to write to.
    if (AiGroup* live = LiveGroup()) live->SetSharedValue(0, 0, true);
    Leave();
}

void ChrAiGroupMember::SetGroupTarget(CharacterCtrl* character) {
    if (AiGroup* live = LiveGroup()) live->SetTarget(character);
}

zk_int32 ChrAiGroupMember::GetSharedValue(zk_int32 i) const { return group != nullptr ? group->GetSharedValue(i) : -1; }

void ChrAiGroupMember::SetSharedValue(zk_int32 i, zk_uint8 value, bool notify) {
    if (AiGroup* live = LiveGroup()) live->SetSharedValue(i, value, notify);
}

zk_int32 ChrAiGroupMember::GetMemberCount() const { return group != nullptr ? group->GetMemberCount() : 0; }

CharacterCtrl* ChrAiGroupMember::GetLeaderCharacter() const { return CharacterOf(Leader()); }

void ChrAiGroupMember::BecomeLeader() {
    if (group != nullptr) group->MoveToFront(this);
}

TargetCtrl* ChrAiGroupMember::GetGroupTarget() const { return group != nullptr ? group->target.GetTarget() : nullptr; }

bool ChrAiGroupMember::IsGroupTargetClass2() const { return group != nullptr && group->targetIsClass2 != 0; }

// slotAngle is in radians. In mode 1 a random 0.5 turns an angle of 1.2 into 0.6, drawn once per
// call and not per probe; in the last branch index 3 with distance 2 gives 6. The offset itself
// changes at the next Probe, which can be most of a probe period away.
void ChrAiGroupMember::SetFormation(zk_int32 mode, zk_float32 slotDistance, zk_float32 slotAngle) {
    if (mode == 0) {
        distance = slotDistance;
        angle = slotAngle;
    } else if (mode == 1) {
        GameWorld* game = GetGameWorld();
        const zk_float32 u = game != nullptr ? game->GetRandom().GetFloat() : 0.0f;
        distance = slotDistance;
        angle = u * slotAngle;
    } else {
        distance = static_cast<zk_float32>(index) * slotDistance;
        angle = slotAngle;
    }
    formationActive = 1;
}

void ChrAiGroupMember::SetGroupFormation(zk_int32 which, zk_int32 mode, zk_float32 slotDistance,
                                         zk_float32 angleDegrees) {
    if (group == nullptr || group->members == nullptr) return;
    const zk_float32 radians = angleDegrees * kDegreesToRadians;
    // The two special values are tested before the index comparison, so a member whose index is 30
    // or 40 cannot be picked by index.
    if (which == kWhichSelf) {
        SetFormation(mode, slotDistance, radians);
        return;
    }
    for (AiGroupMember* member = group->members; member != nullptr; member = member->next) {
        if (which != kWhichAll && member->index != which) continue;
        ChrAiGroupMember* chosen = member->ai != nullptr ? &member->ai->GetGroupMember() : nullptr;
        // Only a member record that belongs to its AI carries a slot.
        if (chosen == member) chosen->SetFormation(mode, slotDistance, radians);
        // For an index the walk ends at the first match, even when that record got no slot. For
        // kWhichAll SetFormation runs per member, so mode 1 draws a separate angle for each.
        if (which != kWhichAll) return;
    }
}

void ChrAiGroupMember::Probe(zk_float32 dt) {
    using namespace ChrAiGroupMemberDetail;
    const AiGroupMember* leader = Leader();
    if (formationActive == 0 || leader == nullptr || leader == this) return;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return;
    formationTimer -= dt;
    if (formationTimer > 0.0f) return;
    // Adding the period keeps the overshoot: 0.01 left and a dt of 0.03 give -0.02, then 1.98. The
    // timer starts at 0, so the first eligible update probes at once; after a very long dt,
    // several updates in a row may probe.
    formationTimer += kProbePeriod;
    const CharacterCtrl* leaderCharacter = CharacterOf(leader);
    Vector4 start = PositionOf(leaderCharacter);
    start.y += kProbeRise;
    start.w = 1.0f;
    Vector4 f = FlatForwardOf(leaderCharacter);
    const zk_float32 length = std::sqrt(f.x * f.x + f.z * f.z);
    // A leader facing straight up or down has no horizontal direction; skipping the division
    // leaves a zero offset instead of NaN.
    if (length > 0.0f) {
        f.x /= length;
        f.z /= length;
    }
    f.x *= distance;
    f.z *= distance;
    const zk_float32 c = std::cos(angle), s = std::sin(angle);
    // Turns the scaled forward vector about the vertical axis, from +z towards +x: forward (0, 0,
    // 1), distance 3 and angle pi/2 give (3, 0, 0). The result is both the sphere's sweep and the
    // offset kept when no hit replaces it.
    offset = {f.x * c + f.z * s, 0.0f, -f.x * s + f.z * c, 0.0f};
    PXSphereCastInput input;
    input.Init({start, offset, kProbeRadius}, kProbeFilter);
    TPXFixedCollisionCollector<2> hits;
    world->CastSphere(input, hits);
    const GameEntity* self = Character();
    // The first hit shortens the slot when at least one of its links names an entity other than
    // this character. The member's own body, or a hit without any entity, leaves the full offset.
    if (hits.GetCount() >= 1) {
        const PXCollisionHit* hit = hits.GetHit(0);
        const GameEntity* a = EntityOfLink(hit->linkA);
        const GameEntity* b = EntityOfLink(hit->linkB);
        if ((a != nullptr && a != self) || (b != nullptr && b != self)) offset = {hit->position.x - start.x, hit->position.y - start.y, hit->position.z - start.z, 0.0f};
    }
    // An accepted second hit overwrites what the first one set; here the first link must name an
    // entity.
    if (hits.GetCount() >= 2) {
        const PXCollisionHit* hit = hits.GetHit(1);
        const GameEntity* a = EntityOfLink(hit->linkA);
        const GameEntity* b = EntityOfLink(hit->linkB);
        if (a != nullptr && (a != self || b != self)) offset = {hit->position.x - start.x, hit->position.y - start.y, hit->position.z - start.z, 0.0f};
    }
    // The probe runs kProbeRise above the leader's position, so the height difference is dropped
    // to keep the slot level with the leader. With w at 0, adding the offset leaves the position's
    // w unchanged.
    offset.y = 0.0f;
    offset.w = 0.0f;
}

Vector4 ChrAiGroupMember::GetFormationPoint() const {
    const AiGroupMember* leader = Leader();
    if (group == nullptr || leader == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 position = ChrAiGroupMemberDetail::PositionOf(CharacterOf(leader));
    // The offset dates from the last probe while the position is current, so between probes the
    // slot follows the leader's movement but not its turning. Before the first probe it is the
    // leader's own position.
    if (leader != this && formationActive != 0)
        return {position.x + offset.x, position.y + offset.y, position.z + offset.z, position.w + offset.w};
    return position;
}

zk_float32 ChrAiGroupMember::GetFormationDistance() const {
    return ChrAiGroupMemberDetail::Distance3(ChrAiGroupMemberDetail::PositionOf(Character()), GetFormationPoint());
}

zk_float32 ChrAiGroupMember::GetFormationHeightGap() const {
    return std::fabs(GetFormationPoint().y - ChrAiGroupMemberDetail::PositionOf(Character()).y);
}

zk_float32 ChrAiGroupMember::GetMemberDistance(zk_int32 memberIndex) const {
    const AiGroupMember* member = FindMember(memberIndex);
    // The own index gives 0 too, so the value alone does not tell an unknown member from a near
    // one.
    if (member == nullptr) return 0.0f;
    return ChrAiGroupMemberDetail::Distance3(ChrAiGroupMemberDetail::PositionOf(Character()),
                                             ChrAiGroupMemberDetail::PositionOf(CharacterOf(member)));
}

zk_float32 ChrAiGroupMember::GetMemberAngle(zk_int32 memberIndex) const {
    using namespace ChrAiGroupMemberDetail;
    const AiGroupMember* member = FindMember(memberIndex);
    if (member == nullptr) return 0.0f;
    const Vector4 own = PositionOf(Character()), other = PositionOf(CharacterOf(member));
    return Angle(FlatForwardOf(Character()), {other.x - own.x, 0.0f, other.z - own.z, 0.0f});
}

zk_float32 ChrAiGroupMember::GetMemberBearing(zk_int32 memberIndex) const {
    using namespace ChrAiGroupMemberDetail;
    const AiGroupMember* member = FindMember(memberIndex);
    if (member == nullptr) return 0.0f;
    const Vector4 own = PositionOf(Character()), other = PositionOf(CharacterOf(member));
    const Vector4 f = FlatForwardOf(Character());
    const Vector4 d = {other.x - own.x, 0.0f, other.z - own.z, 0.0f};
    // The angle is unsigned, so the side is added afterwards. With f = (0, 0, 1), a member towards
    // -x keeps pi/2, while one towards +x becomes -pi/2 and then 3pi/2. Bearings thus grow in the
    // opposite sense to Probe's slot angle.
    zk_float32 a = Angle(f, d);
    // The vertical component of d x f.
    if (d.z * f.x - d.x * f.z < 0.0f) a = -a;
    if (a < 0.0f) a += kTwoPi;
    return a;
}

bool ChrAiGroupMember::IsAnyMemberInRange(zk_float32 radius, bool inside) const {
    if (group == nullptr) return false;
    const Vector4 own = ChrAiGroupMemberDetail::PositionOf(Character());
    for (const AiGroupMember* member = group->members; member != nullptr; member = member->next) {
        if (member == this) continue;
        const zk_float32 d = ChrAiGroupMemberDetail::Distance3(own, ChrAiGroupMemberDetail::PositionOf(CharacterOf(member)));
        // With inside false this asks whether some member is farther away than radius, which is
        // not the negation of the inside question: both can be true at once. A member exactly at
        // radius counts as inside.
        if (inside ? d * d <= radius * radius : d * d > radius * radius) return true;
    }
    return false;
}

bool ChrAiGroupMember::IsAnyMemberInAngle(zk_float32 limit, bool inside) const {
    if (group == nullptr) return false;
    for (const AiGroupMember* member = group->members; member != nullptr; member = member->next) {
        if (member == this) continue;
        const zk_float32 a = GetMemberAngle(member->index);
        if (inside ? a <= limit : a > limit) return true;
    }
    return false;
}

bool ChrAiGroupMember::IsAnyMemberInBearing(zk_float32 low, zk_float32 high, bool outside) const {
    if (group == nullptr) return false;
    for (const AiGroupMember* member = group->members; member != nullptr; member = member->next) {
        if (member == this) continue;
        const zk_float32 b = GetMemberBearing(member->index);
        // Both ends belong to the sector. A sector across the forward direction, where bearings
        // wrap to 0, has to be asked with outside set: low 0.5 and high 5.8 then match bearings of
        // 0.2 and 6.0.
        if (outside ? (b < low || b > high) : (b >= low && b <= high)) return true;
    }
    return false;
}
