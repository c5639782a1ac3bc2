// What the NPC menu's dispatch asks of the game beside the player's data (FeInventoryJobWorld): the
// event manager's talk-window readiness, whether a page's item list is empty, where a paid row's
// event value goes, the online manager, and the player's starting class. The game's answers read
// the game world's objects (a page's list is the item list the page would show); tests install
// their own.
//
// Contract: main thread only; every answer is O(1) except the list test (O(items)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct LevelUpTargetSet;

class FeNpcMenuWorld {
public:
    // GetPageListState's answers.
    static constexpr zk_int32 kNoList = -1;
    static constexpr zk_int32 kListed = 0;
    static constexpr zk_int32 kEmptyList = 1;

    virtual ~FeNpcMenuWorld() = default;
    virtual bool HasEventManager();
    // The event's talk window may take the menu's result (true once nothing of the event's window
    // system is busy).
    virtual bool IsTalkWindowReady();
    // The item list the page of a content would show: none (kNoList), something in it, or empty.
    virtual zk_int32 GetPageListState(zk_uint8 content);
    // A paid plural-select row's event value, for the current talk.
    virtual void HandTalkEventValue(zk_int32 value);
    // The online basic manager exists, and its ready flag.
    virtual bool HasOnlineManager();
    virtual bool IsOnlineReady();
    // The attributes and level of the player's starting class, which the re-allocation page hands
    // the levels above out again towards; false while unknown (the game keeps no record of it).
    virtual bool GetStartingClass(LevelUpTargetSet& out);
};

// The installed world, else the game's.
FeNpcMenuWorld* GetFeNpcMenuWorld();
// Not owned; null goes back to the game's.
void SetFeNpcMenuWorld(FeNpcMenuWorld* world);
