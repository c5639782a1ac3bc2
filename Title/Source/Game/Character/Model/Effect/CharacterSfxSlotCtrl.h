// The character's two owners of the effect slot machinery: effect slots placed at the
// character's dummy polygons. CharacterSfxSlotCtrl places an effect with the dummy polygon's
// orientation (reference-point placements move the world matrix to the model's reference point);
// CharacterHorizontalSfxSlotCtrl places it at the dummy polygon's position but keeps it upright
// and turned with the character. Dummy ids -1 and -2 name no dummy polygon, so no effect is made
// at one and they place at the owner. Each placement is O(1) apart from the owner's dummy-polygon
// look-up. Main thread only.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sfx/RaveloSfxSlotCtrl.h"

class CharacterCtrl;

class CharacterSfxSlotCtrl : public RaveloSfxSlotCtrl {
public:
    // Nodes come from the heap.
    explicit CharacterSfxSlotCtrl(ZKKR::ZKAllocator* heap) : RaveloSfxSlotCtrl(heap) {}
    ~CharacterSfxSlotCtrl() override;
    // Prepares the slot lists with nodes on demand, then binds the owner; false when the lists
    // cannot be prepared (the owner stays unbound).
    bool Initialize(CharacterCtrl* owner);
    using SfxSlotCtrl::Initialize;

    // The model placement at the dummy polygon; no target points.
    void GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) override;
    // At the owner's dummy polygon of the dummy id, when it has one: the dummy placement with the
    // local matrix on top. Otherwise the owner's world placement moved to its reference point of
    // the index (the dummy id); the matrix is then not used.
    void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) override;
    void GetModelPlacement(PosQuat* out, zk_int32 dummyId) override;
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;

    // The matrix GetModelPlacement converts: the owner's world matrix for a negative or missing
    // dummy polygon; kind 1 dummy polygons give rows (d x v, d, v) from their two directions, the
    // others (r, v x r, v) with r = (1, 0, 0), or (0, 1, 0) when v is exactly (1, 0, 0). The rows
    // are taken as computed, not re-orthogonalised. The position is the dummy polygon's (w 1).
    virtual Matrix44 GetModelMatrix(zk_int32 dummyId) const;

    CharacterCtrl* GetOwner() const { return m_owner; }

    // a x b over x, y, z (w 0).
    static Vector4 Cross(const Vector4& a, const Vector4& b);
    static PosQuat ToPlacement(const Matrix44& matrix);

protected:
    // The owner's world matrix; identity without an owner.
    Matrix44 OwnerWorld() const;

    CharacterCtrl* m_owner = nullptr;
};

class CharacterHorizontalSfxSlotCtrl : public CharacterSfxSlotCtrl {
public:
    explicit CharacterHorizontalSfxSlotCtrl(ZKKR::ZKAllocator* heap) : CharacterSfxSlotCtrl(heap) {}
    ~CharacterHorizontalSfxSlotCtrl() override;

    // The owner's world placement.
    void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) override;
    // Rows ((0, 1, 0) x f, (0, 1, 0), f) with f the owner's forward flattened and normalised (a
    // character facing straight up or down gives a zero f), at the dummy polygon's position.
    Matrix44 GetModelMatrix(zk_int32 dummyId) const override;
};
