// The generic model interface model controls and game code draw and query through
// (`ModelDataBase`), and its FLVER implementation over shared model data
// (`FlverModelDataAdapter`): drawing through the renderer, bone-box bounds, skeletons and
// dummy-polygon queries. Poses are model-space, one transform per bone; world matrices are 3x4
// column form. Counted: the last reference returns the object to its heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}
struct BoneTransform;
class FlverModelDC;
class IDrawContext;
class MdlSkeleton;
class MdlMirroredSkeleton;
struct DummyPolyMatrixQuery;
class ModelDummyPolyCollector;

namespace Flver {
class FlverModelData;
}

// An axis-aligned box; empty while the minimum lies above the maximum.
struct alignas(16) ModelBox {
    Vector4 minimum;
    Vector4 maximum;
    static ModelBox Empty();
    bool IsEmpty() const;
};

class ModelDataBase : public ZKUT::ZKReferenceCountObject {
public:
    ~ModelDataBase() override;
    virtual void DrawPose(FlverModelDC* /*parameters*/, const BoneTransform* /*pose*/) {}
    virtual void Draw(FlverModelDC* /*parameters*/, const Matrix34* /*current*/,
                      const Matrix34* /*previous*/) {}
    virtual void DrawDebug(IDrawContext* /*context*/, const Matrix34& /*world*/,
                           const BoneTransform* /*pose*/) {}
    virtual void GetBoundingBox(ModelBox& result, const Matrix34& world, const BoneTransform* pose) const;
    virtual MdlSkeleton* GetSkeleton() const { return nullptr; }
    virtual MdlMirroredSkeleton* GetMirroredSkeleton() const { return nullptr; }
    virtual bool HasModel() const = 0;
    virtual void CollectDummyPolys(zk_int32 /*id*/, ModelDummyPolyCollector* /*collector*/,
                                   const Matrix34& /*world*/, const BoneTransform* /*pose*/) const {}
    virtual void FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id, const Matrix34& world,
                               const BoneTransform* pose) const;
    virtual void GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index, const Matrix34& world,
                              const BoneTransform* pose) const = 0;
    virtual zk_uint32 GetLevelCount() const { return 1; }
    virtual bool HasMeshes() const { return false; }
};

class FlverModelDataAdapter : public ModelDataBase {
public:
    // An adapter holding a reference to the model (and a mirrored skeleton of its skeleton) on the
    // allocator, with no reference of its own; null when it cannot be made.
    static FlverModelDataAdapter* Create(Flver::FlverModelData* model, ZKKR::ZKAllocator* allocator);
    ~FlverModelDataAdapter() override;
    void DeleteSelf() override;

    void DrawPose(FlverModelDC* parameters, const BoneTransform* pose) override;
    void Draw(FlverModelDC* parameters, const Matrix34* current, const Matrix34* previous) override;
    void GetBoundingBox(ModelBox& result, const Matrix34& world, const BoneTransform* pose) const override;
    MdlSkeleton* GetSkeleton() const override;
    MdlMirroredSkeleton* GetMirroredSkeleton() const override { return m_mirrored; }
    bool HasModel() const override { return m_model != nullptr; }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector, const Matrix34& world,
                           const BoneTransform* pose) const override;
    void FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id, const Matrix34& world,
                       const BoneTransform* pose) const override;
    void GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index, const Matrix34& world,
                      const BoneTransform* pose) const override;
    zk_uint32 GetLevelCount() const override;
    bool HasMeshes() const override;

    Flver::FlverModelData* GetModel() const { return m_model; }
    // The transform of dummy `index` under world and pose: world x pose(attach) x inverse
    // bind(attach) for bone-relative dummies with an attach bone, else world x pose(reference);
    // bones outside the model (or missing matrices) count as the identity.
    Matrix34 DummyTransform(zk_uint32 index, const Matrix34& world, const BoneTransform* pose) const;

private:
    FlverModelDataAdapter(Flver::FlverModelData* model, ZKKR::ZKAllocator* allocator);

    ZKKR::ZKAllocator* m_allocator;
    Flver::FlverModelData* m_model = nullptr;
    MdlMirroredSkeleton* m_mirrored = nullptr;
};
