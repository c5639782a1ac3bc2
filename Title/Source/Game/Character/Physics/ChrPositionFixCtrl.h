// Walks a character to an exact spot facing an exact direction before an action that needs it
// (mounting a ladder, pulling a lever, riding a rope, an event action). Start sets the target;
// every update then moves the requested position towards it and turns the requested orientation
// towards the target direction through the character's status record, until both are reached
// (state 3) or 2.5 seconds have passed (state 2). States 2 and 3 last for exactly one update and
// fall back to idle (0), so the owner sees the outcome once.
//
// The character's action control makes one per character and steps it every frame; the ladder,
// event-action and rope controls and the AI support code start and stop it. Every operation is
// O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class ChrPositionFixCtrl {
public:
    static constexpr zk_int32 kStateIdle = 0;
    static constexpr zk_int32 kStateMoving = 1;
    static constexpr zk_int32 kStateStopped = 2;
    static constexpr zk_int32 kStateReached = 3;
    // Seconds a fix may take before it gives up.
    static constexpr zk_float32 kTimeOut = 2.5f;

    ChrPositionFixCtrl() = default;
    ChrPositionFixCtrl(const ChrPositionFixCtrl&) = delete;
    ChrPositionFixCtrl& operator=(const ChrPositionFixCtrl&) = delete;
    // Forgets the character.
    virtual ~ChrPositionFixCtrl();
    // False without a character, else binds it.
    virtual bool Initialize(CharacterCtrl* character);
    virtual void Finalize();
    // Moving: times the fix out at 2.5 s and steps it (also in the frame of the time-out); states
    // 2 and 3 become 0. True when this update's step reached the target.
    virtual bool Update(zk_float32 frameTime);

    // Begins a fix towards the position facing the direction (its fourth component is dropped).
    // State 3 at once when the character already stands there facing that way, else 1. Clears the
    // action control's move request.
    void Start(const Vector4& position, const Vector4& direction);
    void Stop();
    // The share of the turn range the yaw from the character's forward axis to the direction
    // covers: 0 for no yaw, 1 from the turn range on.
    zk_float32 GetTurnFraction(const Vector4& direction);

    zk_int32 GetState() const { return m_state; }
    const Vector4& GetTargetPosition() const { return m_targetPosition; }
    const Vector4& GetTargetDirection() const { return m_targetDirection; }
    zk_float32 GetElapsedTime() const { return m_elapsed; }
    const Vector4& GetMoveVector() const { return m_moveVector; }
    // The last step's turn, in degrees and in radians.
    zk_float32 GetTurnAngle() const { return m_turnAngle; }
    zk_float32 GetTurnAngleRadians() const;
    bool GetPositionDiffers() const { return m_positionDiffers != 0; }
    bool GetDirectionDiffers() const { return m_directionDiffers != 0; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // One step towards the target; nothing while suspended. True when it reached the target.
    bool Step(zk_float32 dt);

    Vector4 m_targetPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_targetDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_state = kStateIdle;
    // Step does nothing while it is non-zero; Start, Stop and the time-out clear it.
    zk_int32 m_suspend = 0;
    zk_float32 m_elapsed = 0.0f;
    Vector4 m_moveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_turnAngle = 0.0f;
    zk_uint8 m_positionDiffers = 0;
    zk_uint8 m_directionDiffers = 0;
    CharacterCtrl* m_character = nullptr;
    // The wrapped yaw (radians) the last GetTurnFraction measured; Step's small-turn fallback.
    zk_float32 m_lastYawDifference = 0.0f;
};
