// What a TimeAct player calls to have its tracks made, unmade and told about playback. The users
// (map objects, characters, cut-scenes) implement it; until the map's handlers exist, this base
// answers what they would by default: every animation may play, and a stop is ignored.
#pragma once

class TimeActPlayerBase;
class TimeActTrack;
struct TimeActAnimationRecord;
struct TimeActTrackRecord;

class TimeActEventHandler {
public:
    virtual ~TimeActEventHandler() {}
    // A new track for the record, or null when this handler has none for its type.
    virtual TimeActTrack* CreateTrack(TimeActPlayerBase* player, const TimeActTrackRecord* track) = 0;
    // Destroys a track this handler created.
    virtual void DestroyTrack(TimeActTrack* track) = 0;
    // Whether the animation may play; true by default.
    virtual bool IsEnabled(const TimeActAnimationRecord* animation) {
        (void)animation;
        return true;
    }
    // Told once per animation when its playback stops; nothing by default.
    virtual void OnEvent(const TimeActAnimationRecord* animation) { (void)animation; }

    // Destroys a track made on any heap and frees it to the heap that owns its address; nothing
    // for null.
    static void ReleaseEventObject(TimeActTrack* object);
};
