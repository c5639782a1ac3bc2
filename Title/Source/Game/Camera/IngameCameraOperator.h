// The camera of normal play (the camera manager's slot 2): it owns ten sub-cameras and shows one,
// blending from one to the next. The follow camera is the default; the others are shown while some
// part of the game holds a camera request for them. Each frame the winning request (by a fixed
// priority of kinds, the newest of a kind) chooses the wanted sub-camera and its blend; a blend
// whose path the camera body cannot follow turns into a cut. Messages of the camera manager reach
// the sub-camera concerned. Main thread only; an update is one pass over the request list (room
// for 6 requests is kept, so the usual requests allocate nothing) plus the sub-cameras' updates.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/Camera/CameraMessage.h"
#include "Title/Source/Game/Camera/DemoCameraOperator.h"
#include "Title/Source/Game/Camera/EventCameraOperator.h"
#include "Title/Source/Game/Camera/ExFollowCameraOperator.h"
#include "Title/Source/Game/Camera/FallDeadCameraOperator.h"
#include "Title/Source/Game/Camera/GrapplerCameraOperator.h"
#include "Title/Source/Game/Camera/MenuCameraOperator.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Camera/SubjectiveCameraOperator.h"

class CameraRigidBody;

class IngameCameraOperator : public TransitionCameraOperator {
public:
    static constexpr zk_int32 kActionIndex = 0;
    static constexpr zk_int32 kDefaultIndex = 1;
    static constexpr zk_int32 kSubjectiveIndex = 2;
    static constexpr zk_int32 kFollowIndex = 3;
    static constexpr zk_int32 kNormalIndex = 4;
    static constexpr zk_int32 kDemoIndex = 5;
    static constexpr zk_int32 kFallDeadIndex = 6;
    static constexpr zk_int32 kGrapplerIndex = 7;
    static constexpr zk_int32 kMenuIndex = 8;
    static constexpr zk_int32 kEventIndex = 9;
    static constexpr zk_int32 kSubCameraCount = 10;
    // The wanted sub-camera while no request wins: the follow camera is then wanted.
    static constexpr zk_int32 kNoneWanted = 10;
    static constexpr zk_size_t kReservedRequests = 6;
    static constexpr zk_float32 kBodyRadius = 0.3f;
    typedef std::vector<CameraRequest, ZKStdAllocator<CameraRequest>> RequestList;

    explicit IngameCameraOperator(ZKKR::ZKAllocator* allocator);
    ~IngameCameraOperator() override;

    // Follows the game's player; sets up the ten sub-cameras and lists them; the follow camera is
    // current. False when a set-up or an append fails.
    bool Initialize() override;
    void Terminate() override;
    void Update(zk_float32 frameTime) override;
    void PostUpdate(zk_float32 time) override;
    // The current sub-camera's focus.
    Vector4 GetTargetPoint() const override;

    // Turns (1), targets (3), event points (4), follow rows (5), cut-scene frames (6), platform
    // shifts (8), impacts (9) and follow input switches (10) reach their sub-cameras.
    void HandleMessage(const CameraMessage& message);
    void SetTarget(CharacterCtrlBase* character);
    void SetAngles(zk_float32 pitch, zk_float32 yaw);
    // The new request's id (ids count from 1 and only grow); 0 when the list could not take it.
    // The requested sub-camera is prepared now, not when it wins.
    zk_int32 AddRequest(const CameraRequest& request);
    // False on an empty list; true otherwise, also for an id not held. The removed request's
    // camera gives the blend back to the follow camera.
    bool RemoveRequest(zk_int32 id);
    // Cuts back to the follow camera on the next update, resets the sub-cameras, drops the
    // target and every request.
    void ResetCameras();
    // False for a mode of 4 or more or an index outside the list; true, unchanged, for the current
    // index; else the blend starts and the target sub-camera begins from the current one.
    bool StartTransition(zk_int32 mode, zk_int32 index, zk_float32 duration);

    zk_int32 GetCurrentIndex() const { return m_current; }
    zk_int32 GetWantedIndex() const { return m_wanted; }
    const RequestList& GetRequests() const { return m_requests; }
    const CameraRigidBody* GetCollisionBody() const { return m_body; }
    zk_int32 GetRequestMode() const { return m_requestMode; }
    zk_float32 GetRequestDuration() const { return m_requestDuration; }
    zk_int32 GetReturnMode() const { return m_returnMode; }
    zk_float32 GetReturnDuration() const { return m_returnDuration; }
    // The subjective weight of the last update (also written into the active view record).
    zk_float32 GetSubjectiveWeight() const { return m_subjectiveWeight; }
    PerspectiveCameraOperator* GetSubCamera(zk_int32 index) const;

    NormalCameraOperator normal;
    ActionCameraOperator action;
    DefaultCameraOperator defaultCamera;
    SubjectiveCameraOperator subjective;
    ExFollowCameraOperator follow;
    DemoCameraOperator demo;
    FallDeadCameraOperator fallDead;
    GrapplerCameraOperator grappler;
    MenuCameraOperator menu;
    EventCameraOperator event;

private:
    void EvaluateRequests();
    void ApplyRequest(const CameraRequest& request);
    void CreateCollisionBody();
    void ReleaseCollisionBody();
    void CheckBlendCollision(zk_float32 frameTime);
    void UpdateSubjectiveWeight();
    void ResetSubCameras();

    ZKKR::ZKAllocator* m_allocator;
    ChrHandle m_targetHandle;
    RequestList m_requests;
    zk_int32 m_requestCounter = 0;
    CameraRigidBody* m_body = nullptr;
    Vector4 m_previousPosition{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_wanted = kNoneWanted;
    zk_int32 m_requestMode = kLinear;
    zk_float32 m_requestDuration = 0.2f;
    zk_int32 m_returnMode = kLinear;
    zk_float32 m_returnDuration = 0.2f;
    zk_float32 m_subjectiveWeight = 0.0f;
};
