// Stand-in for: player game data — the local player's spell-use values
// What the spell list reads of the local player: the signed byte at offset 47 of its status record
// (which column of a spell's use counts applies) and its spell-use multiplier. No part of the
// player code names them yet; until one does, the values come from answers a test sets, and there
// are none in the running game (no player: a spell has no maximum uses). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class LocalPlayerSpellAnswers {
public:
    virtual ~LocalPlayerSpellAnswers() = default;
    // False without a local player or its status record.
    virtual bool Get(zk_int8& statusByte47, zk_float32& multiplier) const = 0;
};
// Not owned; null: no local player.
void SetLocalPlayerSpellAnswers(const LocalPlayerSpellAnswers* answers);
const LocalPlayerSpellAnswers* GetLocalPlayerSpellAnswers();
