// The AI script's wander, path-following and orbit command families: each moves the character
// continuously while the script keeps issuing it, keeps its decisions in a command node and
// writes the AI's movement outputs every frame.
#include <cmath>
#include <cstring>

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneFamilyNodes.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"

namespace ChrOrvaneCtrlFamilyCommandsDetail {

using namespace ChrAiRequestFlags;
typedef ChrOrvaneMoveHelpers Move;

// Sixty degrees in radians. A turn counts as sharp only when the angle is strictly larger than
// this.
constexpr zk_float32 kTurnSlowAngle = 1.0471976f;
constexpr zk_float32 kTurnSlowSpeed = 0.31f;
// The look-ahead is a multiple of the current move vector: a vector of length 2 gives a
// displacement of 1.6, and a faster kind then stretches the tested length by 1.5 to 2.4.
constexpr zk_float32 kPredictionTime = 0.8f;
constexpr zk_float32 kFasterStepScale = 1.5f;
constexpr zk_float32 kMinMeshStepLength = 0.1f;

constexpr zk_float32 kWanderPickRadius = 0.3f;
constexpr zk_float32 kWanderEmptySetWait = 10.0f;
// Lower bound for a drawn wander speed, so that a zero or negative draw still gives a small
// positive one and the move keeps pointing along the chosen direction.
constexpr zk_float32 kWanderMinSpeed = 0.0001f;
// Below this check length the move-check cooldown no longer holds back a new pick.
constexpr zk_float32 kWanderMinCheckLength = 0.001f;
constexpr zk_float32 kWanderStepCheckLength = 0.01f;

// Byte offset of a 32-bit float inside the AI's logic row, so it has to follow that row's layout.
constexpr zk_size_t kLogicSlowSpeed = 96;
constexpr zk_float32 kDefaultSlowSpeed = 0.3f;
constexpr zk_float32 kPathSlowMargin = 0.01f;
// Compared with a squared distance, so it stands for 3 units.
constexpr zk_float32 kPathNearPointSquared = 9.0f;
constexpr zk_float32 kPathMovingLength = 0.1f;
constexpr zk_float32 kPathStyle1StepLength = 0.5f;
constexpr zk_float32 kPathFacingStepLength = 1.0f;

// A cosine: orbit point and character count as lying on opposite sides of the centre once they are
// about 107 degrees or more apart as seen from it.
constexpr zk_float32 kOrbitFarSide = -0.3f;
constexpr zk_int32 kOrbitDirectionCount = 8;

// Where a wander command's directions are measured from and what it faces.
enum class WanderFace { kMove, kFacing, kTarget, kTargetOffset };
// One row per command id. The execute function is shared by the whole family and branches only on
// these fields, so a new variant is a new row. The rows below are positional, so the field order
// must not change on its own.
struct WanderKind {
    zk_int32 id;
    bool relative;
    WanderFace face;
    bool style1;
    bool faster;
    bool near;
};
constexpr WanderKind kWanderKinds[] = {
    {5405, false, WanderFace::kMove, false, false, false},
    {5435, false, WanderFace::kMove, false, true, false},
    {5465, false, WanderFace::kFacing, true, false, false},
    {5505, true, WanderFace::kMove, false, false, true},
    {5535, true, WanderFace::kMove, false, true, true},
    {5565, true, WanderFace::kTarget, true, false, true},
    {5570, true, WanderFace::kTargetOffset, true, false, true},
};

enum class PathFace { kPath, kFacing, kTarget };
// The last three fields go straight into OutputFlags; style1 and faster also change how the speed
// and the tested step are worked out.
struct PathKind {
    zk_int32 id;
    PathFace face;
    bool style1;
    bool faster;
    bool near;
};
constexpr PathKind kPathKinds[] = {
    {5406, PathFace::kPath, false, false, true},  {5436, PathFace::kPath, false, true, true},
    {5466, PathFace::kFacing, true, false, true}, {5506, PathFace::kPath, false, false, false},
    {5536, PathFace::kPath, false, true, false},  {5566, PathFace::kTarget, true, false, false},
};

enum class OrbitFace { kMove, kFacing, kTarget };
struct OrbitKind {
    zk_int32 id;
    // The angle is measured from the search target's facing instead of the world axis.
    bool fromTargetFacing;
    OrbitFace face;
    bool style1;
    bool faster;
    bool near;
};
constexpr OrbitKind kOrbitKinds[] = {
    {5408, false, OrbitFace::kMove, false, false, false},
    {5438, false, OrbitFace::kMove, false, true, false},
    {5468, false, OrbitFace::kFacing, true, false, false},
    {5508, true, OrbitFace::kMove, false, false, true},
    {5538, true, OrbitFace::kMove, false, true, true},
    {5568, true, OrbitFace::kTarget, true, false, true},
    {5569, false, OrbitFace::kTarget, true, false, true},
};

template <class Kind, zk_size_t N>
const Kind* FindKind(const Kind (&kinds)[N], zk_int32 id) {
    for (const Kind& kind : kinds)
        if (kind.id == id) return &kind;
    return nullptr;
}

// Exactly one of the two style flags goes out; the other two are independent additions.
zk_uint32 OutputFlags(bool style1, bool faster, bool near) {
    return (style1 ? kFirstStyle1 : kFirstStyle0) | (faster ? kFirstFaster : 0u) |
           (near ? kFirstTowardTarget : 0u);
}

// The unit vector of v over three axes; zero for a zero vector.
Vector4 Unit3(const Vector4& v) {
    const zk_float32 length = Move::Length3(v);
    // The test for zero length avoids a division by zero. Callers rely on getting the zero vector
    // back and test for it.
    return length > 0.0f ? Move::Scaled(v, 1.0f / length) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// The angle between two horizontal directions (radians, 0..pi); 0 when either is zero.
zk_float32 HorizontalAngle(const Vector4& a, const Vector4& b) {
    const Vector4 ua = Unit3({a.x, 0.0f, a.z, 0.0f});
    const Vector4 ub = Unit3({b.x, 0.0f, b.z, 0.0f});
    // Without this a zero direction would have a dot product of 0 and read as a 90 degree turn,
    // which would trigger the slow-down.
    if (Move::Length3(ua) == 0.0f || Move::Length3(ub) == 0.0f) return 0.0f;
    const zk_float32 dot = ua.x * ub.x + ua.z * ub.z;
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // gives NaN, so it is clamped first.
    return std::acos(dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot);
}

// The signed angle from the world axis (0, 0, 1) to v taken over three axes, signed by v's x: 0
// is +z, +pi/2 is +x. A zero vector gives 0.
zk_float32 WorldAxisAngle(const Vector4& v) {
    const Vector4 unit = Unit3(v);
    if (Move::Length3(unit) == 0.0f) return 0.0f;
    const zk_float32 z = unit.z > 1.0f ? 1.0f : unit.z < -1.0f ? -1.0f : unit.z;
    // acos alone covers only 0 to pi, so the sign of x picks the half: (1, 0, 0) gives +pi/2 and
    // (-1, 0, 0) gives -pi/2. The orbit code turns such an angle back into a point with sin for x
    // and cos for z, and the two conventions must stay matched.
    const zk_float32 angle = std::acos(z);
    return v.x < 0.0f ? -angle : angle;
}

zk_float32 SlowSpeed(const ChrAi& ai) {
    const zk_uint8* row = ai.GetLogicRow();
    if (row == nullptr) return kDefaultSlowSpeed;
    zk_float32 value = 0.0f;
    // Copied byte by byte because the row is a plain byte pointer, and reading a float through it
    // directly could break alignment and aliasing rules.
    std::memcpy(&value, row + kLogicSlowSpeed, sizeof(value));
    return value;
}

// The displacement to where the character will be after the prediction time at its current move
// vector.
Vector4 PredictedDisplacement(const CharacterCtrl* character) {
    return Move::Scaled(Move::MoveVectorOf(character), kPredictionTime);
}

// Direction number k of the base, turned by the jitter (the zero vector for number 0).
Vector4 JitteredDirection(const Vector4& base, zk_int32 number, zk_float32 jitter) {
    const Vector4 direction = ChrOrvaneMoveHelpers::DirectionFrom(base, number);
    return jitter != 0.0f ? ChrOrvaneMoveHelpers::TurnHorizontal(direction, jitter) : direction;
}

void WriteOutputs(ChrAi& ai, zk_uint32 flags, const Vector4& move, const Vector4& face) {
    ai.AddRequestFlags(flags);
    ai.SetMoveVector(move);
    ai.SetPointB(face);
}

// ---- Wander

ChrOrvaneWanderArguments ReadWanderArguments(const Orvane::OrvaneEvent& event, bool withOffset) {
    ChrOrvaneWanderArguments arguments;
    // SameAs compares whole objects byte by byte, so padding and the fields not read below must
    // start from a known value. Without this, two equal argument sets could differ and restart the
    // wander.
    std::memset(&arguments, 0, sizeof(arguments));
    arguments.avoidRepeat = ChrOrvaneCtrl::ArgumentFlag(event, 1) ? 1 : 0;
    arguments.durationMin = ChrOrvaneCtrl::ArgumentFloat(event, 2);
    arguments.durationMax = ChrOrvaneCtrl::ArgumentFloat(event, 3);
    arguments.speedMin = ChrOrvaneCtrl::ArgumentFloat(event, 4);
    arguments.speedMax = ChrOrvaneCtrl::ArgumentFloat(event, 5);
    // Bit k of the set comes from argument 6 + k: with only arguments 7 and 9 set, the result is
    // binary 1010, directions 1 and 3.
    for (zk_int32 k = 0; k < ChrOrvaneMoveHelpers::kDirectionCount; ++k)
        if (ChrOrvaneCtrl::ArgumentFlag(event, 6 + k)) arguments.directionSet |= 1u << k;
    arguments.checkLength = ChrOrvaneCtrl::ArgumentFloat(event, 15);
    arguments.jitter = ChrOrvaneCtrl::ArgumentFlag(event, 16) ? 1 : 0;
    arguments.slowOnTurns = ChrOrvaneCtrl::ArgumentFlag(event, 17) ? 1 : 0;
    // Read only for the kind that uses it; for the others the offset stays 0 and cannot make the
    // arguments look changed.
    if (withOffset) arguments.angleOffset = ChrOrvaneCtrl::ArgumentFloat(event, 18);
    return arguments;
}

// A new direction from the set: candidates are tried in random order until one passes both
// step tests; none passing blocks the move and paces the next try.
void PickWanderDirection(ChrOrvaneCtrl& host, ChrOrvaneWanderNode& node, bool relative, bool initialised,
                         const Vector4& position, const Vector4& facing) {
    ChrAi& ai = *host.GetAi();
    const ChrOrvaneWanderArguments& arguments = node.arguments;
    zk_uint32 candidates = arguments.directionSet;
    if (candidates == 0) {
        // With nothing to choose from, the timer is set so that the next pick comes only after it
        // has run below zero, instead of one on every frame.
        node.remaining = kWanderEmptySetWait;
        return;
    }
    // The previous direction is left out only when another one remains, and not in the frame that
    // sets the node up, since its number is then no pick of this run. With directions 2 and 5 and
    // 5 used last, only 2 is tried; if 2 fails the move is blocked rather than 5 repeated.
    if (!initialised && arguments.avoidRepeat != 0 && ChrOrvaneMoveHelpers::CountDirections(candidates) > 1)
        candidates = ChrOrvaneMoveHelpers::WithoutDirection(candidates, node.directionNumber);
    host.SetMoveBlocked(false);
    // Relative kinds measure from the way to the search target, the others from the facing at this
    // moment. The result is stored in the node, so a facing-based wander keeps its heading while
    // the character turns.
    const Vector4 base =
        relative ? Move::HorizontalDirection(position, ai.GetSearchPointAtRadius(kWanderPickRadius)) : facing;
    // Each failed candidate is removed from the set, so the loop ends after at most one try per
    // direction.
    while (candidates != 0) {
        const zk_int32 k = ChrOrvaneMoveHelpers::PickDirection(host, candidates);
        const zk_float32 jitter = arguments.jitter != 0 ? ChrOrvaneMoveHelpers::RandomJitter(host) : 0.0f;
        const Vector4 direction = JitteredDirection(base, k, jitter);
        if (ai.GetNavimeshCtrl().CanMoveStraight(direction, arguments.checkLength) &&
            ai.GetNavimeshCtrl().CanReachPointAhead(direction, arguments.checkLength)) {
            node.directionNumber = static_cast<zk_uint16>(k);
            node.remaining = host.RandomRange(arguments.durationMin, arguments.durationMax);
            const zk_float32 speed = host.RandomRange(arguments.speedMin, arguments.speedMax);
            node.speed = speed < kWanderMinSpeed ? kWanderMinSpeed : speed;
            // Kept because the target-relative kinds rebuild their direction every frame. A fresh
            // random jitter each time would make the heading shake.
            node.jitter = jitter;
            node.direction = direction;
            return;
        }
        candidates = ChrOrvaneMoveHelpers::WithoutDirection(candidates, k);
    }
    // The remaining time is still negative here, so ExecuteWander comes back for another pick once
    // the cooldown has run out.
    host.SetMoveBlocked(true);
    host.SetMoveCheckCooldown(ChrOrvaneMoveHelpers::kMoveCheckPace);
}

void ExecuteWander(ChrOrvaneCtrl& host, const Orvane::OrvaneEvent& event, const WanderKind& kind) {
    ChrAi& ai = *host.GetAi();
    const ChrOrvaneWanderArguments arguments =
        ReadWanderArguments(event, kind.face == WanderFace::kTargetOffset);
    ChrOrvaneWanderNode* node = host.FindCommandNode<ChrOrvaneWanderNode>(kind.id, 0);
    if (node == nullptr) return;
    bool initialised = false;
    // Arguments that change while the command is running restart it as a new node would, so a
    // script can alter a wander without leaving the state.
    if (!node->IsContinued() || !node->arguments.SameAs(arguments)) {
        node->SetEndsAtStateEntry();
        node->arguments = arguments;
        // A negative time together with the negative cooldown below opens the test that leads to
        // the pick, so the first direction is chosen in this same frame.
        node->remaining = -1.0f;
        host.SetMoveBlocked(false);
        host.SetMoveCheckCooldown(-1.0f);
        initialised = true;
    }

    CharacterCtrl* character = ai.GetCharacter();
    const Vector4 position = Move::PositionOf(character);
    const Vector4 facing = Move::HorizontalFacingOf(character);
    // Picking needs a time below zero and moving needs one above it, so a time of exactly zero
    // does neither for that frame. With 0.01 left and a frame of 0.03, the time becomes -0.02 and
    // a new direction is due.
    if (node->remaining < 0.0f &&
        (host.GetMoveCheckCooldown() <= 0.0f || arguments.checkLength < kWanderMinCheckLength))
        PickWanderDirection(host, *node, kind.relative, initialised, position, facing);
    if (host.IsMoveBlocked() || !(node->remaining > 0.0f)) return;

    // Target-relative directions follow the target as it moves.
    Vector4 direction = node->direction;
    if (kind.relative) {
        const zk_float32 radius = ChrOrvaneMoveHelpers::ApproachRadius(host);
        // Number and jitter come from the node and only the base is measured again. The approach
        // radius is used here, not the small pick radius.
        direction = JitteredDirection(Move::HorizontalDirection(position, ai.GetSearchPointAtRadius(radius)),
                                      node->directionNumber, node->jitter);
    }
    zk_float32 speed = node->speed;
    // The speed is only ever lowered: 0.8 with a 90 degree turn becomes 0.31, while 0.2 stays as
    // it is. Style 1 kinds are exempt.
    if (!kind.style1 && speed > kTurnSlowSpeed && arguments.slowOnTurns != 0 &&
        HorizontalAngle(facing, direction) > kTurnSlowAngle)
        speed = kTurnSlowSpeed;
    const Vector4 move = Move::Scaled(direction, speed);

    // A very small check length switches this test off. Otherwise style 1 tests along the new move
    // with the length of the current move vector, and the other kinds test the predicted
    // displacement. A failed test ends the frame before any output is written.
    if (arguments.checkLength > kWanderStepCheckLength) {
        Vector4 step = move;
        zk_float32 length = Move::Length3(Move::MoveVectorOf(character));
        if (!kind.style1) {
            step = PredictedDisplacement(character);
            length = Move::Length3(step);
        }
        if (kind.faster) length *= kFasterStepScale;
        if (!Move::CheckStep(host, step, length, step, kMinMeshStepLength)) return;
    }

    Vector4 face = direction;
    if (kind.face == WanderFace::kFacing) {
        face = facing;
    } else if (kind.face != WanderFace::kMove) {
        // Facing uses the target's own position, while the move direction uses the search point at
        // a radius, so the two can differ slightly.
        face = Move::HorizontalDirection(position, ai.GetSearchTargetPosition());
        if (kind.face == WanderFace::kTargetOffset)
            face = ChrOrvaneMoveHelpers::TurnHorizontal(
                face, ChrOrvaneMoveHelpers::DegreesToRadians(arguments.angleOffset));
    }
    WriteOutputs(ai, OutputFlags(kind.style1, kind.faster, kind.near), move, face);
}

// ---- Path following

void ExecuteFollowPath(ChrOrvaneCtrl& host, const Orvane::OrvaneEvent& event, const PathKind& kind) {
    ChrAi& ai = *host.GetAi();
    ChrOrvanePathNode* node = host.FindCommandNode<ChrOrvanePathNode>(kind.id, 0);
    if (node == nullptr) return;
    // Unlike the wander, later changes to the arguments are not looked at: speed and slow-down
    // flag stay as read in the first frame.
    if (!node->IsContinued()) {
        node->SetEndsAtStateEntry();
        node->speed =
            host.RandomRange(ChrOrvaneCtrl::ArgumentFloat(event, 1), ChrOrvaneCtrl::ArgumentFloat(event, 2));
        node->slowOnTurns = ChrOrvaneCtrl::ArgumentFlag(event, 3) ? 1 : 0;
        host.SetMoveBlocked(false);
    }

    CharacterCtrl* character = ai.GetCharacter();
    const Vector4 position = Move::PositionOf(character);
    const Vector4 facing = Move::HorizontalFacingOf(character);
    ChrAiNavimeshCtrl& route = ai.GetNavimeshCtrl();
    // Asked for before the route's state bits are read below, since this call can set the follower
    // on a plan that has just finished.
    const Vector4 next = route.GetMoveTarget();
    const Vector4 direction = Move::HorizontalDirection(position, next);

    zk_float32 speed = node->speed;
    const zk_float32 slowSpeed = SlowSpeed(ai);
    // The slow speed comes from the logic row. With the default of 0.3, a speed of 0.8 drops to
    // 0.31 when the character must turn by more than 60 degrees or is close to a sharp corner.
    if (node->slowOnTurns != 0 && !kind.style1 && speed > slowSpeed) {
        const zk_float32 x = next.x - position.x;
        const zk_float32 y = next.y - position.y;
        const zk_float32 z = next.z - position.z;
        // The route turns at the next path point by the angle between the way to it and the way
        // on to the point after it (none at the goal, and none while no route is being followed:
        // the point after is then the character's own position, which would read as turning back).
        const bool routeRuns = route.navigator != nullptr &&
                               (route.navigator->GetStateBits() & NvRouteNavigator::kRouteActive) != 0;
        // When no route runs, the point after is the next point itself. The onward way is then
        // zero, HorizontalAngle returns 0 and no corner is seen.
        const Vector4 after = routeRuns ? route.GetAfterNextPoint() : next;
        const Vector4 onward = {after.x - next.x, 0.0f, after.z - next.z, 0.0f};
        // The corner counts only within 3 units of the path point: at 2 units the squared distance
        // is 4, below 9, and a 90 degree bend slows the character; at 5 units it does not yet.
        const bool sharpCorner = x * x + y * y + z * z < kPathNearPointSquared &&
                                 HorizontalAngle(direction, onward) > kTurnSlowAngle;
        if (HorizontalAngle(facing, direction) > kTurnSlowAngle || sharpCorner)
            speed = slowSpeed + kPathSlowMargin;
    }
    const Vector4 move = Move::Scaled(direction, speed);

    // A character that is hardly moving has next to no predicted displacement, so fixed lengths
    // stand in: 1 unit along the facing, or half a unit along the move for style 1. Above a move
    // length of 0.1 the prediction is used instead.
    Vector4 step = facing;
    zk_float32 length = kPathFacingStepLength;
    if (Move::Length3(Move::MoveVectorOf(character)) > kPathMovingLength) {
        step = PredictedDisplacement(character);
        length = Move::Length3(step);
    } else if (kind.style1) {
        step = move;
        length = kPathStyle1StepLength;
    }
    if (kind.faster) length *= kFasterStepScale;
    // The output goes out whatever the check says: the move-blocked byte tells the script.
    Move::CheckStep(host, step, length, Unit3(step), kMinMeshStepLength);

    Vector4 face = direction;
    if (kind.face == PathFace::kFacing)
        face = facing;
    else if (kind.face == PathFace::kTarget && ai.GetSearchTargetEntity() != nullptr)
        face = Move::HorizontalDirection(position, ai.GetSearchTargetPosition());
    WriteOutputs(ai, OutputFlags(kind.style1, kind.faster, kind.near), move, face);
}

// ---- Orbit

// The orbit angle is chosen once per node and kept in world terms.
bool StartOrbit(ChrOrvaneCtrl& host, ChrOrvaneOrbitNode& node, const Orvane::OrvaneEvent& event,
                const OrbitKind& kind) {
    ChrAi& ai = *host.GetAi();
    zk_uint32 set = 0;
    // Arguments 4 to 11 become bits 1 to 8. Number 0 is left out because it stands for the zero
    // vector and would give no angle to orbit at.
    for (zk_int32 k = 1; k <= kOrbitDirectionCount; ++k)
        if (ChrOrvaneCtrl::ArgumentFlag(event, 3 + k)) set |= 1u << k;
    // Returning before the host or the node is touched lets the caller mark the node idle, and the
    // command then does nothing for the rest of its run.
    if (set == 0) return false;
    host.SetMoveBlocked(false);
    const zk_int32 k = ChrOrvaneMoveHelpers::PickDirection(host, set);
    const zk_float32 jitter =
        ChrOrvaneCtrl::ArgumentFlag(event, 13) ? ChrOrvaneMoveHelpers::RandomJitter(host) : 0.0f;
    const Vector4 base = kind.fromTargetFacing ? ai.GetSearchTargetFacing() : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    // Turning the base and measuring the result from the world axis gives an angle that no longer
    // depends on the base. If the target turns round later, the orbit point does not swing with
    // it.
    node.angle = WorldAxisAngle(
        ChrOrvaneMoveHelpers::TurnHorizontal(base, ChrOrvaneMoveHelpers::DirectionAngle(k) + jitter));
    node.radius = ChrOrvaneCtrl::ArgumentFloat(event, 3);
    node.speed =
        host.RandomRange(ChrOrvaneCtrl::ArgumentFloat(event, 1), ChrOrvaneCtrl::ArgumentFloat(event, 2));
    node.checkLength = ChrOrvaneCtrl::ArgumentFloat(event, 12);
    node.slowOnTurns = ChrOrvaneCtrl::ArgumentFlag(event, 14) ? 1 : 0;
    // The direction taken claims its slot among the members around the target.
    if (!kind.fromTargetFacing) ai.GetTargetAttention().ClaimMemberSlot(k);
    host.SetMoveCheckCooldown(-1.0f);
    return true;
}

// Where the character heads for: the orbit point, or from the far side of the centre the point
// halfway along the shorter arc (so that it walks round the target, not through it).
Vector4 OrbitAim(const Vector4& position, const Vector4& centre, const Vector4& orbitPoint, zk_float32 angle,
                 zk_float32 radius) {
    const Vector4 fromCentre = {position.x - centre.x, position.y - centre.y, position.z - centre.z, 0.0f};
    const Vector4 u = Unit3(fromCentre);
    const Vector4 v =
        Unit3({orbitPoint.x - centre.x, orbitPoint.y - centre.y, orbitPoint.z - centre.z, 0.0f});
    // A character exactly on the centre gives a zero vector and a dot product of 0, which is above
    // the limit, so it heads straight for the orbit point.
    if (u.x * v.x + u.y * v.y + u.z * v.z > kOrbitFarSide) return orbitPoint;
    // The mean of two angles can land on the longer arc, since angles jump at half a turn. With
    // the orbit point at 120 degrees and the character at -120 the mean is 0, yet the middle of
    // the shorter arc is at 180. Both opposite points are therefore built and the nearer one wins.
    const zk_float32 half = 0.5f * (angle + WorldAxisAngle(fromCentre));
    const zk_float32 x = radius * std::sin(half);
    const zk_float32 z = radius * std::cos(half);
    const Vector4 plus = {centre.x + x, centre.y, centre.z + z, 1.0f};
    const Vector4 minus = {centre.x - x, centre.y, centre.z - z, 1.0f};
    const Vector4 toPlus = {plus.x - position.x, plus.y - position.y, plus.z - position.z, 0.0f};
    const Vector4 toMinus = {minus.x - position.x, minus.y - position.y, minus.z - position.z, 0.0f};
    return Move::Length3(toPlus) < Move::Length3(toMinus) ? plus : minus;
}

void ExecuteOrbit(ChrOrvaneCtrl& host, const Orvane::OrvaneEvent& event, const OrbitKind& kind) {
    ChrAi& ai = *host.GetAi();
    // Tested before the node is looked up, so the angle is not chosen until there is a target to
    // orbit.
    if (ai.GetSearchTargetEntity() == nullptr) return;
    ChrOrvaneOrbitNode* node = host.FindCommandNode<ChrOrvaneOrbitNode>(kind.id, 0);
    if (node == nullptr) return;
    if (!node->IsContinued()) {
        node->SetEndsAtStateEntry();
        node->idle = StartOrbit(host, *node, event, kind) ? 0 : 1;
    }
    // In the orbit code the blocked flag is cleared only by StartOrbit. While it stands, the
    // command writes no outputs.
    if (node->idle != 0 || host.IsMoveBlocked()) return;

    CharacterCtrl* character = ai.GetCharacter();
    const Vector4 position = Move::PositionOf(character);
    const Vector4 facing = Move::HorizontalFacingOf(character);
    // Read again every frame so that the circle moves along with the target, while angle and
    // radius stay fixed in the node.
    const Vector4 centre = ai.GetSearchPointAtRadius(ChrOrvaneMoveHelpers::ApproachRadius(host));
    const Vector4 orbitPoint = {centre.x + node->radius * std::sin(node->angle), centre.y,
                                centre.z + node->radius * std::cos(node->angle), 1.0f};
    const Vector4 direction = Move::HorizontalDirection(
        position, OrbitAim(position, centre, orbitPoint, node->angle, node->radius));
    zk_float32 speed = node->speed;
    // Only kinds that face their movement slow down; the others keep facing elsewhere and need no
    // turn to change direction.
    if (speed > kTurnSlowSpeed && node->slowOnTurns != 0 && kind.face == OrbitFace::kMove &&
        HorizontalAngle(facing, direction) > kTurnSlowAngle)
        speed = kTurnSlowSpeed;
    const Vector4 move = Move::Scaled(direction, speed);
    if (!ChrOrvaneMoveHelpers::CheckStep(host, move, node->checkLength)) return;

    const Vector4 targetPosition = ai.GetSearchTargetPosition();
    // The offset is taken from the target's position, not from the centre used for the circle, and
    // it is refreshed only in frames whose step check passed.
    host.SetOffsetVector({orbitPoint.x - targetPosition.x, orbitPoint.y - targetPosition.y,
                          orbitPoint.z - targetPosition.z, 0.0f});
    const Vector4 face = kind.face == OrbitFace::kMove ? direction
                         : kind.face == OrbitFace::kFacing
                             ? facing
                             : Move::HorizontalDirection(position, targetPosition);
    WriteOutputs(ai, OutputFlags(kind.style1, kind.faster, kind.near), move, face);
}

}  // namespace ChrOrvaneCtrlFamilyCommandsDetail

bool ChrOrvaneWanderArguments::SameAs(const ChrOrvaneWanderArguments& other) const {
    // A bitwise comparison: 0.0 and -0.0 count as different. It relies on ReadWanderArguments
    // zeroing the structure first.
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}

bool ChrOrvaneCtrl::ExecuteFamilyCommand(Orvane::OrvaneEvent& event) {
    using namespace ChrOrvaneCtrlFamilyCommandsDetail;
    // True means that the id belongs to one of these families, not that the character moved: a
    // missing node, a block or a missing target still gives true. No id appears in two tables, so
    // the order of the lookups does not matter.
    const zk_int32 id = event.GetId();
    if (const WanderKind* kind = FindKind(kWanderKinds, id)) {
        ExecuteWander(*this, event, *kind);
        return true;
    }
    if (const PathKind* kind = FindKind(kPathKinds, id)) {
        ExecuteFollowPath(*this, event, *kind);
        return true;
    }
    if (const OrbitKind* kind = FindKind(kOrbitKinds, id)) {
        ExecuteOrbit(*this, event, *kind);
        return true;
    }
    return false;
}

bool ChrOrvaneCtrl::ContinueFamilyCommand(zk_float32 dt, OrvaneCommandNode* node) {
    using namespace ChrOrvaneCtrlFamilyCommandsDetail;
    if (FindKind(kWanderKinds, node->commandId) != nullptr) {
        // The cast holds because ExecuteWander creates this node type for exactly these ids. The
        // timer is allowed to run below zero, which is what triggers the next pick; path and orbit
        // nodes have no timer and only need to be recognised.
        static_cast<ChrOrvaneWanderNode*>(node)->remaining -= dt;
        return true;
    }
    return FindKind(kPathKinds, node->commandId) != nullptr ||
           FindKind(kOrbitKinds, node->commandId) != nullptr;
}
