/*
 * Supplies the runtime classes of two door components, one global slot for the installed event
 * services, and a recording version of those services. A test installs its recorder with
 * SetMapObjEventServices, lets the code under test fetch it, then inspects calls or Count.
 */
#include "Title/Source/Game/Character/ChrEventSubActionStandIns.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace ChrEventSubActionStandInsDetail {
// Not owned: whoever installs the services keeps them alive and sets null before destroying them.
MapObjEventServices* g_services = nullptr;
}  // namespace ChrEventSubActionStandInsDetail

ZKRF::ZKRuntimeClass* MapObjDoorComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjDoorComponent>();
}
ZKRF::ZKRuntimeClass* MapObjWhiteDoorComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjWhiteDoorComponent>();
}

MapObjEventServices::~MapObjEventServices() = default;

void SetMapObjEventServices(MapObjEventServices* services) {
    ChrEventSubActionStandInsDetail::g_services = services;
}
MapObjEventServices* GetMapObjEventServices() {
    return ChrEventSubActionStandInsDetail::g_services;
}

bool RecordingMapObjEventServices::StartMapObjEvent(zk_int32 requestId, GameEntity* target,
                                                    CharacterCtrl* character) {
    // The call is logged whatever the answer, so a start that returns false is counted too.
    calls.push_back({kStart, requestId, target, character});
    return startResult;
}
bool RecordingMapObjEventServices::EndMapObjEvent(zk_int32 requestId, GameEntity* target,
                                                  CharacterCtrl* character) {
    calls.push_back({kEnd, requestId, target, character});
    return endResult;
}
void RecordingMapObjEventServices::FinishMapObjEvent(zk_int32 requestId, GameEntity* target,
                                                     CharacterCtrl* character) {
    calls.push_back({kFinish, requestId, target, character});
}
zk_int32 RecordingMapObjEventServices::Count(CallKind kind) const {
    zk_int32 n = 0;
    // Logged start, end, start, a count of kStart gives 2 and of kFinish 0.
    for (const Call& call : calls) n += call.kind == kind ? 1 : 0;
    return n;
}

void RegisterChrEventSubActionStandIns() {
    // Each component is named first and then linked to MapEntityComponent as its base.
    ZKRF::NameClass<MapObjDoorComponent>(ZKRF_NAMES("MapObjDoorComponent"));
    ZKRF::LinkBaseClass<MapObjDoorComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjWhiteDoorComponent>(ZKRF_NAMES("MapObjWhiteDoorComponent"));
    ZKRF::LinkBaseClass<MapObjWhiteDoorComponent, MapEntityComponent>();
}
