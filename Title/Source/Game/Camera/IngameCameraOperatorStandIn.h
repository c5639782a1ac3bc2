// Stand-in for: in-game camera
// The game's camera as the camera manager drives it: it holds the action, default and cut-scene
// sub-cameras, shows the action camera (the cut-scene camera while a cut-scene request wins),
// keeps the requests it is given and records the latest messages. Main thread only.
#pragma once

#include <vector>

#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/Camera/CameraMessage.h"
#include "Title/Source/Game/Camera/DemoCameraOperator.h"

namespace ZKKR {
class ZKAllocator;
}

class IngameCameraOperator : public PerspectiveCameraOperator {
public:
    // Sub-camera indices the manager's queries ask about.
    static constexpr zk_int32 kActionIndex = 0;
    static constexpr zk_int32 kSubjectiveIndex = 2;
    static constexpr zk_int32 kFallDeadIndex = 6;
    // How many of the latest messages are recorded.
    static constexpr zk_size_t kRecordedMessages = 64;
    static constexpr zk_int32 kDemoIndex = 5;

    // The allocator is the real camera's; the stand-in holds its sub-cameras in itself.
    explicit IngameCameraOperator(ZKKR::ZKAllocator* allocator) { (void)allocator; }

    // Sets the sub-cameras up without a target, then takes the action camera's lens.
    bool Initialize() override;
    void Update(zk_float32 frameTime) override;
    Vector4 GetTargetPoint() const override;

    // Turns (1, not the cut-scene camera's), targets (3), follow ids (5), cut-scene frames (6)
    // reach the sub-cameras; the latest messages are recorded.
    void HandleMessage(const CameraMessage& message);
    // Ids count up from 1 over the camera's life.
    zk_int32 AddRequest(const CameraRequest& request);
    // False while no request is held; true otherwise, also for an id not held.
    bool RemoveRequest(zk_int32 id);
    // Drops every request.
    void Reset();
    // The camera of the winning request (fall-dead 5 over cut-scene 4 over grappler 6 over
    // subjective 2 over menu 7 over event 8): subjective, fall-dead or cut-scene; the action
    // camera for the others and without a request.
    zk_int32 GetCurrentIndex() const;

    ActionCameraOperator action;
    DefaultCameraOperator defaultCamera;
    DemoCameraOperator demo;
    std::vector<CameraMessage> messages;
    std::vector<CameraRequest> requests;
    CharacterCtrl* target = nullptr;
    zk_int32 followParamId = -1;
    zk_int32 resets = 0;

private:
    PerspectiveCameraOperator& Current();
    const PerspectiveCameraOperator& Current() const;
    zk_int32 m_nextRequestId = 1;
};
