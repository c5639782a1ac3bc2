// A dummy-polygon animation player whose answers the test sets: it plays while playing is set,
// places at matrix while placeable is set, and keeps what it was asked (the entity it was attached
// to, the animation, the speed, the attach point and offset).
#pragma once

#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"

namespace ZKTest {

class MapDmyPolyAnimPlayerFake : public MapDmyPolyAnimPlayer {
public:
    bool Attach(GameEntity* entity) override {
        ++attachCalls;
        attached = entity;
        return entity != nullptr;
    }
    bool Play(zk_int32 animationId) override {
        startedAnimation = animationId;
        playing = true;
        atEnd = false;
        return true;
    }
    void SetSpeed(zk_float32 value) override { speed = value; }
    bool IsFinished() const override { return atEnd; }
    bool IsPlaying() const override { return playing; }
    void Advance(zk_float32 stepTime) override { advancedTime += stepTime; }
    bool GetDummyPolyMatrix(zk_int32 id, const Vector4& position, Matrix44* out) override {
        lastAttachPointId = id;
        lastAttachOffset = position;
        if (!placeable || out == nullptr) return false;
        *out = matrix;
        return true;
    }
    void Stop() override {
        playing = false;
        ++stops;
    }

    zk_int32 attachCalls = 0;
    GameEntity* attached = nullptr;
    bool playing = false;
    bool placeable = true;
    bool atEnd = false;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 advancedTime = 0.0f;
    zk_int32 lastAttachPointId = -1;
    Vector4 lastAttachOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 startedAnimation = -1;
    zk_float32 speed = 1.0f;
    zk_int32 stops = 0;
};

}  // namespace ZKTest
