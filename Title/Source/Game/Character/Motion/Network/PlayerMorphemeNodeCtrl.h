// The player's node-state controller: names 49 states of the player's animation network by their
// paths and, after every network update, turns their activity into the player's node-state bytes
// (one per state query) that the player's controllers test instead of asking the network. Most
// queries read one path; the step and catch-damage queries take the first active of a group, the
// dodge query looks inside the dodge state only while that state is active, the jump take-off
// query prefers the standing take-off, and the move-attack query takes its node flag from the
// first active of its four selectors. Queries 14, 29, 34, 39, 40 and 43 are not the player's and
// stay 0; a path the network lacks gives 0.
//
// Binding costs one name search per path; a refresh a few network reads per path. Runs where its
// base does: on the worker that updates the character's animation, touching only that character.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"

class PlayerMorphemeNodeCtrl : public ChrMorphemeNodeCtrl {
public:
    static constexpr zk_uint32 kPathCount = 49;
    // The state paths in entry order (entry n resolves path n).
    static const char* const kStatePaths[kPathCount];

    explicit PlayerMorphemeNodeCtrl(ZKKR::ZKAllocator* allocator) : ChrMorphemeNodeCtrl(allocator) {}

    // The 49 paths in entry order; false when the list cannot grow to hold them.
    bool CollectStatePaths(ZKUT::PODVector<const char*>* list) override;
    // Writes the player's queries (the base has cleared every byte before).
    void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) override;

private:
    // Query 6: path 6's byte with its node flag taken from the first active selector.
    zk_uint8 MoveAttackState() const;
    // Query 10: inside the dodge state while it is active, else whether it exists.
    void StoreDodgeState(ChrMotionStateRecord* record) const;
};
