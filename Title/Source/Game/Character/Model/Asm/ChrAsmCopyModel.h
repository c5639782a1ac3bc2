// The model of an appearance copy: a second character that looks exactly like another without
// loading anything. It owns its parts and draw state, builds every part from the resource its
// source model already loaded, follows the source's equipment (shared with the source's
// controller) and detaches while the source loads or rebuilds, rebuilding afterwards only the parts
// whose resources changed. Hiding a copy hides its source; setting a copy's appearance sets the
// source's too.
//
// Main thread only. The source model must outlive the link: the copy's controller drops it
// (ForgetSource) before the source goes.
#pragma once

#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"

class ChrAsmCtrl;

class ChrAsmCopyModel : public ChrAsmModel {
public:
    // Model flag bits of a copy: drawn without a preview target, and part slot 1 follows the
    // source too.
    static constexpr zk_uint8 kFlagWithoutPreview = 0x02;
    static constexpr zk_uint8 kFlagFollowsSlot1 = 0x04;

    ChrAsmCopyModel() = default;
    ~ChrAsmCopyModel() override;

    // Stores the three, copies the source's state, makes the own status, takes the controller's
    // (shared) equipment and the face mode of its appearance type (1 for types 4 and 5). False
    // without a controller with equipment or without a source.
    bool InitializeCopy(CharacterCtrlBase* character, ChrAsmCtrl* controller, ChrAsmModel* source,
                        bool withoutPreview, bool ownFace, bool flag);
    // Detaches from the source first.
    void ReleaseDrawing() override;
    void Finalize() override;
    void Update(zk_float32 frameTime) override;
    // Only while attached.
    void UpdatePose(zk_float32 frameTime) override;
    void PrepareDraw(zk_float32 frameTime) override;
    void Draw(IDrawContext* context) override;
    void DrawPasses(IDrawContext* context) override;
    // The copy's own block with its own face; the source's always.
    bool SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]) override;
    void GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]) override;
    // False while the source is not complete or the copy waits for it.
    bool IsComplete() const override;
    void SetHidden(bool hidden) override;
    // The own face's with an own face (face mode 1, else null); the source's otherwise.
    ChrAsmModelFace* GetFaceGenData() override;
    const ChrAsmModelFace* GetFaceGenData() const override;

    // The source goes: every part built from its resources goes with it, and the copy follows
    // nothing from then on.
    void ForgetSource();
    // Part slot 1 (the head armour) is emptied and no longer follows the source.
    void StopFollowingHead();

    ChrAsmModel* GetSourceModel() const { return m_source; }
    bool HasOwnFace() const { return m_ownFace; }
    bool IsAttached() const { return m_attached; }
    bool IsWaiting() const { return m_waiting; }
    // The source resource id each part slot was last built from (-1: none).
    zk_int32 GetBuiltFrom(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kPartSlotCount ? m_builtFrom[partSlot] : -1;
    }
    // The loading slot of the source that shows an equipment slot (-1: none).
    static zk_int32 EquipSlotToResource(zk_int32 equipSlot);

private:
    // Removes every own part but an own face and gives the source's status its user back.
    void Detach();
    void Attach();
    // The part of the slot made again from the source's loaded resource.
    bool RebuildPart(zk_int32 partSlot, zk_int32 resourceIndex);
    void SynchroniseParts();
    void UpdateFace();
    void RemoveOwnPart(zk_int32 partSlot);

    ChrAsmCtrl* m_controller = nullptr;
    ChrAsmModel* m_source = nullptr;
    bool m_ownFace = false;
    bool m_attached = false;
    bool m_waiting = false;
    zk_int32 m_builtFrom[kPartSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
