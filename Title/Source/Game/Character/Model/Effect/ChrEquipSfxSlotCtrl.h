// An effect slot controller whose effects follow the part model that shows a hand's equipment:
// its placements are the dummy polygons of the part model of the equipment slot its part slot
// shows (the part model's world transform without one). While the assembled model has not caught
// up with a change of that hand's equipment the controller is stale and creates nothing, so no
// effect lands on the weapon still shown. Every placement is O(1) apart from the part's
// dummy-polygon look-up. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sfx/RaveloSfxSlotCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrAsmCtrl;
struct DummyPolyMatrixQuery;

class ChrEquipSfxSlotCtrl : public RaveloSfxSlotCtrl {
public:
    // Bit of a dummy polygon value that keeps the assembled model from being asked.
    static constexpr zk_int32 kNoModelQuery = 0x8000;

    // Pools and nodes come from the heap.
    explicit ChrEquipSfxSlotCtrl(ZKKR::ZKAllocator* heap) : RaveloSfxSlotCtrl(heap) {}
    // Clears the slots first.
    ~ChrEquipSfxSlotCtrl() override;

    // Clears the controller and prepares its slot lists for the capacity; on success stores the
    // assembly controller and the part slot. False when the lists cannot be prepared.
    bool Attach(zk_int32 partSlot, ChrAsmCtrl* controller, zk_int32 capacity);
    // For part slots 5 and 6 a hand with an override weapon is never stale; otherwise stale while
    // the set's equipment parameter id of the slot the part slot shows (-1 for an empty entry)
    // differs from the equipped state's.
    bool IsStale() const;
    // -1 while stale; else a slot effect in slot slotId that follows the part (flags are not
    // used).
    zk_int32 CreateSfx(zk_int32 effectId, zk_int32 dummyPoly, zk_int32 slotId, zk_int32 flags);

    // The emitter: the dummy polygon's transform; no target points.
    void GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) override;
    // The root: the identity (position 0, rotation (0, 0, 0, 1)).
    void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) override;
    // The part model's world transform, with the dummy polygon's on top when the id is 0 or more
    // and the model has it; the identity without a part model.
    void GetModelPlacement(PosQuat* out, zk_int32 dummyId) override;
    PosQuat GetDummyPolyTransform(zk_int32 dummyId) const;
    // The assembled model's dummy polygon matrix of the shown equipment slot (the low 16 bits are
    // the id); false, out untouched, when bit 0x8000 is set or nothing answers.
    bool QueryDummyPolyMatrix(zk_int32 value, DummyPolyMatrixQuery& out) const;
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;

    ChrAsmCtrl* GetController() const { return m_controller; }
    zk_int32 GetPartSlot() const { return m_partSlot; }

private:
    // The equipment slot the part slot shows (-1 without equipment data).
    zk_int32 ShownEquipSlot() const;

    ChrAsmCtrl* m_controller = nullptr;
    zk_int32 m_partSlot = -1;
};
