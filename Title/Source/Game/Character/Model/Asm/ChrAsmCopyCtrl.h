// The assembly controller of an appearance copy: a menu picture or a cut-scene double that wears
// what another character wears. It creates no equipment of its own but shares the source
// controller's (so equipment queries answer with the source's), owns a copy model that builds its
// parts from the source model's loaded resources, and, for a picture size, a preview target. A copy
// whose source has no owner, or whose source owner's appearance flag byte has bit 0 set, has its
// own character removed.
//
// Main thread only.
#pragma once

#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"

class ChrAsmCopyModel;

class ChrAsmCopyCtrl : public ChrAsmCtrl {
public:
    explicit ChrAsmCopyCtrl(ZKKR::ZKAllocator* allocator);
    // The preview target, then the copy model, then what the base owns (not the shared
    // components).
    ~ChrAsmCopyCtrl() override;

    // The creator's call: shares the source's components, makes the copy model (drawn by itself
    // when width or height is below 1, else into a preview target of that size), and marks the
    // character assembled. False without a source, or when the copy model cannot be made or
    // initialised; the creator destroys the controller then.
    bool InitializeCopy(CharacterCtrlBase* character, ChrAsmCtrl* source, bool ownFace, zk_int32 width,
                        zk_int32 height, bool flag);

    // The copy model releases its drawing and is finalised; the preview stops running.
    void ReleaseDrawing() override;
    // Only the preview target goes: the shared components stay with the source.
    void Finalize() override;
    void Update(zk_float32 frameTime) override;
    void UpdatePose(zk_float32 frameTime) override;
    void PrepareDraw(zk_float32 frameTime) override;
    void UpdateEffectSlots(zk_float32 value) override;
    // The picture of the copy model once it is complete.
    void DrawPreview(IDrawContext* context) override;

    ChrAsmCtrl* GetSource() const { return m_source; }
    CharacterCtrlBase* GetCharacter() const { return m_character; }
    bool HasModel() const { return m_hasModel; }
    ChrAsmCopyModel* GetCopyModel() const { return m_copyModel; }

protected:
    void OnShareSourceLeaving() override;

private:
    // Initialised as an assembly of its own (ChrAsmCtrl::Initialize) the controller behaves as one.
    bool IsPlainAssembly() const;
    void DestroyPreview();
    void DestroyCopyModel();
    // The character manager removes the copy's character.
    void RemoveCharacter();

    ChrAsmCtrl* m_source = nullptr;
    CharacterCtrlBase* m_character = nullptr;
    ChrAsmCopyModel* m_copyModel = nullptr;
    bool m_hasModel = false;
};
