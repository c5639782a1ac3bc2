// The node-state controller of a character: resolves its kind's fixed list of state paths against
// the character's animation network once, and after every network update rewrites the 44
// node-state bytes of the character's motion state record from the nodes' activity, runtime flag
// and transition. The base kind has no paths and leaves every byte 0; each character kind derives
// and supplies its paths (CollectStatePaths) and which slot each feeds (FillNodeStates).
//
// Binding costs one name search per path; a refresh clears 44 bytes and costs a few network reads
// per path. Runs on the worker that updates the character's animation, touching only that
// character; no locks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class CharacterCtrl;
class MorphemeMotionCtrl;
struct ChrMotionStateRecord;

class ChrMorphemeNodeCtrl {
public:
    // The state table's entries live on the allocator.
    explicit ChrMorphemeNodeCtrl(ZKKR::ZKAllocator* allocator);
    ChrMorphemeNodeCtrl(const ChrMorphemeNodeCtrl&) = delete;
    ChrMorphemeNodeCtrl& operator=(const ChrMorphemeNodeCtrl&) = delete;
    // Unbinds and releases the state table.
    virtual ~ChrMorphemeNodeCtrl();

    // False when either is missing. Otherwise stores both, has the kind collect its state paths in
    // a list on the calling thread's temporary allocator and, when it answers true, binds the state
    // table with them; answers that binding's result. An empty list binds.
    virtual bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* motion);
    // Forgets the character and the motion control.
    virtual void Unbind();
    // Nothing in the base (called every frame after the motion sub-components).
    virtual void Update(zk_float32 stepTime);
    // Clears the 44 node-state bytes of the character's motion state record, then has the kind
    // fill them; nothing without a bound character that has the record.
    virtual void UpdateNodeStates(zk_float32 stepTime);
    // Nothing in the base.
    virtual void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record);
    // The kind's state paths appended to the list, in entry order; the base adds none. False stops
    // the binding.
    virtual bool CollectStatePaths(ZKUT::PODVector<const char*>* list);

    // The byte of one state-table entry: 1 when its path resolved; with its node active also 2,
    // 4 for bit 0 of the node's runtime flags, 8 while the node's parent is in a transition, 16 for
    // the transition's source (its first active child) and 32 for its destination (the second, or
    // the only one).
    zk_uint8 GetNodeState(zk_uint32 entry) const;
    // Stores the entry's byte in the slot; a slot above 43 (or negative) changes nothing.
    void StoreNodeState(ChrMotionStateRecord* record, zk_int32 slot, zk_uint32 entry) const;
    // Stores the byte of the first entry of the list whose node is active; with none active, 1 or 0
    // by whether the last entry resolved. A slot above 43 changes nothing.
    void StoreFirstActiveNodeState(ChrMotionStateRecord* record, zk_int32 slot, const zk_uint32* entries,
                                   zk_uint32 count) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    MorphemeMotionCtrl* GetMotionCtrl() const { return m_motion; }
    const MorphemeControlParamTable& GetStateTable() const { return m_stateTable; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    CharacterCtrl* m_character = nullptr;
    MorphemeMotionCtrl* m_motion = nullptr;
    MorphemeControlParamTable m_stateTable;
};
