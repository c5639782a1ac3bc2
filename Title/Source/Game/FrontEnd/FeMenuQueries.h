// Small queries the menus and HUD scenes share: the grade of a value against a weapon threshold
// row, the HUD's list of active effect icons, whether any menu-state category of a menu is on, and
// the largest value of a list and the offer of a value to the objects of the current layers.
//
// Contract: main thread only. Missing managers or rows give the neutral answer stated per query.
// CountThreshold is O(1); CollectActiveEffectIconIds O(n x icons); MaxOfValues and
// FirstAcceptingLevel O(count).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeManager;

// The grade of the value against the row of the front end's weapon threshold table: the index
// (0 to 5) of the first of the row's five thresholds and a final 0 that the value reaches; 6 for a
// value that is not positive or a missing row. The first form asks the game's front-end manager.
zk_int32 CountThreshold(zk_float32 value, zk_int32 row);
zk_int32 CountThreshold(const FeManager* manager, zk_float32 value, zk_int32 row);

// What the HUD's effect icons are collected from: the local player's state queries, the icons of
// its active special effects, the equipment slots whose item wants repair, and the application's
// status test.
class FeEffectIconSource {
public:
    virtual ~FeEffectIconSource() = default;
    // The player character's state query 0, 1 or 2 holds.
    virtual bool HoldsStateQuery(zk_int32 query) const = 0;
    // Whether the front end's player data source has a status.
    virtual bool HasStatus() const = 0;
    // The icon ids of the active special effects in their list order, at most capacity of them;
    // answers how many were written.
    virtual zk_int32 GetSpecialEffectIconIds(zk_int32* ids, zk_int32 capacity) const = 0;
    // The equipment slot holds an item that the repair listing shows.
    virtual bool SlotWantsRepair(zk_int32 slot) const = 0;
    virtual bool IsStatusTestSet() const = 0;
};

// Fills the n entries (0: free) in this order: 280, 270 and 260 for the state queries that hold,
// the special effects' icons, 210, 220, 230 and 240 for equipment slots 6 to 9 and 250 for slots
// 16 to 19 that want repair (each id once), and 200 for the status test (unless it is there).
// Ids that do not fit are left out.
void CollectActiveEffectIconIds(const FeEffectIconSource& source, zk_int32* ids, zk_int32 n);
// The same from the local player's accessor (GetFeLocalPlayerMenuSource); the application's status
// test is never set.
void CollectActiveEffectIconIds(zk_int32* ids, zk_int32 n);

// The largest value (at least 1) of the objects present (null entries are skipped), leaving out
// INT32_MAX when skipMaximal is set. T answers GetValue().
template <class T>
zk_int32 MaxOfValues(const T* const* objects, zk_int32 count, bool skipMaximal) {
    zk_int32 largest = 1;
    for (zk_int32 i = 0; objects != nullptr && i < count; ++i) {
        if (objects[i] == nullptr) continue;
        const zk_int32 value = objects[i]->GetValue();
        if (skipMaximal && value == 0x7FFFFFFF) continue;
        if (value > largest) largest = value;
    }
    return largest;
}

// Offers the value to each object present, in order, whose layer is 0 or at least topLayer (the
// front-end manager's top layer): T answers GetLevel() and Accept(value). Answers the last
// answer, 0 when none was asked.
template <class T>
zk_int32 FirstAcceptingLevel(zk_int32 value, T* const* objects, zk_int32 count, zk_int32 topLayer) {
    zk_int32 answer = 0;
    for (zk_int32 i = 0; objects != nullptr && i < count; ++i) {
        if (objects[i] == nullptr) continue;
        const zk_int32 level = objects[i]->GetLevel();
        if (level == 0 || level >= topLayer) answer = objects[i]->Accept(value);
    }
    return answer;
}

// Whether any of the menu categories 4, 6, 8, 10, 13, 14, 0, 17, 11, 12, 15 and 16 is on; false
// without a manager.
bool IsAnyMenuStateActive(const FeManager* manager);
