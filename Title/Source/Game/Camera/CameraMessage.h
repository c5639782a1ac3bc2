// What the rest of the game hands the in-game camera through the camera manager: messages (a kind
// and its payload) and the requests for a special camera held until they are removed.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

// Kinds: 1 turn (values[0] pitch, values[1] yaw, radians), 2 nothing, 3 target (character),
// 4 event point (vectors[0]), 5 follow-camera parameter id (id), 6 cut-scene frame (vectors[0]
// eye, vectors[1] angles x, y, z; values focus distance, field of view, view scale), 7 fall-dead
// wanted (flags[0]), 8 shift (vectors[0] offset, vectors[1] angles, only y used), 9 impact
// parameter id (id), 10 pad and mouse input enabled (flags[0], flags[1]).
struct CameraMessage {
    zk_int32 kind = 0;
    Vector4 vectors[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    zk_float32 values[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 id = 0;
    bool flags[2] = {false, false};
    CharacterCtrl* character = nullptr;

    static CameraMessage Turn(zk_float32 pitch, zk_float32 yaw) {
        CameraMessage message;
        message.kind = 1;
        message.values[0] = pitch;
        message.values[1] = yaw;
        return message;
    }
    static CameraMessage Target(CharacterCtrl* character) {
        CameraMessage message;
        message.kind = 3;
        message.character = character;
        return message;
    }
    static CameraMessage FollowParam(zk_int32 id) {
        CameraMessage message;
        message.kind = 5;
        message.id = id;
        return message;
    }
    static CameraMessage FallDead(bool wanted) {
        CameraMessage message;
        message.kind = 7;
        message.flags[0] = wanted;
        return message;
    }
    static CameraMessage Shift(const Vector4& offset) {
        CameraMessage message;
        message.kind = 8;
        message.vectors[0] = offset;
        return message;
    }
};

// Kinds: 2 subjective, 4 cut-scene, 5 fall-dead, 6 grappler (first an integer, second the target
// character's handle word), 7 menu, 8 event (point), 9 follow-camera override (first and second
// the blend-in and blend-out times as float bits). The id is assigned by AddRequest.
struct CameraRequest {
    zk_int32 kind = 0;
    zk_int32 parameterId = -1;
    zk_uint32 first = 0;
    zk_uint32 second = 0;
    Vector4 point{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 id = 0;
};
