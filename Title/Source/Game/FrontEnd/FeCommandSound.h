// The command sound of the frame: menus request the key sound of what they did (a request names a
// sound number and a priority; the most negative priority means "the table's priority of the
// number"), the request of the highest priority (the last of equals) waits, and the front-end
// manager plays it once per frame as "f%09d". Also the plain sound shortcuts by number.
//
// Contract: main thread only; one pending request for the process. Every operation is O(1) but
// the priority look-up (O(table rows), 40).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/SoundObject.h"

struct FeCommandSE {
    static constexpr zk_int32 kTablePriority = -2147483647 - 1;

    zk_int32 number = -1;
    zk_int32 priority = kTablePriority;
};

// The request's own priority, or the table's for its number (kTablePriority when the table has
// no row of it; the first row of a number counts).
zk_int32 GetCommandSoundPriority(const FeCommandSE& request);
// Replaces the pending request when its priority is at most the new one's.
void RequestCommandSound(const FeCommandSE& request);
const FeCommandSE& GetPendingCommandSound();
// Takes the pending request (it becomes (-1, kTablePriority)) and plays it when the sound manager
// runs and its number is above 0. Answers the cue's handle, or -1 when nothing was played.
zk_int64 PlayPendingCommandSound();

// The sound "f%09d" of the number; the cue's handle, 0 when the sound manager gave none (it does
// not run) and -1 without a sound manager.
zk_int64 PlaySoundNumber(zk_int32 number);
// The menu sound "m%09d" of 2.
zk_int64 PlayMenuSound2();
// Starts the menu music cue "m%09d" of the number and answers its sound object (empty when the
// sound manager does not run).
Sound::SoundObject FePlayMenuMusic(zk_int32 cue);
