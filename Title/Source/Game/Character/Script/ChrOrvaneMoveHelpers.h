// The pieces the AI script's moving commands share: the direction numbers and turning a
// horizontal direction, picks from a direction set, the jitter, the approach radius near the
// search target and the paced navigation check of a step. Main thread only.
//
// Direction numbers: 0 none (the zero vector), 1 ahead (0), 2 behind (180 degrees), 3 -90, 4 +90,
// 5 -45, 6 +45, 7 -135, 8 +135, each added to a base direction about the vertical axis. A direction
// set is a bit mask with bit k for direction number k.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ChrOrvaneCtrl;

struct ChrOrvaneMoveHelpers {
    static constexpr zk_int32 kDirectionCount = 9;
    static constexpr zk_uint32 kAllDirections = 0x1FFu;
    // Half the width of the jitter range (22.5 degrees).
    static constexpr zk_float32 kJitterHalfWidth = 0.39269909f;
    // The least time between two mesh tests of a moving command.
    static constexpr zk_float32 kMoveCheckPace = 0.3f;
    static constexpr zk_float32 kPi = 3.14159265f;

    // (x, 0, z) turned by the angle (radians): (x cos a + z sin a, 0, z cos a - x sin a); a positive
    // angle turns +z toward +x. The result's y and w are 0.
    static Vector4 TurnHorizontal(const Vector4& direction, zk_float32 angle);
    // The angle (radians) of a direction number; 0 for number 0 and for numbers outside 0-8.
    static zk_float32 DirectionAngle(zk_int32 number);
    // The base's horizontal part turned by the number's angle (number 1 the base itself, 2 the base
    // reversed); the zero vector for number 0 and for numbers outside 0-8.
    static Vector4 DirectionFrom(const Vector4& base, zk_int32 number);

    static zk_int32 CountDirections(zk_uint32 set);
    // With n the number of set bits (nothing picked, -1, when n is 0): drops the (word mod n) lowest
    // set bits and answers the lowest bit left.
    static zk_int32 PickFromSet(zk_uint32 set, zk_uint32 word);
    // PickFromSet with the word drawn from the host's generator (NextRandom(0, n - 1), which is
    // word mod n); nothing is drawn for an empty set. A caller whose pick fails removes its bit
    // and picks again.
    static zk_int32 PickDirection(ChrOrvaneCtrl& host, zk_uint32 set);
    static zk_uint32 WithoutDirection(zk_uint32 set, zk_int32 number) {
        return number >= 0 && number < kDirectionCount ? set & ~(1u << number) : set;
    }
    // A random angle in [-kJitterHalfWidth, +kJitterHalfWidth] from the host's RandomRange.
    static zk_float32 RandomJitter(ChrOrvaneCtrl& host);

    // The radius (in units of the search controller's point near the target) at which a
    // target-relative command approaches: 0 without search target or in behaviour mode 3 (mode 4
    // uses the host's mode-4 random); else r = 0.5 x distance to the target / X, X the target's
    // reach toward the character (the distance from the target to the search controller's point
    // at radius 1 when the character stands in front of the target, else the length of the
    // character's move vector), r = 0 when X <= 0.01; min(r, 3.0) in mode 0, min(r, 1.0) in mode 1,
    // min(r, 0.5) in mode 2, never below 0. Other modes have no approach: 0.
    static zk_float32 ApproachRadius(const ChrOrvaneCtrl& host);

    // The navigation check of a step: CanMoveStraight every call, then CanReachPointAhead when the host's
    // move-check cooldown is not positive (the cooldown then restarts at kMoveCheckPace). A failure
    // of either sets the host's move-blocked byte; answers whether the step passed. False without AI.
    static bool CheckStep(ChrOrvaneCtrl& host, const Vector4& step, zk_float32 length);
    // The same with the mesh test made on meshStep, and only for a length above minMeshLength (the
    // cooldown restarts either way).
    static bool CheckStep(ChrOrvaneCtrl& host, const Vector4& step, zk_float32 length,
                          const Vector4& meshStep, zk_float32 minMeshLength);

    // ---- Character geometry (a missing character stands at the origin facing +z, not moving)
    static Vector4 PositionOf(const CharacterCtrl* character);
    static Vector4 FacingOf(const CharacterCtrl* character);
    // The character's facing with its height dropped (+z for a missing character).
    static Vector4 HorizontalFacingOf(const CharacterCtrl* character);
    // The character's move vector (zero without a movement controller).
    static Vector4 MoveVectorOf(const CharacterCtrl* character);
    // The length of the character's move vector (0 without a movement controller).
    static zk_float32 MoveSpeedOf(const CharacterCtrl* character) { return Length3(MoveVectorOf(character)); }
    // The length over three axes (w ignored).
    static zk_float32 Length3(const Vector4& v);
    // The straight-line distance between two points (w ignored).
    static zk_float32 Distance(const Vector4& a, const Vector4& b);
    // v times s over three axes, w 0.
    static Vector4 Scaled(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }
    // The horizontal unit direction from one point to another; the zero vector when they share a
    // vertical line.
    static Vector4 HorizontalDirection(const Vector4& from, const Vector4& to);
    // The signed angle (radians, in [-pi, pi]) about the vertical axis from one horizontal
    // direction to another, positive toward +x of a direction along +z; 0 when either is zero.
    static zk_float32 SignedAngle(const Vector4& from, const Vector4& to);
    // a - 2 pi x trunc((a + pi x sign(a)) / 2 pi): the angle brought into [-pi, pi].
    static zk_float32 WrapAngle(zk_float32 angle);
    static zk_float32 DegreesToRadians(zk_float32 degrees) { return degrees * (kPi / 180.0f); }
};
