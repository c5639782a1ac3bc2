// Small records of the character, each with the initial values it is constructed with. Plain
// data; nothing allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// What decides whether the character may die (CharacterCtrl::IsDeathProtected reads it).
struct ChrProtectionRecord {
    // Bit 0x10 lifts every protection.
    static constexpr zk_uint32 kUnprotectedBit = 0x10u;

    zk_uint32 flagWord = 0;
    zk_uint32 words[2] = {0, 0};
    GameEntityHandle entity;
    zk_int32 values[3] = {-1, -1, -1};
};

struct ChrFloatRecord {
    zk_uint8 bytes[19] = {};
    zk_float32 value = 1.0f;
    zk_int32 id = -1;
};

struct ChrPairRecord {
    zk_uint32 words[2] = {0, 0};
    zk_float32 value = 1.0f;
};

// The character as an event script sees it.
struct ChrEventScriptRecord {
    GameEntityHandle entity;
    zk_int32 values[3] = {-1, -1, -1};
};

// The three counters the arena compares between players (value, low, high): the ratio of value
// within low..high. 0 until the play sets them.
struct ChrMatchCounters {
    zk_int32 value = 0;
    zk_int32 low = 0;
    zk_int32 high = 0;
};
