/*
 * Lets a copied character show its source's generated face through a controller of its own.
 * InitializeCopy ties a new copy controller to the source face's controller, Update steps that
 * copy, and queries and edits of the look pass straight to the source face. Two controllers are
 * therefore in play: the own one in m_faceCtrl, which Update drives, and the source's, which
 * GetFaceCtrl returns.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModelFace.h"

#include "Title/Source/Game/FaceGen/AppFgCopyCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

ChrAsmCopyModelFace::~ChrAsmCopyModelFace() { Clear(); }

bool ChrAsmCopyModelFace::InitializeCopy(ChrAsmModel* owner, ChrAsmModelFace* source) {
    Clear();
    m_owner = owner;
    m_source = source;
    AppFgCtrl* sourceCtrl = source != nullptr ? source->GetFaceCtrl() : nullptr;
    // A failure from here on leaves m_owner and m_source stored, so the look still reads through
    // to the source although no copy controller was made.
    if (sourceCtrl == nullptr) return false;
    AppFgCopyCtrl* copy = NewGameObject<AppFgCopyCtrl>(m_allocator, "AppFgCopyCtrl", m_allocator);
    if (copy == nullptr) return false;
    m_faceCtrl = copy;
    copy->SetSource(sourceCtrl);
    return true;
}

// The downcast holds because InitializeCopy stores an AppFgCopyCtrl in m_faceCtrl; a null pointer
// stays null.
AppFgCopyCtrl* ChrAsmCopyModelFace::GetCopyCtrl() const { return static_cast<AppFgCopyCtrl*>(m_faceCtrl); }

AppFlverModelCtrl* ChrAsmCopyModelFace::GetModelCtrl() const {
    return m_source != nullptr ? m_source->GetModelCtrl() : nullptr;
}

AppFgCtrl* ChrAsmCopyModelFace::GetFaceCtrl() const { return m_source != nullptr ? m_source->GetFaceCtrl() : nullptr; }

bool ChrAsmCopyModelFace::GetParams(ChrAsmAppearanceBlock& out) const {
    return m_source != nullptr && m_source->GetParams(out);
}

bool ChrAsmCopyModelFace::SetParams(const ChrAsmAppearanceBlock& block) {
    return m_source != nullptr && m_source->SetParams(block);
}

Vector4 ChrAsmCopyModelFace::GetCentroid(zk_int32 index) const {
    return m_source != nullptr ? m_source->GetCentroid(index) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// Without a source the scale is one, not zero, so multiplying by it changes nothing.
Vector4 ChrAsmCopyModelFace::GetAxisScale(zk_int32 index) const {
    return m_source != nullptr ? m_source->GetAxisScale(index) : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
}

Vector4 ChrAsmCopyModelFace::GetSkinColour() const {
    return m_source != nullptr ? m_source->GetSkinColour() : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void ChrAsmCopyModelFace::Update() {
    AppFgCopyCtrl* copy = GetCopyCtrl();
    if (copy == nullptr) return;
    const AppFgCtrl* source = copy->GetSource();
    if (copy->IsBuilt() && (source == nullptr || !source->IsComplete())) {
        // The copy controller lets go of its parts in this step: the bone poses bound to their
        // models go first.
        for (zk_int32 i = 0; i < kFaceModelCount; ++i) RemoveFacePart(i);
    }
    copy->Update(0.0f);
    // Tested after the step, because the step is what can let the parts go.
    if (!copy->IsPartsReady()) m_flags = static_cast<zk_uint8>(m_flags & ~kFlagBound);
}
