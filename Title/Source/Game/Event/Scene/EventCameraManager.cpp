/*
 * Turns what an event script wants the camera to look at, and the camera parameters it overrides,
 * into two independent requests held in the camera manager. Each request is remembered by its id,
 * where 0 means none is held, and a new request releases the one before it. The focus record is
 * kept beside the focus request, so that Update can send a fresh position while a followed entity
 * exists. Stop drops both requests and the record.
 */
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace EventCameraManagerDetail {

CameraManager* Cameras() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCameraManager() : nullptr;
}

zk_uint32 BitsOf(zk_float32 value) {
    // The request carries the float's bit pattern, which a cast would lose: 0.5 cast to an integer
    // is 0, while its bits are 0x3F000000.
    zk_uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace EventCameraManagerDetail

void EventCameraManager::RemoveRequest(zk_int32& id, bool always) {
    CameraManager* cameras = EventCameraManagerDetail::Cameras();
    // With always false, a missing camera manager leaves the id as it is, so the request can still
    // be released later. Stop passes true to zero the id regardless.
    if (cameras == nullptr && !always) return;
    if (cameras != nullptr && id != 0) cameras->RemoveRequest(id);
    id = 0;
}

void EventCameraManager::ClearFocus() {
    m_focusPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    m_focusEntity = GameEntityHandle();
    m_dummyPolyId = -1;
    m_argument = 0;
    m_follow = 0;
    m_owner = nullptr;
}

void EventCameraManager::Stop() {
    SetActive(false);
    RemoveRequest(m_focusRequestId, true);
    RemoveRequest(m_paramRequestId, true);
    ClearFocus();
}

void EventCameraManager::FocusOn(const void* owner, const EventCameraFocus& focus) {
    RemoveRequest(m_focusRequestId, false);
    ++m_focusUses;
    // An entity that exists wins over the given position, even when it lacks the dummy polygon:
    // its world position is used then.
    const Vector4 position =
        focus.entity.GetEntity() != nullptr ? GetDummyPolyPosition(focus.entity, focus.dummyPolyId) : focus.position;
    if (CameraManager* cameras = EventCameraManagerDetail::Cameras()) {
        CameraRequest request;
        request.kind = kFocusRequestKind;
        request.parameterId = focus.argument;
        request.point = position;
        m_focusRequestId = cameras->AddRequest(request);
    }
    m_owner = owner;
    m_focusPosition = position;
    m_focusEntity = focus.entity;
    m_dummyPolyId = focus.dummyPolyId;
    m_argument = focus.argument;
    m_follow = focus.follow;
}

void EventCameraManager::ReleaseFocus() {
    // The record is cleared only together with the request, so without a camera manager both stay
    // as they are.
    if (EventCameraManagerDetail::Cameras() == nullptr) return;
    RemoveRequest(m_focusRequestId, false);
    ClearFocus();
}

// A parameter request still held is released first: its id would otherwise be lost and the
// override it asked for could never be removed.
void EventCameraManager::SetCameraParam(zk_int32 id, zk_float32 a, zk_float32 b) {
    using namespace EventCameraManagerDetail;
    CameraManager* cameras = Cameras();
    if (cameras == nullptr) return;
    RemoveRequest(m_paramRequestId, false);
    CameraRequest request;
    request.kind = kParamRequestKind;
    request.parameterId = id;
    request.first = BitsOf(a);
    request.second = BitsOf(b);
    m_paramRequestId = cameras->AddRequest(request);
}

void EventCameraManager::ReleaseCameraParam() { RemoveRequest(m_paramRequestId, false); }

void EventCameraManager::Update(zk_float32 frameTime) {
    (void)frameTime;
    CameraManager* cameras = EventCameraManagerDetail::Cameras();
    if (cameras == nullptr || m_focusRequestId == 0 || m_follow == 0) return;
    // Once the entity is gone no more messages are sent, but the request stays held and
    // m_focusPosition keeps its last value.
    if (m_focusEntity.GetEntity() == nullptr) return;
    m_focusPosition = GetDummyPolyPosition(m_focusEntity, m_dummyPolyId);
    CameraMessage message;
    message.kind = kFocusMessageKind;
    message.vectors[0] = m_focusPosition;
    cameras->HandleRequest(message);
}

Vector4 EventCameraManager::GetDummyPolyPosition(const GameEntityHandle& entity, zk_int32 dummyPolyId) {
    GameEntity* resolved = entity.GetEntity();
    if (resolved == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (dummyPolyId != -1 && dummyPolyId != -2) {
        ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
        resolved->CollectDummyPolys(dummyPolyId, &points);
        // A query without its dummy entry carries no position to read.
        for (zk_size_t i = 0; i < points.GetCount(); ++i) {
            if (points[i].IsEmpty()) continue;
            const Vector4 position = points[i].GetPosition();
            points.Clear();
            return position;
        }
        points.Clear();
    }
    Matrix44 world;
    GetEntityWorldMatrix(&world, resolved);
    // The fourth row of the world matrix holds the translation.
    return world.row[3];
}
