// Recording stand-in for what the character's motion control creates and drives whose own module
// comes later: the map's dummy-polygon animation player that carries a character attached to an
// animated point of a map object. It records its calls in the shared GameCallLog as
// "<Class>.<Hook>" and answers from public fields that tests set.
//
// Delete it when the real one lands. Main thread only (the motion control advances the player
// and dispatches the events after the animation tasks).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

// Moves its owner with an animated attachment point of a map object: while its animation plays it
// places the owner so that the owner's attach point meets the target's point.
class MapDmyPolyAnimPlayer {
public:
    explicit MapDmyPolyAnimPlayer(CharacterCtrl* owner) : owner(owner) {}
    virtual ~MapDmyPolyAnimPlayer();
    // Moves the animation on by the step time (logged with the time).
    virtual void Advance(zk_float32 stepTime);
    virtual bool IsPlaying() const { return playing; }
    // The owner's world matrix that puts its attach point (id, offset) on the target's point: the
    // matrix tests set; false, out untouched, when placeable is cleared.
    virtual bool ComputeMatrix(zk_int32 attachPointId, const Vector4& attachOffset, Matrix44* out);
    // ---- What the rope control drives: the target model, the animation and its speed.
    virtual void Bind(zk_uint32 targetHandleWord) { boundTarget = targetHandleWord; }
    virtual void StartAnimation(zk_int32 animationId) {
        startedAnimation = animationId;
        playing = true;
        atEnd = false;
    }
    virtual void SetSpeed(zk_float32 value) { speed = value; }
    virtual bool IsAtEnd() const { return atEnd; }
    virtual void Stop() {
        playing = false;
        boundTarget = 0;
    }

    CharacterCtrl* owner;
    bool playing = false;
    bool placeable = true;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 advancedTime = 0.0f;
    zk_int32 lastAttachPointId = -1;
    Vector4 lastAttachOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 boundTarget = 0;
    zk_int32 startedAnimation = -1;
    zk_float32 speed = 1.0f;
    bool atEnd = false;
};
