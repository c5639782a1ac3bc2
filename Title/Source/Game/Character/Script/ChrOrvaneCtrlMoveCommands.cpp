// The AI script's multi-frame commands that turn the character, send path requests, walk it to
// navigation points and keep it in formation. A script issues such a command in every step for as
// long as it wants the motion: the first frame makes the command's node (slot 0, ending at the
// next state entry) and takes the decisions, later frames repeat the outputs from the node, and
// ContinueCommand re-sends a request the character has not taken up yet.
#include <cmath>

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"

namespace ChrOrvaneCtrlMoveCommandsDetail {

typedef ChrOrvaneMoveHelpers Move;

constexpr zk_int32 kStepInRandomDirection = 5220;
constexpr zk_int32 kStepAtAngles = 5221;
constexpr zk_int32 kWalkToNavNode = 5469;
constexpr zk_int32 kWalkToAreaExit = 5470;
constexpr zk_int32 kSetMoveParamRandom = 5490;
constexpr zk_int32 kSetMoveParamRandomNegated = 5491;
constexpr zk_int32 kKeepFormation = 5701;
constexpr zk_int32 kTurnByAngle = 5900;
constexpr zk_int32 kFaceSearchTarget = 5901;
constexpr zk_int32 kFaceNextPathPoint = 5902;
constexpr zk_int32 kTurnToSearchTarget = 5903;
constexpr zk_int32 kTurnToNextPathPoint = 5904;
constexpr zk_int32 kTurnToWaypoint = 5905;
constexpr zk_int32 kTurnToHomeDirection = 5906;

using namespace ChrAiRequestFlags;

// A request the character has not taken up is sent again after this many frames, and given up
// after this many seconds.
constexpr zk_int32 kResendFrames = 20;
constexpr zk_float32 kGiveUpSeconds = 5.0f;
// A character slower than this when a turn starts is turned on the spot and gets no move outputs.
constexpr zk_float32 kStandingSpeed = 0.3f;
constexpr zk_float32 kNearRadius = 0.3f;
// Ten degrees for the target and, below, five for the path point. Inside the tolerance the facing
// commands write nothing.
constexpr zk_float32 kFaceTargetTolerance = 0.17453292f;
constexpr zk_float32 kFacePathTolerance = 0.08726646f;
// Keeps the move vector of a facing command to a hundredth of a direction, so the character turns
// with hardly any travel.
constexpr zk_float32 kBackOffScale = 0.01f;
// The limits lie just outside 0 and 360 so that rounding does not reject either end. A value such
// as -1 falls outside and marks the angle as unused.
constexpr zk_float32 kAngleLow = -0.0001f;
constexpr zk_float32 kAngleHigh = 360.0001f;
constexpr zk_int32 kAngleCount = 4;
constexpr zk_int32 kFirstDirectionArgument = 5;
// Squared distances: 9 is 3 units and 144 is 12 units from the formation point.
constexpr zk_float32 kFormationNear = 9.0f;
constexpr zk_float32 kFormationFar = 144.0f;
constexpr zk_float32 kFormationTestLength = 2.0f;
constexpr zk_float32 kFormationFarTestLength = 4.0f;
constexpr zk_float32 kFormationHoldSeconds = 2.5f;
constexpr zk_float32 kFormationTurnSpeed = 0.31f;
constexpr zk_float32 kFormationSharpTurn = 1.0471976f;
constexpr zk_float32 kFormationMinSpeed = 0.3f;
constexpr zk_float32 kFormationMaxSpeed = 1.0f;

enum MovementKind : zk_uint8 { kStanding = 0, kMoving = 1, kMovingState4Or5 = 2 };

// Counting frames and time since the last send; the frame of a send itself is not counted, so a
// re-send comes on the 21st frame after it.
struct ResendClock {
    zk_int32 frames;
    zk_float32 summed;
    zk_uint8 justSent;

    // The summed time is deliberately left alone. A node that sends more than one request, as the
    // random step does, must clear it itself or the time of the earlier request counts towards
    // giving up the next.
    void Restart() {
        frames = 0;
        justSent = 1;
    }
    // True when this frame is one for a re-send.
    bool Tick(zk_float32 dt) {
        // The first tick after a send only clears the mark and adds neither a frame nor time.
        if (justSent != 0) {
            justSent = 0;
            return false;
        }
        ++frames;
        summed += dt;
        return frames > kResendFrames;
    }
};

// The angle is relative to the facing in the first frame and is not measured again. The movement
// kind is decided then as well, so a character that changes speed during the turn keeps the
// outputs it started with.
struct TurnNode : OrvaneCommandNode {
    ResendClock clock;
    zk_float32 angle;
    zk_uint8 tracking;
    zk_uint8 movementKind;
};

struct FaceNode : OrvaneCommandNode {};

// Bits 1 to 8 of the set are direction numbers. The repeat count falls with every try, and the
// point is the one last sent, kept so that it can be repeated until the step begins.
struct RandomStepNode : OrvaneCommandNode {
    zk_uint32 directions;
    zk_float32 checkLength;
    zk_int32 repeats;
    zk_int32 previousPick;
    zk_uint8 avoidRepeat;
    zk_uint8 variant;
    zk_uint8 raise;
    zk_uint8 sent;
    ResendClock clock;
    Vector4 point;
};

// Bits 0 to 3 mark which of the four script angles are still candidates. Once chosen is set, the
// direction is what gets repeated and re-sent.
struct AngleStepNode : OrvaneCommandNode {
    zk_uint8 validAngles;
    zk_uint8 variant;
    zk_uint8 chosen;
    ResendClock clock;
    Vector4 direction;
};

struct ValueNode : OrvaneCommandNode {
    zk_float32 value;
};

// The held direction is the one actually walked. The hold time is lowered by ContinueMoveCommand
// and, once negative, lets KeepFormation take a new direction.
struct FormationNode : OrvaneCommandNode {
    zk_uint8 pointB;
    zk_uint8 slowOnTurns;
    zk_float32 holdTime;
    Vector4 heldDirection;
};

// Left squared to avoid a root; the limits it is compared with are squares too.
zk_float32 SquaredDistance(const Vector4& a, const Vector4& b) {
    const zk_float32 x = b.x - a.x;
    const zk_float32 y = b.y - a.y;
    const zk_float32 z = b.z - a.z;
    return x * x + y * y + z * z;
}

bool IsInState4Or5(const CharacterCtrl* character) {
    // A missing character or status record counts as not being in either state.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->IsState4Or5();
}

// The target angle (radians, relative to the facing) and tracking bit of a turning command.
zk_float32 TurnAngle(ChrAi& ai, const Orvane::OrvaneEvent& event, bool* tracking) {
    const CharacterCtrl* character = ai.GetCharacter();
    const Vector4 own = Move::PositionOf(character);
    const Vector4 facing = Move::HorizontalFacingOf(character);
    *tracking = false;
    switch (event.GetId()) {
        case kTurnByAngle: {
            zk_float32 angle = Move::DegreesToRadians(CommonOrvaneCtrl::ArgumentFloat(event, 1));
            // With the flag set and a target present, the script's angle is an offset from the way
            // to the target. An angle of 170 degrees and a target at 40 add up to 210, more than
            // half a turn, which is why the sum is wrapped.
            if (CommonOrvaneCtrl::ArgumentFlag(event, 2) && ai.GetSearchTarget() != nullptr)
                angle +=
                    Move::SignedAngle(facing, Move::HorizontalDirection(own, ai.GetSearchTargetPosition()));
            return Move::WrapAngle(angle);
        }
        case kTurnToSearchTarget:
            *tracking = true;
            return Move::SignedAngle(facing, Move::HorizontalDirection(own, ai.GetSearchTargetPosition()));
        case kTurnToNextPathPoint:
            return Move::SignedAngle(facing, Move::HorizontalDirection(own, ai.GetNavimeshCtrl().GetMoveTarget()));
        case kTurnToWaypoint:
            return Move::SignedAngle(facing, Move::HorizontalDirection(own, ai.GetWaypoint()));
        default: {
            // The home direction is the generator placement's; a character no generator made
            // already faces home.
            if (ai.generatorLink->entry == nullptr) return 0.0f;
            const Vector4& home = ai.generatorLink->homeDirection;
            // The height is dropped because the facing it is compared with is horizontal as well.
            return Move::SignedAngle(facing, {home.x, 0.0f, home.z, 0.0f});
        }
    }
}

// Used for the first send and for the re-sends, so a repeated request carries the same stored
// angle and not one measured from the new facing.
void SendTurn(ChrAi& ai, const TurnNode& node) {
    ai.SetAim(node.angle, node.tracking != 0);
}

void SendPath(ChrAi& ai, bool variant, const Vector4& where) {
    // The flag, the pending mark and the point belong to one request and are written together, for
    // first sends and re-sends alike.
    ai.SetSideFlag(variant);
    ai.SetPathPending(true);
    ai.SetPointC(where);
}

// Re-sends of a pending request, and giving it up after kGiveUpSeconds.
void ContinuePathRequest(ChrAi& ai, ResendClock& clock, bool variant, const Vector4& where, zk_float32 dt) {
    // Tick has to stand first: the second test is skipped when it returns false, and in the other
    // order the clock would stop whenever nothing is pending. With frames of 1/30 second a re-send
    // falls due about every 0.7 seconds.
    if (clock.Tick(dt) && ai.IsPathPending()) {
        SendPath(ai, variant, where);
        // Only the frame count starts over. The summed time goes on from the first send, so
        // re-sending does not put off giving up.
        clock.frames = 0;
    }
    if (clock.summed > kGiveUpSeconds) ai.SetPathPending(false);
}

// One frame of keeping the formation point (after the node's first-frame set-up).
void KeepFormation(ChrOrvaneCtrl& host, FormationNode& node) {
    // The flag is cleared when the command's node is set up, so a block found on the way ends the
    // outputs until the flag is cleared again.
    if (host.IsMoveBlocked()) return;
    ChrAi& ai = *host.GetAi();
    const ChrAiGroupMember& member = ai.GetGroupMember();
    // The leader, at the head of the member list, keeps no formation.
    const CharacterCtrl* leader = member.GetLeaderCharacter();
    if (member.group == nullptr || member.index == 0 || member.GetMemberCount() < 2 || leader == nullptr) return;
    const CharacterCtrl* character = ai.GetCharacter();
    const Vector4 own = Move::PositionOf(character);
    const Vector4 point = member.GetFormationPoint();
    const Vector4 d = Move::HorizontalDirection(own, point);
    const zk_float32 q = SquaredDistance(own, point);
    Vector4 face = d;
    zk_float32 testLength = kFormationTestLength;
    bool fixed = false;
    zk_uint32 flags = 0;
    // This mode ignores the distance bands and faces the search target. Without a target entity
    // the flags stay 0 and the character faces the way to its point.
    if (node.pointB != 0) {
        if (ai.GetSearchTargetEntity() != nullptr) {
            flags = kFirstStyle1 | kFirstTowardTarget;
            face = Move::HorizontalDirection(own, ai.GetSearchTargetPosition());
            fixed = true;
        }
    } else {
        // Faster movement starts beyond 3 units when the leader is in state 4 or 5, and otherwise
        // only beyond 12. The longer test length goes with it.
        if ((IsInState4Or5(leader) && q > kFormationNear) || q > kFormationFar) {
            flags = kFirstStyle0 | kFirstFaster;
            testLength = kFormationFarTestLength;
        } else if (q > kFormationNear) {
            flags = kFirstStyle0;
        } else {
            // Within 3 units the character takes on the leader's facing, so its facing no longer
            // follows its own movement.
            flags = kFirstStyle1 | kFirstTowardTarget;
            face = Move::HorizontalFacingOf(leader);
            fixed = true;
        }
    }
    if (!Move::CheckStep(host, d, testLength)) return;
    // While the facing follows the movement, the direction is renewed every frame. With a fixed
    // facing it is held for 2.5 seconds, because close to the point the way to it changes quickly
    // and the character would keep switching direction.
    if (!fixed || node.holdTime < 0.0f) {
        node.holdTime = kFormationHoldSeconds;
        node.heldDirection = d;
    }
    // Speed grows with the squared distance and is clamped to 0.3 to 1. At 2 units 4/9 gives about
    // 0.44, at 1.5 units 0.25 is raised to 0.3, and from 3 units on it is 1.
    zk_float32 speed = std::fmin(std::fmax(q / kFormationNear, kFormationMinSpeed), kFormationMaxSpeed);
    if (!fixed && node.slowOnTurns != 0 &&
        std::fabs(Move::SignedAngle(Move::HorizontalFacingOf(character), d)) > kFormationSharpTurn)
        speed = kFormationTurnSpeed;
    ai.AddRequestFlags(flags);
    ai.SetMoveVector(Move::Scaled(node.heldDirection, speed));
    ai.SetPointB(face);
}

}  // namespace ChrOrvaneCtrlMoveCommandsDetail

bool ChrOrvaneCtrl::ExecuteMoveCommand(Orvane::OrvaneEvent& event) {
    namespace Detail = ChrOrvaneCtrlMoveCommandsDetail;
    typedef ChrOrvaneMoveHelpers Move;
    // The result says whether the id is handled here. Every case returns true even if no node
    // could be had or nothing was written, and only an unknown id gives false.
    const zk_int32 id = event.GetId();
    ChrAi& ai = *m_ai;
    CharacterCtrl* character = ai.GetCharacter();
    switch (id) {
        case Detail::kTurnByAngle:
        case Detail::kTurnToSearchTarget:
        case Detail::kTurnToNextPathPoint:
        case Detail::kTurnToWaypoint:
        case Detail::kTurnToHomeDirection: {
            auto* node = FindCommandNode<Detail::TurnNode>(id, 0);
            if (node == nullptr) return true;
            if (!node->IsContinued()) {
                node->SetEndsAtStateEntry();
                // Decided once, before the turn is sent, from the speed the character has at that
                // moment.
                if (Move::MoveSpeedOf(character) < Detail::kStandingSpeed)
                    node->movementKind = Detail::kStanding;
                else
                    node->movementKind =
                        Detail::IsInState4Or5(character) ? Detail::kMovingState4Or5 : Detail::kMoving;
                bool tracking = false;
                node->angle = Detail::TurnAngle(ai, event, &tracking);
                node->tracking = tracking ? 1 : 0;
                Detail::SendTurn(ai, *node);
                ai.SetTurnPending(false);
                node->clock.Restart();
            }
            // Written every frame of the turn, as are the move outputs below; only the aim request
            // belongs to the first frame.
            ai.AddRequestFlags(Detail::kFirstInput6);
            if (node->movementKind != Detail::kStanding) {
                ai.AddRequestFlags(node->movementKind == Detail::kMovingState4Or5 ? Detail::kFirstFaster
                                                                                  : Detail::kFirstStyle0);
                // Read again each frame, so a moving character's path bends along with its turn.
                const Vector4 facing = Move::FacingOf(character);
                ai.SetMoveVector(facing);
                ai.SetPointB(facing);
            }
            return true;
        }
        case Detail::kFaceSearchTarget:
        case Detail::kFaceNextPathPoint: {
            auto* node = FindCommandNode<Detail::FaceNode>(id, 0);
            if (node == nullptr) return true;
            // This node stores nothing of its own; the direction is worked out afresh in each
            // frame.
            if (!node->IsContinued()) node->SetEndsAtStateEntry();
            const bool toTarget = id == Detail::kFaceSearchTarget;
            // The next path point exists while the route is under way. Asking for it first sets the
            // follower on a plan that has just finished, which nothing else may have asked for yet.
            const Vector4 pathPoint = toTarget ? Vector4{} : ai.GetNavimeshCtrl().GetMoveTarget();
            // Without a target, or without a route under way, there is nothing to face and no
            // output is written.
            if (toTarget ? ai.GetSearchTarget() == nullptr : !ai.GetNavimeshCtrl().IsRouteUnderWay())
                return true;
            const Vector4 own = Move::PositionOf(character);
            const Vector4 point = toTarget ? ai.GetSearchTargetPosition() : pathPoint;
            const Vector4 toward = Move::HorizontalDirection(own, point);
            const zk_float32 tolerance = toTarget ? Detail::kFaceTargetTolerance : Detail::kFacePathTolerance;
            if (std::fabs(Move::SignedAngle(Move::HorizontalFacingOf(character), toward)) <= tolerance)
                return true;
            // The tiny move is measured from the search point at a small radius, while facing and
            // tolerance use the target position itself.
            const Vector4 near =
                toTarget ? Move::HorizontalDirection(own, ai.GetSearchPointAtRadius(Detail::kNearRadius))
                         : toward;
            ai.SetMoveVector(Move::Scaled(Move::DirectionFrom(near, 2), Detail::kBackOffScale));
            ai.SetPointB(toward);
            ai.AddRequestFlags(Detail::kFirstTowardTarget | Detail::kFirstStyle0);
            return true;
        }
        case Detail::kStepInRandomDirection: {
            auto* node = FindCommandNode<Detail::RandomStepNode>(id, 0);
            if (node == nullptr) return true;
            const bool continued = node->IsContinued();
            if (!continued) {
                node->SetEndsAtStateEntry();
                node->avoidRepeat = ArgumentFlag(event, 1) ? 1 : 0;
                const zk_int32 minimum = ArgumentInt(event, 2);
                const zk_int32 maximum = ArgumentInt(event, 3);
                node->variant = ArgumentFlag(event, 4) ? 1 : 0;
                node->directions = 0;
                // Arguments 5 to 12 become bits 1 to 8. Number 0 gives no direction to step in and
                // cannot be asked for here.
                for (zk_int32 n = 0; n < 8; ++n)
                    if (ArgumentFlag(event, Detail::kFirstDirectionArgument + n))
                        node->directions |= 1u << (n + 1);
                node->checkLength = ArgumentFloat(event, 13);
                node->raise = ArgumentFlag(event, 14) ? 1 : 0;
                node->previousPick = -1;
                // Without a direction the command has nothing to repeat.
                node->repeats = node->directions == 0 ? 0
                                : minimum >= maximum  ? minimum
                                                      : NextRandom(minimum, maximum);
                // A cooldown or a pending path left by an earlier command would otherwise hold
                // back or confuse the first step.
                m_moveCheckCooldown = -1.0f;
                ai.SetPathPending(false);
            }
            if (node->directions == 0) return true;
            // A new step waits for the previous request to end, for a repeat to be left and for
            // the pause after a failed try to run out.
            if (!ai.IsPathRequestActive() && node->repeats > 0 && m_moveCheckCooldown <= 0.0f) {
                // Counted down before the directions are tried, so a try in which every direction
                // fails uses up a repeat too. The script can read the number left from the state
                // counter: of 3 repeats, 2 remain after the first try.
                --node->repeats;
                m_stateCounter = node->repeats;
                zk_uint32 candidates = node->directions;
                if (continued && node->avoidRepeat != 0 && Move::CountDirections(candidates) > 1)
                    candidates = Move::WithoutDirection(candidates, node->previousPick);
                m_moveBlocked = 0;
                const Vector4 own = Move::PositionOf(character);
                // A locked-on character steps relative to the way to its target, any other
                // relative to its own facing.
                const Vector4 base =
                    ai.IsLockedOn()
                        ? Move::HorizontalDirection(own, ai.GetSearchPointAtRadius(Detail::kNearRadius))
                        : Move::HorizontalFacingOf(character);
                bool passed = false;
                while (!passed) {
                    const zk_int32 pick = Move::PickDirection(*this, candidates);
                    // A negative pick means that the set has run empty, which ends the loop with
                    // passed still false.
                    if (pick < 0) break;
                    // Each candidate gets its own jitter, and the turned direction is the one
                    // tested, so what is checked is also what is sent.
                    const Vector4 direction =
                        Move::TurnHorizontal(Move::DirectionFrom(base, pick), Move::RandomJitter(*this));
                    if (ai.GetNavimeshCtrl().CanReachPointAhead(direction, node->checkLength)) {
                        passed = true;
                        node->previousPick = pick;
                        // The point is the character's position plus the direction, optionally one
                        // unit higher: from (10, 0, 5) with direction (0, 0, 1) and the raise flag
                        // it is (10, 1, 6).
                        node->point = {own.x + direction.x,
                                       own.y + direction.y + (node->raise != 0 ? 1.0f : 0.0f),
                                       own.z + direction.z, 1.0f};
                        Detail::SendPath(ai, node->variant != 0, node->point);
                        ai.SetPointB(node->point);
                        node->sent = 1;
                        // The node may send several steps, so each one has to start its own time
                        // until giving up.
                        node->clock.summed = 0.0f;
                        node->clock.Restart();
                    } else {
                        candidates = Move::WithoutDirection(candidates, pick);
                    }
                }
                if (!passed) {
                    m_moveBlocked = 1;
                    // No new try is made until this pause has run out, which keeps a cornered
                    // character from testing every direction in every frame.
                    m_moveCheckCooldown = Move::kMoveCheckPace;
                }
            }
            // Until the step has begun, both points are written again every frame so that they
            // still hold when the character takes the request up.
            if (m_moveBlocked == 0 && node->sent != 0 && !ai.IsStepUnderWay()) {
                ai.SetPointC(node->point);
                ai.SetPointB(node->point);
            }
            return true;
        }
        case Detail::kStepAtAngles: {
            auto* node = FindCommandNode<Detail::AngleStepNode>(id, 0);
            if (node == nullptr) return true;
            // The whole choice happens in the first frame. If no angle passes, this run of the
            // command makes no second try, unlike the random step.
            if (!node->IsContinued()) {
                node->SetEndsAtStateEntry();
                m_stateCounter = 0;
                m_moveCheckCooldown = -1.0f;
                ai.SetPathPending(false);
                m_moveBlocked = 0;
                node->variant = ArgumentFlag(event, 1) ? 1 : 0;
                const Vector4 own = Move::PositionOf(character);
                // The script can ask for the facing as base even with a target; without a target
                // it is the only choice.
                const Vector4 base =
                    ai.GetSearchTarget() == nullptr || ArgumentFlag(event, 8)
                        ? Move::HorizontalFacingOf(character)
                        : Move::HorizontalDirection(own, ai.GetSearchPointAtRadius(Detail::kNearRadius));
                zk_float32 angles[Detail::kAngleCount];
                node->validAngles = 0;
                for (zk_int32 n = 0; n < Detail::kAngleCount; ++n) {
                    angles[n] = ArgumentFloat(event, 2 + n);
                    // Entries outside the range keep their bit clear and are never picked, so the
                    // array can be indexed with the pick directly.
                    if (angles[n] >= Detail::kAngleLow && angles[n] <= Detail::kAngleHigh)
                        node->validAngles |= static_cast<zk_uint8>(1u << n);
                }
                const zk_float32 offset = ArgumentFloat(event, 6);
                const zk_float32 length = ArgumentFloat(event, 7);
                while (node->validAngles != 0 && node->chosen == 0) {
                    // A single remaining angle is taken straight from the set, without a random
                    // draw.
                    const zk_int32 pick = Move::CountDirections(node->validAngles) == 1
                                              ? Move::PickFromSet(node->validAngles, 0)
                                              : Move::PickDirection(*this, node->validAngles);
                    const Vector4 direction =
                        Move::TurnHorizontal(base, Move::DegreesToRadians(offset + angles[pick]));
                    if (ai.GetNavimeshCtrl().CanMoveStraight(direction, length) &&
                        ai.GetNavimeshCtrl().CanReachPointAhead(direction, length)) {
                        node->chosen = 1;
                        node->direction = direction;
                        Detail::SendPath(ai, node->variant != 0, direction);
                        ai.SetPointB(direction);
                        node->clock.Restart();
                    } else {
                        // Removing the failed angle guarantees that the loop ends: from binary
                        // 0101, a failed pick of 2 leaves 0001.
                        node->validAngles = static_cast<zk_uint8>(node->validAngles & ~(1u << pick));
                    }
                }
                if (node->chosen == 0) {
                    m_moveBlocked = 1;
                    m_moveCheckCooldown = Move::kMoveCheckPace;
                }
            }
            if (m_moveBlocked == 0 && node->chosen != 0 && !ai.IsStepUnderWay()) {
                ai.SetPointC(node->direction);
                ai.SetPointB(node->direction);
            }
            return true;
        }
        case Detail::kWalkToNavNode:
        case Detail::kWalkToAreaExit: {
            auto* node = FindCommandNode<Detail::ValueNode>(id, 0);
            if (node == nullptr) return true;
            if (!node->IsContinued()) {
                node->SetEndsAtStateEntry();
                // The speed is drawn once and kept, while the goal below is read again every
                // frame, so the walk follows a goal that changes.
                node->value = RandomRange(ArgumentFloat(event, 1), ArgumentFloat(event, 2));
            }
            const Vector4 goal = id == Detail::kWalkToNavNode ? ai.GetNavimeshCtrl().GetCurrentTriangleCentre()
                                                              : ai.GetNavimeshCtrl().GetExitPoint();
            ai.SetMoveVector(
                Move::Scaled(Move::HorizontalDirection(Move::PositionOf(character), goal), node->value));
            // The character keeps its present facing, so it may walk sideways or backwards to the
            // goal.
            ai.SetPointB(Move::FacingOf(character));
            ai.AddRequestFlags(Detail::kFirstStyle1);
            return true;
        }
        case Detail::kSetMoveParamRandom:
        case Detail::kSetMoveParamRandomNegated: {
            auto* node = FindCommandNode<Detail::ValueNode>(id, 0);
            if (node == nullptr) return true;
            if (!node->IsContinued()) {
                node->SetEndsAtStateEntry();
                node->value = RandomRange(ArgumentFloat(event, 1), ArgumentFloat(event, 2));
            }
            // Both commands draw from the same range and differ only in the sign given to the
            // stored value.
            ai.SetMoveParam(id == Detail::kSetMoveParamRandom ? node->value : -node->value);
            return true;
        }
        case Detail::kKeepFormation: {
            auto* node = FindCommandNode<Detail::FormationNode>(id, 0);
            if (node == nullptr) return true;
            if (!node->IsContinued()) {
                node->SetEndsAtStateEntry();
                node->pointB = ArgumentFlag(event, 3) ? 1 : 0;
                node->slowOnTurns = ArgumentFlag(event, 4) ? 1 : 0;
                // A negative hold time makes the first pass of KeepFormation store a direction,
                // even in the branch with a fixed facing, before the held direction is used.
                node->holdTime = -1.0f;
                m_moveBlocked = 0;
            }
            Detail::KeepFormation(*this, *node);
            return true;
        }
        default:
            return false;
    }
}

bool ChrOrvaneCtrl::ContinueMoveCommand(zk_float32 dt, OrvaneCommandNode* node) {
    namespace Detail = ChrOrvaneCtrlMoveCommandsDetail;
    ChrAi& ai = *m_ai;
    // The command id decides which node type the pointer is cast to, so each case must match the
    // type that ExecuteMoveCommand creates for that id.
    switch (node->commandId) {
        case Detail::kTurnByAngle:
        case Detail::kTurnToSearchTarget:
        case Detail::kTurnToNextPathPoint: {
            auto* turn = static_cast<Detail::TurnNode*>(node);
            // As with path requests, the tick comes first so that time passes even when no turn is
            // pending.
            if (turn->clock.Tick(dt) && ai.IsTurnPending()) {
                Detail::SendTurn(ai, *turn);
                turn->clock.frames = 0;
            }
            if (turn->clock.summed > Detail::kGiveUpSeconds) ai.SetTurnPending(false);
            return true;
        }
        case Detail::kStepInRandomDirection: {
            auto* step = static_cast<Detail::RandomStepNode*>(node);
            // Before the first send there is no request to repeat and the clock has nothing to
            // measure.
            if (step->sent != 0)
                Detail::ContinuePathRequest(ai, step->clock, step->variant != 0, step->point, dt);
            return true;
        }
        case Detail::kStepAtAngles: {
            auto* step = static_cast<Detail::AngleStepNode*>(node);
            if (step->chosen != 0)
                Detail::ContinuePathRequest(ai, step->clock, step->variant != 0, step->direction, dt);
            return true;
        }
        case Detail::kKeepFormation:
            // Lowered in every continued frame; KeepFormation refills it when it takes a new
            // direction.
            static_cast<Detail::FormationNode*>(node)->holdTime -= dt;
            return true;
        case Detail::kTurnToWaypoint:
        case Detail::kTurnToHomeDirection:
        case Detail::kFaceSearchTarget:
        case Detail::kFaceNextPathPoint:
        case Detail::kWalkToNavNode:
        case Detail::kWalkToAreaExit:
        case Detail::kSetMoveParamRandom:
        case Detail::kSetMoveParamRandomNegated:
            return true;
        default:
            return false;
    }
}
