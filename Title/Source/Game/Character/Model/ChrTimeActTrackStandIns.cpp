/*
 * Counts and logs the callbacks a track receives, and builds a handler that answers each request
 * for a track with null, so no events reach a track through it.
 */
#include "Title/Source/Game/Character/Model/ChrTimeActTrackStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Graphics/Animation/TimeActEventHandler.h"

void ChrMorphemeTimeActTrackStandIn::BeginFrame() {
    ++beginFrameCount;
    GameCallLog::Add(name, "BeginFrame");
}

void ChrMorphemeTimeActTrackStandIn::OnEvent(const MorphemeTimeActEventInfo& info) {
    ++eventCount;
    GameCallLog::AddValue(name, "OnEvent", info.type);
}

namespace ChrTimeActTrackStandInsDetail {
class TrackLessTimeActHandler : public TimeActEventHandler {
public:
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord*) override { return nullptr; }
    // Nothing to release: CreateTrack hands out only null, so this handler owns no track.
    void DestroyTrack(TimeActTrack*) override {}
};
}  // namespace ChrTimeActTrackStandInsDetail

TimeActEventHandler* ChrCreateGhostTimeActHandler(CharacterCtrl* character) {
    // Tested first because the allocator is reached through the character.
    if (character == nullptr) return nullptr;
    return new (character->GetAllocator()) ChrTimeActTrackStandInsDetail::TrackLessTimeActHandler();
}
