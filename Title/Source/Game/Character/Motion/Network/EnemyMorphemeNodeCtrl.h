// The node-state controller of enemies and bosses: names twenty states of the enemy network by
// their paths and, after every network update, writes their node-state bytes into the node codes
// the enemy controllers read (the walk driver's turn codes 39 and 40, the attack code 6, the dodge
// and step codes 10 and 11 ...). Codes 12, 13 and 15 take the standing jump's state while it is
// active, else the moving jump's. A path the network lacks writes 0; codes no path names stay 0.
//
// Binding costs one name search per path; a refresh a few network reads per path. Runs where its
// base does: on the worker that updates the character's animation, touching only that character.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"

class EnemyMorphemeNodeCtrl : public ChrMorphemeNodeCtrl {
public:
    static constexpr zk_uint32 kPathCount = 20;
    // The state paths in entry order, and the node code each writes.
    static const char* const kStatePaths[kPathCount];
    static const zk_int32 kNodeCodes[kPathCount];

    explicit EnemyMorphemeNodeCtrl(ZKKR::ZKAllocator* allocator) : ChrMorphemeNodeCtrl(allocator) {}

    // The twenty paths in entry order; false when the list cannot grow to hold them.
    bool CollectStatePaths(ZKUT::PODVector<const char*>* list) override;
    // Writes every code of the table (the base has cleared every byte before).
    void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) override;
};
