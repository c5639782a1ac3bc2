/*
 * Turns TimeAct track records into the map tracks that act on an object's components. Each derived
 * CreateTrack compares the record's type with the kTrackType of the tracks it serves and answers
 * null for other types, so the chain can ask its next link. A match goes through Make, which
 * builds the track on the link's heap and hands it the record and the link's target. The base
 * class supplies the neutral answers that the derived links leave in place.
 */
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace MapTimeActEventHandlerMake {

// Track must have a constructor taking the record and a Target pointer. The target is passed on
// untested, so a link with a null component still makes a track.
template <class Track, class Target>
TimeActTrack* Make(ZKKR::ZKAllocator* heap, const TimeActTrackRecord* track, Target* target) {
    return new (heap != nullptr ? heap : ZKKR::GetDefaultHeap()) Track(track, target);
}

// A null record reads as -1, which matches none of the track types, so Make is not reached without
// a record.
zk_int32 TypeOf(const TimeActTrackRecord* track) { return track != nullptr ? track->type : -1; }

}  // namespace MapTimeActEventHandlerMake

MapTimeActEventHandler::~MapTimeActEventHandler() {}

TimeActTrack* MapTimeActEventHandler::CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) {
    (void)player;
    (void)track;
    return nullptr;
}

// Releases nothing, not even a track this link made.
void MapTimeActEventHandler::DestroyTrack(TimeActTrack* track) { (void)track; }

bool MapTimeActEventHandler::IsEnabled(const TimeActAnimationRecord* animation) {
    (void)animation;
    return true;
}

void MapTimeActEventHandler::OnEvent(const TimeActAnimationRecord* animation) { (void)animation; }

TimeActTrack* MapGimmickTimeActEventHandler::CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) {
    using namespace MapTimeActEventHandlerMake;
    switch (TypeOf(track)) {
    case MapTimeActTrackDamage::kTrackType: return Make<MapTimeActTrackDamage>(m_heap, track, m_gimmick);
    case MapTimeActTrackGimmick::kTrackType: return Make<MapTimeActTrackGimmick>(m_heap, track, m_gimmick);
    default: return nullptr;
    }
}

TimeActTrack* MapSoundTimeActEventHandler::CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) {
    using namespace MapTimeActEventHandlerMake;
    if (TypeOf(track) != MapTimeActTrackSound::kTrackType) return nullptr;
    return Make<MapTimeActTrackSound>(m_heap, track, m_sound);
}

TimeActTrack* MapObjExtraTimeActEventHandler::CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) {
    using namespace MapTimeActEventHandlerMake;
    // The AI and camera tracks are bound to the owner found here, at creation; the extra track
    // gets the component and asks it for its owner at each event.
    GameEntity* entity = m_extra != nullptr ? m_extra->GetOwner() : nullptr;
    switch (TypeOf(track)) {
    case MapTimeActTrackAi::kTrackType: return Make<MapTimeActTrackAi>(m_heap, track, entity);
    case MapTimeActTrackCamera::kTrackType: return Make<MapTimeActTrackCamera>(m_heap, track, entity);
    case MapTimeActTrackExtra::kTrackType: return Make<MapTimeActTrackExtra>(m_heap, track, m_extra);
    default: return nullptr;
    }
}

TimeActTrack* MapSfxSlotTimeActEventHandler::CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) {
    using namespace MapTimeActEventHandlerMake;
    if (TypeOf(track) != MapTimeActTrackSfx::kTrackType) return nullptr;
    return Make<MapTimeActTrackSfx>(m_heap, track, m_sfx);
}

TimeActTrack* MapBulletSlotTimeActEventHandler::CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) {
    using namespace MapTimeActEventHandlerMake;
    if (TypeOf(track) != MapTimeActTrackBullet::kTrackType) return nullptr;
    return Make<MapTimeActTrackBullet>(m_heap, track, m_bullets);
}
