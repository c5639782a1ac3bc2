// Stand-in for: character controls — the local player's interaction prompt list
// The local player's fixed list of 8 prompts (a text id and the entity it names) that the online
// signs' key guides add to and take from, recorded until the player character keeps its own.
// One list for the process; tests clear it. Delete when the player character lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;

class ChrPromptList {
public:
    static constexpr zk_int32 kCapacity = 8;
    struct Entry {
        zk_int32 textId = -1;
        const GameEntity* entity = nullptr;
    };
    // False when the list is full.
    bool Add(zk_int32 textId, const GameEntity* entity);
    // The first entry of that text id and entity goes; later ones move up.
    void Remove(zk_int32 textId, const GameEntity* entity);
    void Clear() { m_count = 0; }
    zk_int32 GetCount() const { return m_count; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index]; }

private:
    Entry m_entries[kCapacity];
    zk_int32 m_count = 0;
};

ChrPromptList& GetLocalPlayerPromptList();
