/*
 * Builds a character's proxy, ragdoll control and optional cloth control from the character's own
 * allocator, then forwards the frame's calls to whichever of them exist. Each part may be null,
 * either before Initialise, after Finalise or because cloth was not built, so the forwarding
 * methods test the pointer first. An ownership flag records whether the proxy was made here or
 * handed in, and so whether this control destroys it.
 */
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

ChrPhysicsCtrl::ChrPhysicsCtrl(CharacterCtrl* character) : m_character(character) {}

ChrPhysicsCtrl::~ChrPhysicsCtrl() {
    Finalise();
}

void ChrPhysicsCtrl::Initialise(zk_int32 clothGroupIndex, bool clothWanted) {
    // Tearing down first lets Initialise be called again as a rebuild without leaking the earlier
    // parts.
    Finalise();
    if (m_character == nullptr) return;
    ZKKR::ZKAllocator* heap = m_character->GetAllocator();
    m_proxy = new (heap) ChrPhysicalProxy(m_character);
    m_ownsProxy = true;
    m_proxy->Initialise();
    m_ragdoll = new (heap) ChrRagdollCtrl(m_character);
    m_ragdoll->Initialise();
    const CharacterResourceEntry* resource = m_character->GetResourceEntry();
    // If this test fails m_cloth stays null, which turns SimulateCloth and FinishCloth into
    // no-ops.
    if (clothWanted && resource != nullptr && resource->clothData != nullptr &&
        resource->clothSetupData != nullptr) {
        m_cloth = new (heap) ChrClothCtrl(m_character);
        CharacterModelCtrl* model = m_character->GetModelCtrl();
        m_cloth->Initialise(
            model != nullptr ? const_cast<AppFlverModelCtrl*>(model->GetDrawModel()) : nullptr,
            resource->clothData, resource->clothSetupData, clothGroupIndex);
    }
}

void ChrPhysicsCtrl::PlaceProxy(ChrPhysicalProxy* proxy) {
    // A proxy that was itself placed here is just dropped; its maker still has to destroy it.
    if (m_ownsProxy && m_proxy != nullptr) {
        m_proxy->Finalise();
        ZKKR::DeleteObject(m_proxy, m_character->GetAllocator());
    }
    m_proxy = proxy;
    m_ownsProxy = false;
}

void ChrPhysicsCtrl::ClearContact() {
    if (m_proxy != nullptr) m_proxy->ClearContact();
}

void ChrPhysicsCtrl::PreUpdate(zk_float32 stepTime) {
    if (m_proxy != nullptr) m_proxy->SampleVelocity(stepTime);
}

void ChrPhysicsCtrl::PrePhysics(zk_float32 stepTime) {
    if (m_proxy != nullptr) m_proxy->PreStep(stepTime);
    if (m_ragdoll != nullptr) m_ragdoll->PreStep(stepTime);
}

void ChrPhysicsCtrl::PostPhysics(zk_float32 stepTime) {
    if (m_proxy != nullptr) m_proxy->PostStep(stepTime);
    if (m_ragdoll != nullptr) m_ragdoll->PostStep(stepTime);
}

void ChrPhysicsCtrl::SimulateCloth(zk_float32 stepTime) {
    if (m_cloth != nullptr) m_cloth->Simulate(stepTime);
}

void ChrPhysicsCtrl::FinishCloth(zk_float32 stepTime) {
    if (m_cloth == nullptr) return;
    // The skip is decided immediately before Finish, so it reflects how recently the character was
    // drawn as of this call.
    m_cloth->SetSkip(!IsDrawnInMainViewRecently(m_character, kClothDrawnFrames));
    m_cloth->Finish(stepTime);
}

void ChrPhysicsCtrl::Finalise() {
    // The parts came from this allocator and must go back to it. Without a character Initialise
    // builds nothing, so the null heap is not used for a deletion.
    ZKKR::ZKAllocator* heap = m_character != nullptr ? m_character->GetAllocator() : nullptr;
    if (m_cloth != nullptr) {
        m_cloth->Finalise();
        ZKKR::DeleteObject(m_cloth, heap);
        m_cloth = nullptr;
    }
    if (m_ragdoll != nullptr) {
        m_ragdoll->Finalise();
        ZKKR::DeleteObject(m_ragdoll, heap);
        m_ragdoll = nullptr;
    }
    if (m_ownsProxy && m_proxy != nullptr) {
        m_proxy->Finalise();
        ZKKR::DeleteObject(m_proxy, heap);
    }
    // Cleared outside the ownership test so that a placed proxy is forgotten too, though not
    // destroyed.
    m_proxy = nullptr;
    m_ownsProxy = false;
}

zk_int32 ChrPhysicsCtrl::GetPhysicsState() const {
    return m_ragdoll != nullptr ? m_ragdoll->GetState() : -1;
}

bool ChrPhysicsCtrl::GetRagdollRootForward(Vector4* out) const {
    // The control exists even when the character has no ragdoll, and GetRootMatrix then returns
    // identity, whose row 2 (0, 0, 1) would pass for a real direction.
    if (m_ragdoll == nullptr || m_ragdoll->GetRagdoll() == nullptr) return false;
    *out = m_ragdoll->GetRootMatrix().row[2];
    return true;
}

void ChrPhysicsCtrl::SetGravityFactor(zk_float32 factor) {
    gravityFactor = factor;
    ++gravityFactorWrites;
    if (m_proxy != nullptr) m_proxy->SetGravityFactor(factor);
}
