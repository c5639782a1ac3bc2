/*
 * Turns one character's physical contacts and a few sphere casts into yes-or-no answers for its
 * AI. Update runs the clocks: it counts the cache timers down and grows or shrinks the stuck times
 * that IsStuckOnWall and IsJammed compare with thresholds. The contact queries read the physical
 * proxy afresh on each call. The path checks and the cached sight check pair a timer with a last
 * answer and cast again only once Update has run that timer down, so without regular Update calls
 * their answers stay frozen.
 */
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrAiSenseCtrlDetail {

// A contact faces against a direction when their dot product is below this.
constexpr zk_float32 kFacingAgainst = -0.5f;
// Squared length above which a wanted velocity counts as a direction.
constexpr zk_float32 kMovingSq = 0.01f;
// Squared wanted speed above which the character counts as trying to move.
constexpr zk_float32 kTryingSq = 0.1f;
// A contact normal within this angle of the horizontal is a wall (30 degrees).
constexpr zk_float32 kWallAngle = 0.5235988f;
// A wall path hit blocks while cos 60 > n.y > cos 120.
constexpr zk_float32 kCos60 = 0.5f;
// Both ends are open, so a normal with y of exactly 0.5 or -0.5 does not block. A normal with y
// 0.3 is steep enough to block, while one with y 0.7, a slope of about 46 degrees, is passed over.
constexpr zk_float32 kCos120 = -0.5f;
// The path cast rises above half the body height by this.
constexpr zk_float32 kPathRise = 0.2f;

using ZKVectorHelpers::Dot3;

// Unit length with w cleared; a zero vector stays zero.
Vector4 Normalized(const Vector4& v) {
    // The negated comparison also sends a NaN length to the zero vector. A zero direction gives
    // dot products of 0, which are neither below kFacingAgainst nor above 0, so it flags no
    // contact in the checks below.
    const zk_float32 length = std::sqrt(Dot3(v, v));
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

Vector4 PositionOf(const CharacterCtrl& character) {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    character.GetPosition(&position);
    return position;
}

Vector4 ForwardOf(const CharacterCtrl& character) {
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    character.GetForward(&forward);
    return forward;
}

// The velocity the character's movement is trying to reach (zero without a movement controller).
Vector4 WantedVelocityOf(const CharacterCtrl& character) {
    const CharacterActionCtrl* action = character.GetActionCtrl();
    return action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// The wanted velocity when it is long enough to give a direction, else the forward axis; normalised.
Vector4 MoveDirectionOf(const CharacterCtrl& character) {
    // The threshold is on the square: a wanted speed of 0.05 squares to 0.0025 and falls back to
    // the facing, while 0.2 squares to 0.04 and is used. A character standing still therefore
    // still has a direction, the way it faces.
    const Vector4 wanted = WantedVelocityOf(character);
    return Normalized(Dot3(wanted, wanted) > kMovingSq ? wanted : ForwardOf(character));
}

// The size class of the character's parameter row (0 without one).
zk_int32 SizeClassOf(const CharacterCtrl& character) {
    const void* row = character.GetCommonRow();
    return row != nullptr ? ReadRow(row, ChrCommonParamRow::kNaviSearch) : 0;
}

// The offset is in bytes. Copying the bytes avoids reading a float through a pointer that may be
// misaligned for it. The row must not be null, so callers test it first.
zk_float32 RowFloat(const zk_uint8* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, row + offset, sizeof value);
    return value;
}

GameEntity* EntityOfLink(const PXEntityLink* link) {
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

// Null without a game world. The callers differ in what they make of that: CheckPath keeps its
// last answer, IsSightBlocked reports a clear view.
PXWorld* PhysicsWorld() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

// Keeps the first dummy polygon a model hands over.
class FirstDummyPoly : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override {
        // Later polygons are ignored, so the result depends on the order in which the model hands
        // them over.
        if (found) return;
        found = true;
        position = query.GetPosition();
    }
    bool found = false;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The hits of a path cast in order, those of the target's bodies skipped: the wall check stops at
// the first steep one; the gimmick check looks at all of them for a standing map gimmick.
bool ExaminePathHits(PXFixedCollisionCollector& hits, bool wall, const GameEntity* targetEntity,
                     const Vector4& flatForward) {
    bool blocked = false;
    for (zk_int32 i = 0; i < hits.GetCount(); ++i) {
        const PXCollisionHit& hit = *hits.GetHit(i);
        GameEntity* first = EntityOfLink(hit.linkA);
        GameEntity* second = EntityOfLink(hit.linkB);
        // Either side of a hit can be the target, so both links are compared. The null test
        // matters: without it a null target would match hits whose bodies have no entity, and they
        // would be skipped.
        if (targetEntity != nullptr && (first == targetEntity || second == targetEntity)) continue;
        if (wall) {
            if (ChrAiSenseCtrl::BlocksWallPath(hit, flatForward)) return true;
            continue;
        }
        // The second link's entity is preferred and the first is used only when the second has
        // none, so one record is judged per hit.
        const TargetCtrl* record = GetEntityTargetCtrl(second != nullptr ? second : first);
        // The kind has to be tested before the cast, since only a record of the map kind may be
        // read as a TargetMapCtrl.
        if (record != nullptr && record->GetKind() == kTargetKindMap &&
            static_cast<const TargetMapCtrl*>(record)->IsGimmickState1() && record->IsAlive())
            blocked = true;
    }
    return blocked;
}

}  // namespace ChrAiSenseCtrlDetail

CharacterCtrl* ChrAiSenseCtrl::Character() const { return owner.GetCharacter(); }

Vector4 ChrAiSenseCtrl::MoveDirection() const {
    const CharacterCtrl* character = Character();
    return character != nullptr ? ChrAiSenseCtrlDetail::MoveDirectionOf(*character) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void ChrAiSenseCtrl::Update(zk_float32 dt) {
    using namespace ChrAiSenseCtrlDetail;
    // These run before the early return below, so cached answers still expire while the character
    // lacks a proxy or a row. They may go negative, which counts as expired just like zero.
    wallPathTimer -= dt;
    gimmickPathTimer -= dt;
    sightTimer -= dt;
    CharacterCtrl* character = Character();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    const zk_uint8* row = owner.GetLogicRow();
    // Leaving here holds the three stuck times at their current values; they neither grow nor
    // decay until everything is present again.
    if (proxy == nullptr || character->GetActionCtrl() == nullptr || character->GetCommonRow() == nullptr ||
        row == nullptr)
        return;

    const Vector4 wanted = WantedVelocityOf(*character);
    const Vector4 achieved = proxy->GetMeasuredVelocity();
    const zk_float32 wantedSq = Dot3(wanted, wanted);
    // The row's ratio is compared with squared speeds, so a ratio of 0.25 means half the wanted
    // speed. Wanting 4 and achieving 1 gives 1 / 16 = 0.0625, which is stuck for a ratio of 0.1.
    // The test on wantedSq comes first and keeps the division away from zero.
    bool stuck = wantedSq > kTryingSq && RowFloat(row, kRowStuckSpeedRatio) > Dot3(achieved, achieved) / wantedSq;
    const TargetCtrl* target = owner.searchCtrl != nullptr ? owner.searchCtrl->currentTarget.GetTarget() : nullptr;
    const GameEntity* targetEntity = target != nullptr ? target->GetEntity() : nullptr;
    const Vector4 direction = MoveDirectionOf(*character);
    const zk_int32 ownSize = SizeClassOf(*character);

    bool wallFlag = false, pushedFlag = false, bumpFlag = false;
    for (zk_int32 i = 0; i < proxy->GetContactCount(); ++i) {
        if (!proxy->IsContactValid(i)) continue;
        GameEntity* entity = proxy->GetContactEntity(i);
        const Vector4 normal = proxy->GetContactNormal(i);
        const CharacterCtrl* other = CharacterCtrl::CastFrom(entity);
        // Whatever is not a character is handled as a possible wall, map objects as well as plain
        // geometry. IsAgainstWall is stricter and accepts only entities without a target record.
        if (other == nullptr) {
            // Only the first wall the character fails to move against counts.
            if (stuck && Dot3(direction, normal) < kFacingAgainst) {
                wallFlag = true;
                stuck = false;
            }
            continue;
        }
        // Contact with the current target is expected when closing in on it, so it adds to neither
        // the pushed nor the bump time.
        if (entity == targetEntity || other == character) continue;
        // Only a character of at least the same size class can push. Its direction falls back to
        // its facing when it stands still, so a motionless neighbour facing along the normal
        // counts too.
        if (SizeClassOf(*other) >= ownSize && Dot3(MoveDirectionOf(*other), normal) > 0.0f) pushedFlag = true;
        if (Dot3(direction, normal) > 0.0f) bumpFlag = true;
    }

    // Time is gained and lost at the same rate, so a brief gap in contact lowers the value rather
    // than resetting it. The ceiling limits the after-effect: from 0.6 it takes 0.3 seconds
    // without a push to come back down to the 0.3 that IsJammed compares with.
    pushedTime = pushedFlag ? std::min(pushedTime + dt, kMaxPushedTime) : std::max(pushedTime - dt, 0.0f);
    bumpTime = bumpFlag ? std::min(bumpTime + dt, kMaxBumpTime) : std::max(bumpTime - dt, 0.0f);
    // A negative wall-stuck time in the row must not drive the timer below zero.
    wallStuckTime = wallFlag ? std::max(std::min(wallStuckTime + dt, 2.0f * RowFloat(row, kRowWallStuckTime)), 0.0f)
                             : std::max(wallStuckTime - dt, 0.0f);
}

// Works from the contact list alone, with no regard to direction. The proxy can list contacts that
// are not in use, so each index is checked for validity before its entity is compared.
bool ChrAiSenseCtrl::IsTouchingTarget(const TargetCtrl* target) const {
    const CharacterCtrl* character = Character();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    const GameEntity* targetEntity = target != nullptr ? target->GetEntity() : nullptr;
    if (proxy == nullptr || targetEntity == nullptr) return false;
    for (zk_int32 i = 0; i < proxy->GetContactCount(); ++i)
        if (proxy->IsContactValid(i) && proxy->GetContactEntity(i) == targetEntity) return true;
    return false;
}

// Uses the same facing test as the wall flag in Update but does not need the character to be
// stuck. A contact without an entity still counts as an obstacle here, whereas IsAgainstWall
// passes over it.
bool ChrAiSenseCtrl::IsBlockedAhead(const TargetCtrl* target) const {
    using namespace ChrAiSenseCtrlDetail;
    const CharacterCtrl* character = Character();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return false;
    const GameEntity* targetEntity = target != nullptr ? target->GetEntity() : nullptr;
    const Vector4 direction = MoveDirectionOf(*character);
    for (zk_int32 i = 0; i < proxy->GetContactCount(); ++i) {
        if (!proxy->IsContactValid(i)) continue;
        const GameEntity* entity = proxy->GetContactEntity(i);
        // Without the null test, a call with no target would skip the contacts that have no
        // entity.
        if (targetEntity != nullptr && entity == targetEntity) continue;
        const TargetCtrl* record = entity != nullptr ? GetEntityTargetCtrl(entity) : nullptr;
        if (record != nullptr && !record->IsAlive()) continue;
        // For unit vectors, -0.5 means within 60 degrees of head-on. Moving along +x, a normal of
        // (-1, 0, 0) gives -1 and blocks; a surface grazed with a dot product of -0.3 does not.
        if (Dot3(direction, proxy->GetContactNormal(i)) < kFacingAgainst) return true;
    }
    return false;
}

bool ChrAiSenseCtrl::IsAgainstWall() const {
    using namespace ChrAiSenseCtrlDetail;
    const CharacterCtrl* character = Character();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return false;
    const Vector4 direction = MoveDirectionOf(*character);
    for (zk_int32 i = 0; i < proxy->GetContactCount(); ++i) {
        if (!proxy->IsContactValid(i)) continue;
        const GameEntity* entity = proxy->GetContactEntity(i);
        // Plain map geometry: an entity without any target record.
        if (entity == nullptr || GetEntityTargetCtrl(entity) != nullptr) continue;
        const Vector4 normal = proxy->GetContactNormal(i);
        if (Dot3(direction, normal) >= kFacingAgainst) continue;
        // The angle between the normal and the horizontal plane, taken from the absolute y so that
        // overhangs count like leaning walls. A normal of (0.9, 0.4, 0) gives about 0.42 radians,
        // a wall; (0.8, 0.6, 0) gives about 0.64, above kWallAngle, and is treated as a slope.
        const zk_float32 elevation = std::atan2(std::fabs(normal.y), std::sqrt(normal.x * normal.x + normal.z * normal.z));
        if (elevation < kWallAngle) return true;
    }
    return false;
}

bool ChrAiSenseCtrl::BlocksWallPath(const PXCollisionHit& hit, const Vector4& flatForward) {
    using namespace ChrAiSenseCtrlDetail;
    const bool hasNormal = (hit.flags & 0x2u) != 0;
    // CheckPath passes a forward vector with y 0, so a hit without a normal yields 0 here, lies
    // inside the band and blocks.
    const zk_float32 up = hasNormal ? hit.normal.y : -flatForward.y;
    return kCos60 > up && up > kCos120;
}

bool ChrAiSenseCtrl::IsPathBlockedByWall(const TargetCtrl* target, zk_float32 distance, zk_float32 height) {
    return CheckPath(PathCheck::kWall, target, distance, height);
}

bool ChrAiSenseCtrl::IsPathBlockedByGimmick(const TargetCtrl* target, zk_float32 distance, zk_float32 height) {
    return CheckPath(PathCheck::kGimmick, target, distance, height);
}

// Shared body of the two path checks, which keep separate timers and answers. The stored answer is
// not tied to the arguments: until the timer runs out, a call with another target, distance or
// height gets the previous result.
bool ChrAiSenseCtrl::CheckPath(PathCheck check, const TargetCtrl* target, zk_float32 distance, zk_float32 height) {
    using namespace ChrAiSenseCtrlDetail;
    const bool wall = check == PathCheck::kWall;
    // References, so that the assignments below write straight into the members of the chosen
    // check.
    zk_float32& timer = wall ? wallPathTimer : gimmickPathTimer;
    zk_uint8& blocked = wall ? wallPathBlocked : gimmickPathBlocked;
    if (timer > 0.0f) return blocked != 0;
    // Restarted before the inputs are examined, so an attempt that fails for want of a row or a
    // world also waits a full interval and leaves the last answer in place.
    timer = wall ? kWallPathInterval : kGimmickPathInterval;
    const CharacterCtrl* character = Character();
    const void* bodyRow = character != nullptr ? character->GetCommonRow() : nullptr;
    if (bodyRow == nullptr) return blocked != 0;

    zk_float32 h = ReadRow(bodyRow, ChrCommonParamRow::kCapsuleHeight);
    // The radius is at least half the height, so the sphere spans the whole body. A positive
    // height argument replaces both values from the row.
    zk_float32 r = std::max(ReadRow(bodyRow, ChrCommonParamRow::kCapsuleRadius), h * 0.5f);
    if (height > 0.0f) {
        h = height;
        r = height * 0.5f;
    }
    // The centre starts one radius ahead and must stop one radius short, hence two radii off the
    // distance. With distance 5 and r 0.9 it travels 3.2 from 0.9 to 4.1, and the sphere's front
    // ends at 5. At two radii or less the cast has zero length.
    const zk_float32 length = distance > 2.0f * r ? distance - 2.0f * r : 0.0f;
    const Vector4 forward = ForwardOf(*character);
    // Flattened but not normalised again, so a tilted forward axis shortens both the start offset
    // and the sweep.
    const Vector4 f = {forward.x, 0.0f, forward.z, 0.0f};
    const Vector4 position = PositionOf(*character);
    // For a height of 1.8 and r 0.9 the centre sits 1.1 above the character's position, leaving
    // the sphere's underside 0.2 clear of it. Without that rise the sweep would graze level
    // ground.
    const Vector4 start = {position.x + f.x * r, position.y + f.y * r + h * 0.5f + kPathRise, position.z + f.z * r, 1.0f};
    const Vector4 along = {f.x * length, f.y * length, f.z * length, 0.0f};
    // Too long a path is stored as blocked, so the answer also holds for the rest of the interval.
    if (Dot3(along, along) > kMaxCastLengthSq) {
        blocked = 1;
        return true;
    }
    PXWorld* world = PhysicsWorld();
    if (world == nullptr) return blocked != 0;

    PXSphereCastInput input;
    input.Init({start, along, r}, kPathFilter);
    const GameEntity* targetEntity = target != nullptr ? target->GetEntity() : nullptr;
    // The capacity is a template argument, so each check needs its own collector type. The wall
    // check ends at its first steep hit and makes do with fewer slots than the gimmick check,
    // which reads the whole list.
    if (wall) {
        TPXFixedCollisionCollector<kWallHits> hits;
        world->CastSphere(input, hits);
        blocked = ExaminePathHits(hits, true, targetEntity, f) ? 1 : 0;
    } else {
        TPXFixedCollisionCollector<kGimmickHits> hits;
        world->CastSphere(input, hits);
        blocked = ExaminePathHits(hits, false, targetEntity, f) ? 1 : 0;
    }
    return blocked != 0;
}

Vector4 ChrAiSenseCtrl::GetEyePosition() const {
    using namespace ChrAiSenseCtrlDetail;
    CharacterCtrl* character = Character();
    if (character == nullptr) return {0.0f, kEyeHeight, 0.0f, 1.0f};
    // The polygon comes from the model and follows the pose, so the eye moves with the animation;
    // the fixed height is the fallback when the model hands over none.
    FirstDummyPoly eye;
    character->CollectDummyPolys(kEyeDummyPoly, &eye);
    if (eye.found) return {eye.position.x, eye.position.y, eye.position.z, 1.0f};
    const Vector4 position = PositionOf(*character);
    return {position.x, position.y + kEyeHeight, position.z, 1.0f};
}

bool ChrAiSenseCtrl::IsSightBlocked(const TargetCtrl& target, const Vector4& eye) const {
    using namespace ChrAiSenseCtrlDetail;
    Vector4 aim = {0.0f, 0.0f, 0.0f, 1.0f};
    target.GetPosition(&aim);
    aim = {aim.x, aim.y + kEyeHeight, aim.z, 1.0f};
    GameEntity* targetEntity = target.GetEntity();
    if (targetEntity != nullptr) {
        FirstDummyPoly head;
        targetEntity->CollectDummyPolys(kEyeDummyPoly, &head);
        // The polygon may only raise the aim point. For a target at y 2 the aim starts at 2.8: a
        // polygon at 3.4 replaces it, one at 2.5 is ignored, so a crouching or fallen target is
        // still aimed at above its position.
        if (head.found && head.position.y > aim.y) aim = {head.position.x, head.position.y, head.position.z, 1.0f};
    }
    PXWorld* world = PhysicsWorld();
    if (world == nullptr) return false;
    TPXFixedCollisionCollector<kSightHits> hits;
    PXSphereCastInput input;
    input.Init({{eye.x, eye.y, eye.z, 1.0f}, {aim.x - eye.x, aim.y - eye.y, aim.z - eye.z, 0.0f}, kSightRadius},
               kSightFilter);
    world->CastSphere(input, hits);

    const GameEntity* self = Character();
    // The sweep begins at one character and ends at the other, so touching either of their bodies
    // says nothing about the view between them.
    const auto isParty = [&](const GameEntity* entity) { return entity == self || entity == targetEntity; };
    bool blocked = false;
    if (hits.GetCount() >= 1) {
        const PXCollisionHit& hit = *hits.GetHit(0);
        const GameEntity* first = EntityOfLink(hit.linkA);
        const GameEntity* second = EntityOfLink(hit.linkB);
        // A body without an entity does not block.
        if ((first != nullptr && !isParty(first)) || (second != nullptr && !isParty(second))) blocked = true;
    }
    // The second slot matters when the first hit was a body of one of the two characters: an
    // obstacle behind it shows up only here.
    if (hits.GetCount() == 2) {
        const PXCollisionHit& hit = *hits.GetHit(1);
        const GameEntity* first = EntityOfLink(hit.linkA);
        if (first != nullptr && (!isParty(first) || !isParty(EntityOfLink(hit.linkB)))) blocked = true;
    }
    return blocked;
}

bool ChrAiSenseCtrl::IsTargetHidden(const TargetCtrl* target) const {
    return target != nullptr && IsSightBlocked(*target, GetEyePosition());
}

bool ChrAiSenseCtrl::IsTargetHiddenCached(const TargetCtrl* target) {
    using namespace ChrAiSenseCtrlDetail;
    const CharacterCtrl* character = Character();
    // Unlike CheckPath, a call without a target or character leaves the timer alone, so the next
    // complete call can cast at once. As there, the stored answer is not tied to the target passed
    // in.
    if (target == nullptr || character == nullptr || sightTimer > 0.0f) return sightBlocked != 0;
    sightTimer = kSightInterval;
    Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    target->GetPosition(&at);
    const Vector4 own = PositionOf(*character);
    const Vector4 apart = {at.x - own.x, at.y - own.y, at.z - own.z, 0.0f};
    // The conditional applies to the whole or-expression, and the distance test comes first so
    // that a far target costs no cast. Offsets of 33 and 44 square to exactly 3025, which is not
    // above the limit, so a target at 55 is still cast for.
    sightBlocked = Dot3(apart, apart) > kMaxCastLengthSq || IsSightBlocked(*target, GetEyePosition()) ? 1 : 0;
    return sightBlocked != 0;
}

// Update caps the time at twice the row's value, which bounds how long the answer lingers. With
// 1.5 in the row it turns true after more than 1.5 seconds against a wall, and from the cap of 3
// it holds for another 1.5 seconds once free.
bool ChrAiSenseCtrl::IsStuckOnWall() const {
    const zk_uint8* row = owner.GetLogicRow();
    return row != nullptr && wallStuckTime > ChrAiSenseCtrlDetail::RowFloat(row, kRowWallStuckTime);
}
