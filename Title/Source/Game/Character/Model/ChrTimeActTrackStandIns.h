// Stand-in for: TimeAct tracks
// The fourteen track controllers of the TimeAct factory that belong to other subsystems: one
// recording track stands for each, keeping its event and frame counts and logging
// "<name>.BeginFrame" and "<name>.OnEvent" in the shared GameCallLog; and the ghost variant of the
// TimeAct event handler (for characters whose type has no body effects), which has no track for
// any record, so an entry plays without effect.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

class CharacterCtrl;

// One of the fourteen track controllers of other subsystems: records its events and wraps.
class ChrMorphemeTimeActTrackStandIn : public MorphemeTimeActTrack {
public:
    ChrMorphemeTimeActTrackStandIn(const TimeActTrackRecord* track, const char* name,
                                   CharacterCtrl* character)
        : MorphemeTimeActTrack(track), name(name), character(character) {}
    void BeginFrame() override;
    void OnEvent(const MorphemeTimeActEventInfo& info) override;
    const char* name;
    CharacterCtrl* character;
    zk_int32 eventCount = 0;
    zk_int32 beginFrameCount = 0;
};

class TimeActEventHandler;
// The ghost handler on the character's allocator, which its user deletes it to; null without
// memory or without a character.
TimeActEventHandler* ChrCreateGhostTimeActHandler(CharacterCtrl* character);
