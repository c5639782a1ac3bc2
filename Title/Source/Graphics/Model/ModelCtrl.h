// One placed instance of a model: up to four model parts (part 0 is the model), the world matrix,
// the bone pose of part 0's skeleton and the bone matrices derived from both. Answers bounding
// boxes and dummy queries and draws its parts. Main thread; UpdateMatrices is O(bones).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ZKKR {
class ZKAllocator;
}
class FlverModelDC;
class MdlMirroredSkeleton;
class ModelDataBase;
class ModelDummyPolyCollector;
struct DummyPolyMatrixQuery;
struct ModelBox;

class ModelCtrl {
public:
    static constexpr zk_uint32 kPartCount = 4;

    explicit ModelCtrl(ZKKR::ZKAllocator* allocator);
    virtual ~ModelCtrl();
    ModelCtrl(const ModelCtrl&) = delete;
    ModelCtrl& operator=(const ModelCtrl&) = delete;
    virtual void Update(zk_float32 /*elapsed*/) {}

    // Takes the four parts (null allowed); false without part 0, the others are kept all the same.
    bool SetModelData(ModelDataBase* const (&parts)[kPartCount]);
    void ReleaseModelData();
    void UpdateMatrices();
    void UpdateMatrices(zk_float32 /*elapsed*/) { UpdateMatrices(); }
    void AllocateRigidMatrices();
    void UpdateScaleInfo();
    void DrawPart(FlverModelDC* parameters, zk_uint32 part, const Matrix34* previous);
    void GetBoundingBox(ModelBox& result, const Matrix44& world);
    MdlMirroredSkeleton* GetMirroredSkeleton() const;
    zk_uint32 GetPartLevelCount(zk_uint32 part) const;
    bool PartHasMeshes(zk_uint32 part) const;
    // Whether part 0 holds a model, so GetBoundingBox gives its box.
    bool PartProvidesBounds() const;

    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector);
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector, const Matrix44& world);
    void FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id);
    void FindDummyPoly(DummyPolyMatrixQuery& result, zk_int32 id, const Matrix44& world);
    void GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index);
    void GetDummyPoly(DummyPolyMatrixQuery& result, zk_uint32 index, const Matrix44& world);

    // Rows are the x, y and z axes and the translation; marks the matrices dirty.
    void SetWorldMatrix(const Matrix44& world);
    const Matrix44& GetWorldMatrix() const { return m_world; }
    ModelBonePose& GetPose() { return m_pose; }
    void MarkDirty() { m_dirty = true; }
    ModelDataBase* GetPart(zk_uint32 part) const { return part < kPartCount ? m_parts[part] : nullptr; }
    const Matrix34* GetCurrentMatrices() const { return m_current.empty() ? nullptr : m_current.data(); }
    const Matrix34* GetRigidInverses() const { return m_rigidInverse.empty() ? nullptr : m_rigidInverse.data(); }
    const Matrix34* GetRigidMatrices() const { return m_rigid.empty() ? nullptr : m_rigid.data(); }
    bool IsDirty() const { return m_dirty; }
    bool HasNonUnitScale() const { return m_nonUnitScale; }
    zk_float32 GetMaxAxisScale() const { return m_maxAxisScale; }

    // 1 while a cloth control has written this frame's vertices into its own streams, 0 when the
    // model's own streams are drawn.
    zk_uint8 patchedStream = 0;

    // The model's bone parameter table: count entries of entrySize bytes, one per bone (null: the
    // model has none). Not owned; whoever gives it keeps it alive while the model is bound.
    struct BoneParamTable {
        const zk_uint8* entries = nullptr;
        zk_uint32 entrySize = 0;
        zk_uint32 count = 0;
    };
    BoneParamTable boneParams;

private:
    zk_uint32 BoneCount() const { return m_pose.GetBoneCount(); }
    void ComputeMatrices(const Matrix34& world, Matrix34* out);
    void FillRigid();

    ZKKR::ZKAllocator* m_allocator;
    Matrix44 m_world;
    ModelDataBase* m_parts[kPartCount] = {};
    ModelBonePose m_pose;
    std::vector<Matrix34> m_current;
    std::vector<Matrix34> m_rigidInverse;
    std::vector<Matrix34> m_rigid;
    bool m_dirty = true;
    bool m_nonUnitScale = false;
    zk_float32 m_maxAxisScale = 1.0f;
};
