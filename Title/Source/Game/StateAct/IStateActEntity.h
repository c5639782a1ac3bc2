// The object side of a state-act controller: everything the library asks of or does to a map
// object goes through these slots (the map object implements them; tests fake them). The base
// has only the destructor; every other slot is pure.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/StateAct/StateActTypes.h"

class IStateActCtrl;
class StateActGraphMaker;
class StateActActionMaker;

class IStateActEntity {
public:
    virtual ~IStateActEntity() {}

    // Objects that answer the same id share one graph.
    virtual zk_int32 GetGraphId() = 0;
    virtual zk_uint8 GetInitialState() = 0;
    // Adds the graph's states to the maker; false when the object has no usable graph.
    virtual bool BuildGraph(StateActGraphMaker& maker) = 0;
    // The controller the object talks to from now on (the manager's null controller until its
    // registration succeeded).
    virtual void SetCtrl(IStateActCtrl* ctrl) = 0;
    // Appends the action of the state; false when the state has none.
    virtual bool BuildAction(zk_uint8 state, StateActActionMaker& maker) = 0;
    // Asks whether the object leaves the state; true with the next state in *next.
    virtual bool Judge(zk_uint8 state, const StateActJudgeStatus& status, zk_uint8* next) = 0;
    virtual void PrepareState(zk_uint8 state) = 0;
    // The object's part is streamed in far enough for actions to run.
    virtual bool IsReady() = 0;
    // A shared state of another player may move the object from one state to the other.
    virtual bool CanTransit(zk_uint8 from, zk_uint8 to) = 0;
    // Asks for the hit group of a state group; the status reports 1 once it is in.
    virtual bool SetHitGroup(zk_uint8 group) = 0;
    virtual void GetHitGroupStatus(zk_uint32* out) = 0;

    // ---- The action slots (what the running actions do to the object).
    virtual bool GetAnimationLength(zk_int32 animation, zk_float32* seconds) = 0;
    // The handle of the playing animation.
    virtual zk_int32 PlayAnimation(zk_int32 animation, bool loop, zk_float32 startRatio, zk_float32 playValue,
                                   zk_int32 animationSlot) = 0;
    virtual void StopAnimation(zk_int32 handle) = 0;
    virtual void GetAnimationStatus(StateActAnimationStatus* out, zk_int32 handle) = 0;
    virtual void ResetPose(zk_int32 mode, zk_int32 value) = 0;
    virtual void StartEffect(zk_int16 id, zk_int32 firstDummyPolygon, zk_int32 secondDummyPolygon,
                             zk_int32 targetKind, bool bit1, zk_int32 thirdValue, zk_int32 startVariant,
                             zk_float32 startValue, zk_int32 one) = 0;
    virtual void StopEffect(zk_int16 id, zk_int32 stopMode, zk_float32 stopValue) = 0;
    virtual void SetColourChannels(zk_float32 c0, zk_float32 c1, zk_float32 c2, zk_float32 c3) = 0;
    virtual void SetOpacity(zk_float32 value) = 0;
    virtual void SetProtected(bool on) = 0;
    virtual void ApplyPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z,
                           zk_int32 pointMode) = 0;
    virtual void FireBullet(zk_int32 first, zk_int32 second) = 0;
    virtual void StopBullet() = 0;
    virtual void PlaySound(bool keep, zk_int32 positionKind, zk_int32 soundId, zk_int32 dummyPolygon) = 0;
    virtual void StopSound() = 0;
    virtual void TouchObject() = 0;
    // A location volume at the world position (angle in radians) that requests the state.
    virtual void CreateLocation(const Vector4& position, zk_float32 angle, zk_int32 triggerMode,
                                zk_uint8 state, zk_int32 shape, const zk_float32 (&sizes)[3]) = 0;
    virtual void ReleaseLocation() = 0;
    virtual void CreateKeyGuide(zk_int32 id, zk_int32 value) = 0;
    virtual void ReleaseKeyGuides() = 0;

    // The character may operate the object.
    virtual bool IsOperatorValid(const ChrHandle& character) = 0;
    // The object's states are shared with the other players.
    virtual bool IsSynchronised() = 0;
};
