// The event camera manager: points the camera at what an event script names and applies its
// camera parameters through camera requests. Until those requests are built it keeps only its
// active mark (set at play start, cleared at play stop) and holds no request, so releasing its
// parameter request changes nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventCameraManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // Releases the follow-camera parameter request (none is held).
    void ReleaseCameraParam() {}
};
