// The generated face of an assembled character (part slot 0 of a model in face mode 1): a part
// that owns a face-generation controller, binds each of the up to ten face models it builds to the
// character's skeleton with a bone pose, and keeps the controller's face parameters and the
// model's appearance block in step. Edits that arrive while the model is busy wait in the model
// status's face update pending flag and are applied once it is idle, never dropped.
//
// Contract: main thread only; the controller's heavy work runs on the face generation thread and
// is only polled here. A frame costs one pass over the ten face models.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFgCtrl;
class ChrAsmModel;
class ChrAsmModelPoseBone;
struct AppFgFaceSetup;

class ChrAsmModelFace : public ChrAsmModelBase {
public:
    static constexpr zk_int32 kFaceModelCount = 10;
    static constexpr zk_int32 kCentroidCount = 5;

    struct SetupRecord {
        // The model whose slot 0 the face fills (its status, equipment data and block).
        ChrAsmModel* owner = nullptr;
        zk_int32 modelVariant = 0;
        ChrAsmAppearanceBlock block;
    };

    // The controller and its contents live on the allocator (the face generation heap).
    explicit ChrAsmModelFace(ZKKR::ZKAllocator* allocator);
    ~ChrAsmModelFace() override;

    // The feature index of the given value for the wanted sex (0 or 1): the value is looked up in
    // either column of the table, first matching row wins; -1 when it is in neither.
    static zk_int32 MapFeatureBySex(zk_int32 value, zk_int32 sex);
    // The controller's setup from a block: coefficients, switch, selections, tattoo, colours.
    static void MakeFaceSetup(const ChrAsmAppearanceBlock& block, zk_int32 modelVariant, AppFgFaceSetup& out);

    // Clears, then makes and initialises the controller on the allocator. False when it cannot
    // be made.
    bool Setup(const SetupRecord& record);
    // Lets go of the bone poses and the controller.
    void Clear();
    virtual AppFgCtrl* GetFaceCtrl() const { return m_faceCtrl; }
    // The face parameters into a block: false without a controller.
    virtual bool GetParams(ChrAsmAppearanceBlock& out) const;
    // A block into the face parameters: false without them. While the model is busy the refresh
    // waits in the status's face update pending flag.
    virtual bool SetParams(const ChrAsmAppearanceBlock& block);
    // Menus: refreshes now, or marks the face update pending while the model is busy.
    void RequestRefresh();
    void RefreshFaceParts();
    void RemoveFacePart(zk_int32 index);
    void ComputeCentroids();
    virtual Vector4 GetCentroid(zk_int32 index) const {
        return index >= 0 && index < kCentroidCount ? m_centroids[index] : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    virtual Vector4 GetAxisScale(zk_int32 index) const;
    bool IsBound() const { return (m_flags & kFlagBound) != 0; }
    bool AreCentroidsComputed() const { return (m_flags & kFlagCentroids) != 0; }
    ChrAsmModelPoseBone* GetBonePose(zk_int32 index) const {
        return index >= 0 && index < kFaceModelCount ? m_poses[index].get() : nullptr;
    }

    // ---- The part interface
    void Update() override;
    void UpdatePose(zk_float32 frameTime) override;
    void PrepareDraw(zk_float32 frameTime) override;
    void Draw(IDrawContext* context) override;
    void DrawPass(IDrawContext* context, zk_int32 pass) override;
    void DrawToList(GXDrawCommandList* list) override;
    void ReleaseDrawing() override;
    bool GetBounds(Vector4& minimum, Vector4& maximum) const override;
    void SetTint(const Vector4& tint) override;
    void SetGroupMask(zk_uint64 mask) override;
    void SetDrawParam(const Vector4& value) override;
    void SetHidden(bool hidden) override;
    bool IsHidden() const { return (m_flags & kFlagHidden) != 0; }
    // The controller's skin colour, else the default (0, 0, 0, 1).
    virtual Vector4 GetSkinColour() const;

protected:
    static constexpr zk_uint8 kFlagBound = 0x01;
    static constexpr zk_uint8 kFlagCentroids = 0x02;
    static constexpr zk_uint8 kFlagHidden = 0x04;

    bool IsOwnerBusy() const;
    void DestroyFaceCtrl();

    ZKKR::ZKAllocator* m_allocator;
    ChrAsmModel* m_owner = nullptr;
    AppFgCtrl* m_faceCtrl = nullptr;
    std::unique_ptr<ChrAsmModelPoseBone> m_poses[kFaceModelCount];
    zk_int32 m_modelVariant = 0;
    zk_uint8 m_flags = 0;
    Vector4 m_centroids[kCentroidCount] = {};
};
