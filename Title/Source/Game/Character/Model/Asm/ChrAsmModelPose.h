// How a part model of an assembled character follows the character: ChrAsmModelPoseBone makes it
// wear the character's skeleton (bones matched by name once at binding, then copied every frame
// and body-scaled where the bone parameter table says so); ChrAsmModelPoseDummyPolygon hangs it
// from one of the character's attachment points. Both work on model controllers: the part's own
// and the character's.
//
// Contract: main thread only. Missing bones and dummy polygons are skipped or fall back; nothing
// fails.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class AppFlverModelCtrl;
class ChrBodyScale;
class ModelCtrl;

// What a pose follows: the character's model, the model of its body armour part (searched for
// attachment points before the character's own) and its body scale. Each may be null.
class ChrAsmPoseOwner {
public:
    virtual ModelCtrl* GetPoseOwnerModel() const = 0;
    virtual ModelCtrl* GetPoseOwnerBodyModel() const { return nullptr; }
    virtual const ChrBodyScale* GetPoseOwnerBodyScale() const { return nullptr; }

protected:
    ~ChrAsmPoseOwner() = default;
};

class ChrAsmModelPose {
public:
    static constexpr zk_uint32 kBoneParamLowAt = 137;
    static constexpr zk_uint32 kBoneParamHighAt = 138;
    static constexpr zk_uint32 kBoneParamAxesAt = 139;

    ChrAsmModelPose() = default;
    ChrAsmModelPose(const ChrAsmModelPose&) = delete;
    ChrAsmModelPose& operator=(const ChrAsmModelPose&) = delete;
    virtual ~ChrAsmModelPose() = default;
    virtual bool BindToBones(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model) {
        (void)owner;
        (void)model;
        return false;
    }
    virtual bool BindToDummyPoly(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model, zk_int32 attach, zk_int32 own) {
        (void)owner;
        (void)model;
        (void)attach;
        (void)own;
        return false;
    }
    virtual void Reset() = 0;
    virtual void Update(zk_float32 frameTime) = 0;
    virtual void SetDummyPolys(zk_int32 attach, zk_int32 own) {
        (void)attach;
        (void)own;
    }
    virtual void SetScale(const Vector4& scale) { (void)scale; }
    virtual void SetOffset(const Vector4& offset) { (void)offset; }

    // The body-scale factor of a value (percent, as the body scale keeps it) and a bone entry's
    // low and high percentages: k * value * 0.01 + 1 with k = high - 100 for a value of 0 or
    // more, else 100 - low.
    static zk_float32 BodyScaleFactor(zk_float32 value, zk_uint8 low, zk_uint8 high);
    // A model's bone parameter entry for a bone when its table holds one that reaches byte 139;
    // else null.
    static const zk_uint8* BoneParam(const ModelCtrl* model, zk_int32 bone);
    // A model's dummy polygon as a world matrix (model space with the identity); false when the
    // model has none of that id.
    static bool FindDummyPolyMatrix(ModelCtrl* model, zk_int32 id, const Matrix44& world, Matrix44& out);

protected:
    const ChrAsmPoseOwner* m_owner = nullptr;
    const ChrBodyScale* m_bodyScale = nullptr;
    AppFlverModelCtrl* m_model = nullptr;
};

class ChrAsmModelPoseBone : public ChrAsmModelPose {
public:
    static constexpr zk_int32 kFaceBoneCount = 6;
    static const char16_t* const kFaceBones[kFaceBoneCount];

    bool BindToBones(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model) override;
    void Reset() override;
    void Update(zk_float32 frameTime) override;
    void SetScale(const Vector4& scale) override { m_scale = scale; }
    void SetOffset(const Vector4& offset) override { m_offset = offset; }

    const std::vector<zk_int32>& GetPartBones() const { return m_partBones; }
    const std::vector<zk_int32>& GetOwnerBones() const { return m_ownerBones; }

private:
    static constexpr zk_uint8 kFlagPartTable = 0x01;
    static constexpr zk_uint8 kFlagOwnerTable = 0x02;
    static constexpr zk_uint8 kFlagHeadAxesShift = 2;

    void FitFace();

    // The character's model the bones were matched against.
    ModelCtrl* m_ownerModel = nullptr;
    Vector4 m_scale = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_offset = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<zk_int32> m_partBones;
    std::vector<zk_int32> m_ownerBones;
    zk_uint8 m_flags = 0;
    bool m_faceFitting = false;
    zk_int32 m_faceBones[kFaceBoneCount] = {};
    Vector4 m_faceRest[kFaceBoneCount] = {};
    zk_uint8 m_headLow = 0;
    zk_uint8 m_headHigh = 200;
};

class ChrAsmModelPoseDummyPolygon : public ChrAsmModelPose {
public:
    bool BindToDummyPoly(const ChrAsmPoseOwner* owner, AppFlverModelCtrl* model, zk_int32 attach, zk_int32 own) override;
    void Reset() override;
    void Update(zk_float32 frameTime) override;
    void SetDummyPolys(zk_int32 attach, zk_int32 own) override {
        m_attach = attach;
        m_own = own;
    }
    zk_int32 GetAttach() const { return m_attach; }
    zk_int32 GetOwn() const { return m_own; }

private:
    zk_int32 m_attach = -1;
    zk_int32 m_own = -1;
};
