// How a part model of an assembled character follows the character: ChrAsmModelPoseBone makes it
// wear the character's skeleton (bones matched by name once at binding, then copied every frame
// and body-scaled where the bone parameter table says so); ChrAsmModelPoseDummyPolygon hangs it
// from one of the character's attachment points.
//
// Contract: main thread only. Missing bones and dummy polygons are skipped or fall back; nothing
// fails.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrBodyScale;

// A bone transform: position, rotation (quaternion) and scale.
struct ChrAsmBoneTransform {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 scale = {1.0f, 1.0f, 1.0f, 1.0f};
};

// What a pose reads and writes of a model: its world matrix, bone names with their local and
// derived transforms, its bone parameter table (one entry of entrySize bytes per bone; null:
// none) and its dummy polygons.
struct ChrAsmPoseModel {
    static constexpr zk_uint32 kBoneParamLowAt = 137;
    static constexpr zk_uint32 kBoneParamHighAt = 138;
    static constexpr zk_uint32 kBoneParamAxesAt = 139;

    Matrix44 world = Matrix44::Identity();
    std::vector<std::string> boneNames;
    std::vector<ChrAsmBoneTransform> local;
    std::vector<ChrAsmBoneTransform> derived;
    const zk_uint8* boneParams = nullptr;
    zk_uint32 boneParamEntrySize = 0;
    struct DummyPoly {
        zk_int32 id;
        Matrix44 matrix;
    };
    std::vector<DummyPoly> dummyPolys;

    // -1 when there is no such bone.
    zk_int32 FindBone(const char* name) const;
    // The entry of a bone when the table holds one that reaches byte 139; else null.
    const zk_uint8* BoneParam(zk_int32 bone) const;
    const Matrix44* FindDummyPoly(zk_int32 id) const;
};

class ChrAsmModelPose {
public:
    ChrAsmModelPose() = default;
    ChrAsmModelPose(const ChrAsmModelPose&) = delete;
    ChrAsmModelPose& operator=(const ChrAsmModelPose&) = delete;
    virtual ~ChrAsmModelPose() = default;
    virtual bool BindToBones(ChrAsmPoseModel* owner, const ChrBodyScale* bodyScale, ChrAsmPoseModel* model) {
        (void)owner;
        (void)bodyScale;
        (void)model;
        return false;
    }
    virtual bool BindToDummyPoly(ChrAsmPoseModel* owner, ChrAsmPoseModel* ownerBody, ChrAsmPoseModel* model,
                                 zk_int32 attach, zk_int32 own) {
        (void)owner;
        (void)ownerBody;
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

protected:
    ChrAsmPoseModel* m_owner = nullptr;
    const ChrBodyScale* m_bodyScale = nullptr;
    ChrAsmPoseModel* m_model = nullptr;
};

class ChrAsmModelPoseBone : public ChrAsmModelPose {
public:
    static constexpr zk_int32 kFaceBoneCount = 6;
    static const char* const kFaceBones[kFaceBoneCount];

    bool BindToBones(ChrAsmPoseModel* owner, const ChrBodyScale* bodyScale, ChrAsmPoseModel* model) override;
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
    // ownerBody: the character's body armour part (null: none), searched before the character.
    bool BindToDummyPoly(ChrAsmPoseModel* owner, ChrAsmPoseModel* ownerBody, ChrAsmPoseModel* model,
                         zk_int32 attach, zk_int32 own) override;
    void Reset() override;
    void Update(zk_float32 frameTime) override;
    void SetDummyPolys(zk_int32 attach, zk_int32 own) override {
        m_attach = attach;
        m_own = own;
    }
    zk_int32 GetAttach() const { return m_attach; }
    zk_int32 GetOwn() const { return m_own; }

private:
    ChrAsmPoseModel* m_ownerBody = nullptr;
    zk_int32 m_attach = -1;
    zk_int32 m_own = -1;
};
