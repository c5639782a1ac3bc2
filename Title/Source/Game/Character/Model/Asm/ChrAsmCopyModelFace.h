// The face of an appearance copy that follows its source's generated face: its controller shows
// the source controller's finished parts with model controls of its own, bound to the copy's
// skeleton; the face's parameters, look, centroids and scales are the source face's.
//
// Contract: main thread only. The source face must outlive the copy face (the copy model drops
// its face whenever the source rebuilds or goes).
#pragma once

#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"

class AppFgCopyCtrl;

class ChrAsmCopyModelFace : public ChrAsmModelFace {
public:
    explicit ChrAsmCopyModelFace(ZKKR::ZKAllocator* allocator) : ChrAsmModelFace(allocator) {}
    ~ChrAsmCopyModelFace() override;

    // Stores both and makes the copy controller on the allocator, bound to the source face's
    // controller. False without a source controller or when the controller cannot be made.
    bool InitializeCopy(ChrAsmModel* owner, ChrAsmModelFace* source);
    ChrAsmModelFace* GetSourceFace() const { return m_source; }
    AppFgCopyCtrl* GetCopyCtrl() const;

    AppFlverModelCtrl* GetModelCtrl() const override;
    AppFgCtrl* GetFaceCtrl() const override;
    bool GetParams(ChrAsmAppearanceBlock& out) const override;
    bool SetParams(const ChrAsmAppearanceBlock& block) override;
    Vector4 GetCentroid(zk_int32 index) const override;
    Vector4 GetAxisScale(zk_int32 index) const override;
    Vector4 GetSkinColour() const override;
    // Only the copy controller's step: the copy generates nothing and has no edits of its own.
    void Update() override;

private:
    ChrAsmModelFace* m_source = nullptr;
};
