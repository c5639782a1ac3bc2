#include "Title/Source/Game/Character/Model/ChrTimeActTrackStandIns.h"

#include "Title/Source/Game/World/GameCallLog.h"

void ChrMorphemeTimeActTrackStandIn::BeginFrame() {
    ++beginFrameCount;
    GameCallLog::Add(name, "BeginFrame");
}

void ChrMorphemeTimeActTrackStandIn::OnEvent(const MorphemeTimeActEventInfo& info) {
    ++eventCount;
    GameCallLog::AddValue(name, "OnEvent", info.type);
}
