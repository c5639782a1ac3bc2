// The enemy's quick turn (action category 18). Start takes the manipulator's turn request (a
// track-target byte and an angle): the goal is the forward axis turned by the angle, or, tracking,
// the locked target (its angle measured now); the angle goes to the status record with status
// flag 53. While a quick-turn node byte (75 or 76) is raised, each update turns the enemy by the
// shared facing step at the EnemyCommonParam quick-turn rate, when the row allows a turn of that
// size (byte 252 above 90 degrees, byte 253 up to 90); a tracking turn follows the locked target
// every update and stands still when nothing is locked.
//
// Holds its character without owning it. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class alignas(16) EnemyQuickTurnCtrl {
public:
    // The action flag bytes of the two quick-turn nodes.
    static constexpr zk_int32 kTurnNodeByte = 75;
    static constexpr zk_int32 kMovingTurnNodeByte = 76;
    // Above this angle (radians) the turn is a large one.
    static constexpr zk_float32 kLargeTurnAngle = 1.5707964f;
    // A step this small or smaller is not posted.
    static constexpr zk_float32 kMinimumStep = 1.1920929e-7f;

    EnemyQuickTurnCtrl() = default;
    EnemyQuickTurnCtrl(const EnemyQuickTurnCtrl&) = delete;
    EnemyQuickTurnCtrl& operator=(const EnemyQuickTurnCtrl&) = delete;
    // Forgets the character.
    virtual ~EnemyQuickTurnCtrl();
    // Stores the character; true.
    virtual bool Init(CharacterCtrl* character);
    virtual void Reset();
    virtual void Update(zk_float32 dt);
    // Takes the manipulator's turn request (see above).
    void Start();

    CharacterCtrl* GetCharacter() const { return m_character; }
    const Vector4& GetGoalDirection() const { return m_goalDirection; }
    bool IsTrackingTarget() const { return m_trackTarget != 0; }
    zk_float32 GetTotalAngle() const { return m_totalAngle; }

private:
    // The locked target's position minus the character's into out; false when nothing is locked.
    bool GetLockedOffset(Vector4* out) const;

    CharacterCtrl* m_character = nullptr;
    Vector4 m_goalDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 m_trackTarget = 0;
    zk_float32 m_totalAngle = 0.0f;
};
