// Stand-in for: game entry table — the game manager's entry table
// The game manager's entry table as the placement probe reads it: the object an entry holds, of
// which only its probe size is read. Nothing fills the table in the running game yet, so the probe
// finds no entry 100 and leaves every position as it is. Delete when the game manager's entry
// table lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GameEntryObject {
    zk_float32 probeSize = 0.0f;
};

class GameEntryTable {
public:
    // The object of the entry; null when the table holds none.
    const GameEntryObject* Find(zk_int32 entry) const;
    // Tests fill and empty the table.
    void Set(zk_int32 entry, const GameEntryObject& object);
    void Clear();
};

// The table the game manager holds; null without a game manager.
GameEntryTable* GetGameEntryTable();
