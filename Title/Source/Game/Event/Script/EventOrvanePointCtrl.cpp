/*
 * Ties the event script control to one map point and uses the point's world matrix as the place
 * for three commands and as the origin of one distance query. Other ids pass through to
 * EventOrvaneCtrl. InitWithTarget has to succeed before a point is held; until then the three
 * commands are dropped, the distance is the largest float and the matrix is the identity. The
 * matrix is read on each call, so no position is cached here.
 */
#include "Title/Source/Game/Event/Script/EventOrvanePointCtrl.h"

#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventOrvanePointCtrlDetail {
// Null without a game world, so the caller tests the result before asking for the sound manager.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}
}  // namespace EventOrvanePointCtrlDetail

EventOrvanePointCtrl::EventOrvanePointCtrl(ZKKR::ZKAllocator* allocator) : EventOrvaneCtrl(allocator) {}

bool EventOrvanePointCtrl::InitWithTarget(OrvaneData* data, const MapGeneralLocation* point, EventTaskCtrl* task) {
    // Init runs before the point is tested, so a null point reaches Stop even when Init succeeded.
    // m_point is not touched on this path.
    if (!Init(data, task) || point == nullptr) {
        Stop();
        return false;
    }
    m_point = point;
    return true;
}

void EventOrvanePointCtrl::GetMatrix(Matrix44* out) const {
    if (out != nullptr) *out = m_point != nullptr ? m_point->GetWorldMatrix() : Matrix44::Identity();
}

void EventOrvanePointCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    namespace B = EventBoundCommand;
    const zk_int32 id = event.GetId();
    // Without a point these three ids are dropped below, not handed to the base class.
    if (id != B::kCameraNoiseAtTarget && id != B::kPadRumbleAtTarget && id != B::kPlaySoundAtTarget) {
        EventOrvaneCtrl::ExecuteCommand(event, machine);
        return;
    }
    if (m_point == nullptr) return;
    // Row 3 holds the translation, as vectors are rows here.
    const Vector4 position = m_point->GetWorldMatrix().row[3];
    if (id == B::kPlaySoundAtTarget) {
        EventManager* events = EventOrvanePointCtrlDetail::Events();
        EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
        if (sound != nullptr) sound->PlaySoundAt(ArgumentInt(event, 1), ArgumentInt(event, 2), position);
        return;
    }
    // Noise and rumble share this call; the id tells them apart.
    RequestRumbleAt(id, event, position);
}

void EventOrvanePointCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                         Orvane::OrvaneMachine* machine) {
    if (query.GetId() != EventBoundQuery::kPlayerDistance) {
        EventOrvaneCtrl::EvaluateQuery(out, query, machine);
        return;
    }
    // With no point a test such as "distance below 10" comes out false.
    out.SetFloat(m_point != nullptr ? PlayerDistanceTo(m_point->GetWorldMatrix().row[3])
                                    : std::numeric_limits<zk_float32>::max());
}
