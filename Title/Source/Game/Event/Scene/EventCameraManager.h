// The event camera manager: points the camera at what an event script names (an entity, one of
// its dummy polygons or a position) and applies the script's follow-camera parameters, each
// through one camera request of the camera manager that it holds until it is released. A focus
// with the follow mark keeps the event camera on the entity as it moves.
//
// Contract: main thread only. Every operation but GetDummyPolyPosition is O(1) plus the camera
// manager's request handling; GetDummyPolyPosition collects the entity's dummy polygons of the id
// on the thread's temporary heap.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// What a script points the camera at: the entity (empty: the position) and its dummy polygon (-1
// and -2: the entity's own position), the event camera's parameter id, and whether the focus
// follows the entity every frame (non-zero).
struct EventCameraFocus {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    GameEntityHandle entity;
    zk_int32 dummyPolyId = -1;
    zk_int32 argument = 0;
    zk_int32 follow = 0;
};

class EventCameraManager : public EventSubManager {
public:
    // The camera request kinds and the camera message the manager uses.
    static constexpr zk_int32 kFocusRequestKind = 8;
    static constexpr zk_int32 kParamRequestKind = 9;
    static constexpr zk_int32 kFocusMessageKind = 4;

    void Start() override { SetActive(true); }
    // Both requests released (their ids cleared even without a camera manager) and the focus
    // forgotten.
    void Stop() override;
    void Update(zk_float32 frameTime) override;

    // The focus request replaces the one held: the event camera looks at the focus entity's
    // dummy polygon when the entity exists, else at the record's position. The owner is a token
    // of the caller's (null: none).
    void FocusOn(const void* owner, const EventCameraFocus& focus);
    void FocusOnNoOwner(const EventCameraFocus& focus) { FocusOn(nullptr, focus); }
    void ReleaseFocus();
    // The follow-camera override of the parameter id, blending in over a and out over b seconds.
    void SetCameraParam(zk_int32 id, zk_float32 a, zk_float32 b);
    void ReleaseCameraParam();

    // Dummy polygon -1 or -2, or an entity without that dummy polygon: the entity's world
    // position; else the world position of the entity's first dummy polygon of the id. (0, 0, 0,
    // 1) for an entity that does not resolve.
    static Vector4 GetDummyPolyPosition(const GameEntityHandle& entity, zk_int32 dummyPolyId);

    const Vector4& GetFocusPosition() const { return m_focusPosition; }
    const GameEntityHandle& GetFocusEntity() const { return m_focusEntity; }
    zk_int32 GetFocusDummyPolyId() const { return m_dummyPolyId; }
    zk_int32 GetFocusArgument() const { return m_argument; }
    zk_int32 GetFollowMark() const { return m_follow; }
    const void* GetOwner() const { return m_owner; }
    // 0 while no request is held.
    zk_int32 GetFocusRequestId() const { return m_focusRequestId; }
    zk_int32 GetParamRequestId() const { return m_paramRequestId; }
    // How many focuses were asked for since the manager was made.
    zk_int32 GetFocusUses() const { return m_focusUses; }

private:
    void ClearFocus();
    // Removes the request from the camera manager (while it exists) and zeroes the id.
    static void RemoveRequest(zk_int32& id, bool always);

    Vector4 m_focusPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    GameEntityHandle m_focusEntity;
    zk_int32 m_dummyPolyId = -1;
    zk_int32 m_argument = 0;
    zk_int32 m_follow = 0;
    const void* m_owner = nullptr;
    zk_int32 m_focusRequestId = 0;
    zk_int32 m_paramRequestId = 0;
    zk_int32 m_focusUses = 0;
};
