// The action control's hit-back record: a hit back of a kind picks its level from the
// HitBackMatrixParam row and the level's pair of floats from the HitBackParam row of the same id,
// and hands them to the character's status record (the hit-back pair and status flag 33). The
// action control, the damage actions and the guard's repel call it.
//
// Owned by the character's action control; O(1) apart from the two row searches. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrHitReactionRecord {
public:
    ChrHitReactionRecord() = default;
    ChrHitReactionRecord(const ChrHitReactionRecord&) = delete;
    ChrHitReactionRecord& operator=(const ChrHitReactionRecord&) = delete;
    virtual ~ChrHitReactionRecord();
    // Stores the character; false without one.
    virtual bool Bind(CharacterCtrl* owner);
    // SetHitBack(first, kind): the action control's name for it.
    virtual void Take(zk_int32 first, zk_int32 kind) { SetHitBack(first, kind); }
    // With both rows of the id: level = the matrix row's word of the kind (kinds 0 to 5; 3 for
    // another kind), the pair of that level into the status record. Without either row nothing
    // changes.
    void SetHitBack(zk_int32 rowId, zk_int32 kind);
    // The level of the last hit back that found its rows.
    zk_int32 GetValue() const { return value; }

    CharacterCtrl* character = nullptr;
    zk_int32 value = 0;
    zk_int32 lastKind = -1;
};
