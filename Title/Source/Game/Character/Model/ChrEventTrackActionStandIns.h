// Stand-in for: event-track actions
// The actions of track user ids 600, 800, 900, 3300 and 3400 (the event, stagger, item and
// boss-death/extra-motion tracks), whose own classes land with their subsystems: each does nothing
// with its events.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

class CharacterCtrl;

// The action on the character's allocator (null without memory or without a character).
MorphemeEventTrackAction* ChrCreateEventTrackAction(CharacterCtrl* character, zk_int32 trackUserId);
