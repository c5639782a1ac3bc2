// The event camera manager: points the camera at what an event script names and applies its
// camera parameters through camera requests. Until those requests are built it keeps only its
// active mark (set at play start, cleared at play stop) and holds no request, so releasing its
// parameter request changes nothing.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

// What a script points the camera at: the entity (empty: the position) and its dummy polygon, the
// event camera's parameter id, and whether the focus follows the entity.
struct EventCameraFocus {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    GameEntityHandle entity;
    zk_int32 dummyPolyId = -1;
    zk_int32 argument = 0;
    zk_int32 follow = 0;
};

class EventCameraManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // Releases the follow-camera parameter request (none is held).
    void ReleaseCameraParam() {}
    // A focus without an owner, and its release: nothing is requested yet.
    void FocusOnNoOwner(const EventCameraFocus& focus) { (void)focus; }
    void ReleaseFocus() {}
};
