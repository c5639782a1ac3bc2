// Stand-in for: enemy morpheme controls
// Stand-in for the boss kind's morpheme control, which comes with the boss motion controllers: the
// boss kind installs the motion sub-components its creator lists, and its node-state controller
// feeds the slots its creator lists.
//
// Delete each when the real one lands. Set up and released on the main thread; the members bind
// on the task workers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Character/Model/ChrMorphemeNodeCtrl.h"

class ChrMotionSubComponent;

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

// A member its kind makes on the kind's allocator (null when it gives no memory).
typedef ChrMotionSubComponent* (*ChrMotionMemberMaker)(ZKKR::ZKAllocator* allocator);

// The boss kind: the members their creator lists (the list is not copied), with a node-state
// controller over the given paths.
class ChrListedKindStandIn : public ChrMorphemeCtrl {
public:
    ChrListedKindStandIn(ZKKR::ZKAllocator* allocator, const ChrMotionMemberMaker* members,
                         zk_uint32 memberCount, const ChrKindStatePath* paths, zk_uint32 pathCount)
        : ChrMorphemeCtrl(allocator),
          m_members(members),
          m_memberCount(members != nullptr ? memberCount : 0),
          m_paths(paths),
          m_pathCount(pathCount) {}
    ~ChrListedKindStandIn() override;
    bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) override;
    void Finalise() override;
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;

private:
    const ChrMotionMemberMaker* m_members;
    zk_uint32 m_memberCount;
    const ChrKindStatePath* m_paths;
    zk_uint32 m_pathCount;
};

class BossMorphemeCtrl : public ChrListedKindStandIn {
public:
    using ChrListedKindStandIn::ChrListedKindStandIn;
};
