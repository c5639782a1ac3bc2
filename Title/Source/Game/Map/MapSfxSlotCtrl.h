// The effect-slot control of map objects: the effect framework's slot controller with the
// placements answered from the object's model component (its world matrix and dummy polygons).
// The model component embeds it and binds itself through Initialize. Main thread only.
#pragma once

#include "Title/Source/Game/Sfx/SfxSlotCtrl.h"

class MapModelComponent;

class MapSfxSlotCtrl : public SfxSlotCtrl {
public:
    // The dummy ids that name the object itself: its world matrix, and that matrix moved to the
    // centre of the model's bounding box.
    static constexpr zk_int32 kObjectId = -1;
    static constexpr zk_int32 kObjectCentreId = -2;

    MapSfxSlotCtrl() : SfxSlotCtrl("MapSfxSlotCtrl") {}
    ~MapSfxSlotCtrl() override;
    // Prepares the slot lists with nodes on demand, then binds the model; false when the lists
    // cannot be prepared (no model is bound).
    bool Initialize(MapModelComponent* model);
    using SfxSlotCtrl::Initialize;

    // -1 and -2 as above; other ids the first dummy polygon of the id, else the object's matrix.
    PosQuat GetSlotPlacement(zk_int32 dummyId) override;
    // A bone of the model carried by the object's matrix; an index the model has no bone for
    // gives a zero position with the identity rotation.
    PosQuat GetDefaultPlacement(zk_int32 index) override;
    // As GetSlotPlacement, the dummy polygon's rotation taken from its two stored directions.
    PosQuat GetModelPlacement(zk_int32 dummyId) override;
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;

    MapModelComponent* GetModel() const { return m_model; }

private:
    Matrix44 ObjectWorld() const;
    Matrix44 ModelMatrix(zk_int32 dummyId, bool turned) const;

    MapModelComponent* m_model = nullptr;
};
