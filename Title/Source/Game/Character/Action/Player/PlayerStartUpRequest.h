// The player's start-up request holder: passes a requested start-up motion and the NPC-action
// input into the status record, and raises status flag 3 in the first update after creation only
// (the start-up motion member sends "StartUp" on it). Holds its character without owning it;
// every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class PlayerStartUpRequest {
public:
    // The manipulator's byte query of the NPC-action category.
    static constexpr zk_int32 kNpcActionQuery = 34;

    explicit PlayerStartUpRequest(CharacterCtrl* character = nullptr) : m_character(character) {}
    // Binds the character; the next update is the first. A request made before keeps its state.
    void Init(CharacterCtrl* character);
    // A non-zero kind goes into the status record's start-up kind with status flag 97 set to the
    // argument, and the request waits; kind 0 marks it done.
    void Request(zk_int32 kind, zk_int32 argument);
    void Update();

    bool IsDone() const { return m_done != 0; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character = nullptr;
    zk_uint8 m_done = 0;
    zk_uint8 m_updated = 0;
};
