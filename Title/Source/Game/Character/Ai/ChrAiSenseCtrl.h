// What an AI senses near its character: what the character touches (from its physical proxy's
// contact list), how long it has been held against a wall, pushed or bumping (three timers kept
// every frame), whether the way ahead is clear (a sphere of the character's size swept along its
// facing) and whether its target can be seen (a thin sphere from the eye point to the target's).
// Each cached check casts at most once per interval (the wall path 1 s, the gimmick path 2 s, the
// sight 1 s) and answers its last result meanwhile; a check that has never cast answers blocked.
// Casts keep their hits on the stack, so nothing allocates. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrAi;
class CharacterCtrl;
class GameEntity;
class TargetCtrl;
struct PXCollisionHit;

class ChrAiSenseCtrl {
public:
    // The comParam row's stuck-speed ratio and wall-stuck time (floats).
    static constexpr zk_size_t kRowStuckSpeedRatio = 40;
    static constexpr zk_size_t kRowWallStuckTime = 44;
    // How long each cached answer holds.
    static constexpr zk_float32 kWallPathInterval = 1.0f;
    static constexpr zk_float32 kGimmickPathInterval = 2.0f;
    static constexpr zk_float32 kSightInterval = 1.0f;
    // Squared 55 m: a path cast or a cached sight check beyond it answers without casting.
    static constexpr zk_float32 kMaxCastLengthSq = 3025.0f;
    static constexpr zk_float32 kSightRadius = 0.2f;
    static constexpr zk_uint32 kSightFilter = 30;
    static constexpr zk_uint32 kPathFilter = 31;
    static constexpr zk_int32 kSightHits = 2;
    static constexpr zk_int32 kWallHits = 10;
    static constexpr zk_int32 kGimmickHits = 100;
    // The eye's dummy polygon, and the eye and aim heights without it.
    static constexpr zk_int32 kEyeDummyPoly = 7;
    static constexpr zk_float32 kEyeHeight = 0.8f;
    // The timers' ceilings (the wall-stuck one is twice the row's time).
    static constexpr zk_float32 kMaxPushedTime = 0.6f;
    static constexpr zk_float32 kMaxBumpTime = 1.2f;
    static constexpr zk_float32 kJammedPushedTime = 0.3f;
    static constexpr zk_float32 kJammedBumpTime = 0.6f;

    // Bound to its AI for life; the character is the AI's.
    explicit ChrAiSenseCtrl(ChrAi& owner) : owner(owner) {}
    ChrAiSenseCtrl(const ChrAiSenseCtrl&) = delete;
    ChrAiSenseCtrl& operator=(const ChrAiSenseCtrl&) = delete;

    // Counts the three cache timers down, then (with a movement controller, a physical proxy,
    // a parameter row and the AI's comParam row) updates the three stuck timers from the contacts.
    void Update(zk_float32 dt);

    // A contact in use touches the target's entity; false without a target.
    bool IsTouchingTarget(const TargetCtrl* target) const;
    // A contact in use (other than with the target or a target that is not alive) faces against
    // the way the character moves.
    bool IsBlockedAhead(const TargetCtrl* target) const;
    // A contact with plain map geometry faces against the way the character moves and lies within
    // 30 degrees of vertical.
    bool IsAgainstWall() const;
    // Whether a steep surface (wall path) or a standing map gimmick lies along the character's
    // facing within the distance, for a body of the height (0 or less: the character's own).
    bool IsPathBlockedByWall(const TargetCtrl* target, zk_float32 distance, zk_float32 height);
    bool IsPathBlockedByGimmick(const TargetCtrl* target, zk_float32 distance, zk_float32 height);
    // Dummy polygon 7's position, else the character's position raised by 0.8 (w 1).
    Vector4 GetEyePosition() const;
    // Something other than the two characters lies between the eye point and the target's aim
    // point. Always casts; false without a physics world.
    bool IsSightBlocked(const TargetCtrl& target, const Vector4& eye) const;
    // The sight check from the current eye point, uncached; false without a target.
    bool IsTargetHidden(const TargetCtrl* target) const;
    // The cached sight check: a target beyond 55 m is hidden without a cast.
    bool IsTargetHiddenCached(const TargetCtrl* target);
    // With a comParam row: wallStuckTime is above the row's wall-stuck time.
    bool IsStuckOnWall() const;
    // A hit of the wall path cast blocks when its normal (the reversed flat forward when the hit
    // carries none) lies within 30 degrees of horizontal: cos 60 > n.y > cos 120.
    static bool BlocksWallPath(const PXCollisionHit& hit, const Vector4& flatForward);
    bool IsJammed() const { return pushedTime > kJammedPushedTime || bumpTime > kJammedBumpTime; }

    ChrAi& owner;
    zk_float32 wallPathTimer = 0.0f;
    zk_uint8 wallPathBlocked = 1;
    zk_float32 gimmickPathTimer = 0.0f;
    zk_uint8 gimmickPathBlocked = 1;
    zk_float32 sightTimer = 0.0f;
    zk_uint8 sightBlocked = 1;
    zk_float32 wallStuckTime = 0.0f;
    zk_float32 pushedTime = 0.0f;
    zk_float32 bumpTime = 0.0f;

private:
    enum class PathCheck { kWall, kGimmick };
    bool CheckPath(PathCheck check, const TargetCtrl* target, zk_float32 distance, zk_float32 height);
    CharacterCtrl* Character() const;
    // The direction the character means to move: its wanted velocity, else its forward; unit
    // length with w 0 (zero stays zero).
    Vector4 MoveDirection() const;
};
