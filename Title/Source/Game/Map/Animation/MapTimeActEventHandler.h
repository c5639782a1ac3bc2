// The links of a map object's TimeAct handler chain (MapTimeActEventHandlerList asks each in
// order). A link answers by default: no track, destruction ignored, every animation enabled,
// playback stops ignored. The derived links make the map tracks (MapTimeActTracks.h) for the
// component they serve, on the heap they were given (null: the default heap); a track that
// cannot be allocated is not made. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MapBulletSlotComponent;
class MapObjExtraComponent;
class MapObjGimmickComponent;
class MapSfxSlotComponent;
class MapSoundComponent;
class TimeActPlayerBase;
class TimeActTrack;
struct TimeActAnimationRecord;
struct TimeActTrackRecord;

class MapTimeActEventHandler {
public:
    virtual ~MapTimeActEventHandler();
    virtual TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track);
    // Told of every track the chain destroys, whoever made it.
    virtual void DestroyTrack(TimeActTrack* track);
    virtual bool IsEnabled(const TimeActAnimationRecord* animation);
    virtual void OnEvent(const TimeActAnimationRecord* animation);
};

// Track types 1100 (attack hits) and 500000 (gimmick animation).
class MapGimmickTimeActEventHandler : public MapTimeActEventHandler {
public:
    MapGimmickTimeActEventHandler(ZKKR::ZKAllocator* heap, MapObjGimmickComponent* gimmick)
        : m_heap(heap), m_gimmick(gimmick) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;

private:
    ZKKR::ZKAllocator* m_heap;
    MapObjGimmickComponent* m_gimmick;
};

// Track type 502000 (sounds).
class MapSoundTimeActEventHandler : public MapTimeActEventHandler {
public:
    MapSoundTimeActEventHandler(ZKKR::ZKAllocator* heap, MapSoundComponent* sound) : m_heap(heap), m_sound(sound) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;

private:
    ZKKR::ZKAllocator* m_heap;
    MapSoundComponent* m_sound;
};

// The object-extra component's link: track types 300 (AI noise), 1500 (camera) and 503000
// (extra), the first two working on the component's entity.
class MapObjExtraTimeActEventHandler : public MapTimeActEventHandler {
public:
    MapObjExtraTimeActEventHandler(ZKKR::ZKAllocator* heap, MapObjExtraComponent* extra)
        : m_heap(heap), m_extra(extra) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;

private:
    ZKKR::ZKAllocator* m_heap;
    MapObjExtraComponent* m_extra;
};

// The effect-slot component's link: track type 2100 (effects).
class MapSfxSlotTimeActEventHandler : public MapTimeActEventHandler {
public:
    MapSfxSlotTimeActEventHandler(ZKKR::ZKAllocator* heap, MapSfxSlotComponent* sfx) : m_heap(heap), m_sfx(sfx) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;

private:
    ZKKR::ZKAllocator* m_heap;
    MapSfxSlotComponent* m_sfx;
};

// The bullet-slot component's link: track type 1150 (bullets).
class MapBulletSlotTimeActEventHandler : public MapTimeActEventHandler {
public:
    MapBulletSlotTimeActEventHandler(ZKKR::ZKAllocator* heap, MapBulletSlotComponent* bullets)
        : m_heap(heap), m_bullets(bullets) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) override;

private:
    ZKKR::ZKAllocator* m_heap;
    MapBulletSlotComponent* m_bullets;
};
