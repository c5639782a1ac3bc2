// Stand-in for: player game data — the local player's attunement value
// The attunement value of the local player's status that the bag adds to its extra attunement
// slots when it recounts its spell slots. No part of the player code names it yet; until one does
// it comes from answers a test sets, and there are none in the running game (the bag keeps its
// current count). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class LocalPlayerAttunementAnswers {
public:
    virtual ~LocalPlayerAttunementAnswers() = default;
    virtual zk_uint8 GetAttunementValue() const = 0;
};
// Not owned; null: no local player's value.
void SetLocalPlayerAttunementAnswers(const LocalPlayerAttunementAnswers* answers);
const LocalPlayerAttunementAnswers* GetLocalPlayerAttunementAnswers();
