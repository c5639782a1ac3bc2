// Stand-in for: enemy morpheme controls
// Stand-in for the enemy node-state controller, which comes with the enemy motion controllers: it
// feeds the slots its creator lists (the kinds' own state paths come with those controllers; the
// enemy's and the boss's animation controls make one with none).
//
// Delete when the real one lands. Set up and released on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeNodeCtrl.h"

// One state path of a kind and the node-state slot it feeds.
struct ChrKindStatePath {
    const char* path;
    zk_int32 slot;
};

// A kind's node-state controller over a list of paths (not copied; it must outlive the
// controller): binding resolves them in order, each refresh stores entry n into its slot.
class ChrKindNodeCtrlStandIn : public ChrMorphemeNodeCtrl {
public:
    ChrKindNodeCtrlStandIn(ZKKR::ZKAllocator* allocator, const ChrKindStatePath* paths, zk_uint32 count)
        : ChrMorphemeNodeCtrl(allocator), m_paths(paths), m_count(paths != nullptr ? count : 0) {}
    bool CollectStatePaths(ZKUT::PODVector<const char*>* list) override;
    void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) override;

private:
    const ChrKindStatePath* m_paths;
    zk_uint32 m_count;
};

class EnemyMorphemeNodeCtrl : public ChrKindNodeCtrlStandIn {
public:
    using ChrKindNodeCtrlStandIn::ChrKindNodeCtrlStandIn;
};
