// The effect framework's slot controller: slot effects created at every dummy polygon of an id,
// ended or deleted by slot id or by handle, moved each frame to the placement its owner reports. The owners
// (the character's two slot controllers, the equipment's) replace the placement operations. Its
// operations are stood in for with the effect system (SfxStandIn.cpp), which records them, until
// the effect framework lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class ModelDummyPolyCollector;
struct GameFrameRecord;

class SfxSlotCtrl {
public:
    explicit SfxSlotCtrl(const char* name) : m_name(name) {}
    virtual ~SfxSlotCtrl();
    // Prepares the slot lists with that many preallocated nodes (0: nodes on demand); false when
    // the name is listed as failing.
    virtual bool Initialize(zk_int32 preallocatedNodes);
    virtual void Clear();
    virtual void Stop();
    virtual void Update(const GameFrameRecord& frame);
    // The placement of a slot at the dummy id: the model placement (the request's flags cleared).
    virtual PosQuat GetSlotPlacement(zk_int32 dummyId);
    // The placement by reference index, and at the model's dummy polygon; empty here.
    virtual PosQuat GetDefaultPlacement(zk_int32 index);
    virtual PosQuat GetModelPlacement(zk_int32 dummyId);
    // The node adapters: the two placements above with the node's slot id.
    PosQuat GetNodeSlotPlacement(zk_int32 nodeSlotId) { return GetSlotPlacement(nodeSlotId); }
    PosQuat GetNodeDefaultPlacement(zk_int32 nodeSlotId) { return GetDefaultPlacement(nodeSlotId); }
    // The owner's dummy polygons of the id, where the effect of a slot is created; none here.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector);
    // A slot effect at the dummy polygon; the handle, or a negative value for none.
    virtual zk_int32 CreateSlotSfx(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId);
    // Deletes the effect of the handle at once; a handle of -1 does nothing.
    virtual void DeleteSfxByHandleId(zk_int32 handle);
    // Stops every effect of the slot id.
    virtual void StopSlotSfx(zk_int32 slotId);
    // Ends every effect of the slot id with the fade value (they fade out); a slot id of -1 does
    // nothing.
    virtual void EndSlotSfx(zk_int32 slotId, zk_float32 fadeValue);
    // Ends the effect of the handle with the fade value, as EndSlotSfx ends a slot's effects; a
    // handle of -1 does nothing.
    virtual void EndSfxByHandleId(zk_int32 handle, zk_float32 fadeValue);
    // Whether an effect of the slot id is still shown.
    bool IsSlotLive(zk_int32 slotId) const;
    // ---- By slot id, as the weapon and equipment controllers keep their effects: the handle of
    // the slot's effect (-1: none); effects at every dummy polygon of the id, or at one with a
    // local matrix (false when none was made); the slot's effects deleted at once (a slot id of -1
    // does nothing).
    zk_int32 FindSlotEffect(zk_int32 slotId) const;
    bool CreateSlotSfxAtDummyPolys(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId);
    bool CreateSlotSfxAtDummyPoly(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId, const Matrix44& local);
    void DeleteSlotSfx(zk_int32 slotId);
    const char* GetName() const { return m_name; }
    // The empty placement: position (0, 0, 0, 0), rotation identity.
    static PosQuat EmptyPlacement() { return {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}; }

private:
    const char* m_name;
};

