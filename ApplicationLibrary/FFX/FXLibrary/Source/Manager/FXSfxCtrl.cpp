/*
 * Implements a handle as a node in an intrusive doubly linked list whose head is the handles field
 * of an instance's entity. A handle targets m_instance when that is set and m_followed otherwise,
 * and both linking and unlinking find the list through that choice, so the fields may change only
 * while the handle is unlinked. Setters go through GetEntity first, which empties a handle whose
 * instance has died, and then write to the entity or to the instance's root. A handle that only
 * follows a child gets null from GetEntity, so its setters do nothing.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"

namespace FFX {

namespace FXSfxCtrlDetail {

// A function-local static, so the reference GetWorldMatrix returns stays valid after the call.
const Matrix34& Identity34() {
    static const Matrix34 identity{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
    return identity;
}

}  // namespace FXSfxCtrlDetail

FXSfxCtrl::FXSfxCtrl(FXManager* manager, FXEffectInstance* instance) : m_manager(manager), m_instance(instance) {
    LinkCurrent();
}

// Copies the targets but not the list links: the neighbours of other are not the neighbours of
// this handle, which takes its own place at the head of the same list.
FXSfxCtrl::FXSfxCtrl(const FXSfxCtrl& other)
    : m_manager(other.m_manager), m_instance(other.m_instance), m_followed(other.m_followed) {
    LinkCurrent();
}

FXSfxCtrl& FXSfxCtrl::operator=(const FXSfxCtrl& other) {
    if (this == &other) return *this;
    // Must run before the fields change, because the old list is found through m_instance and
    // m_followed.
    UnlinkCurrent();
    m_manager = other.m_manager;
    m_instance = other.m_instance;
    m_followed = other.m_followed;
    LinkCurrent();
    return *this;
}

FXSfxCtrl::~FXSfxCtrl() { UnlinkCurrent(); }

void FXSfxCtrl::LinkCurrent() {
    m_previous = m_next = nullptr;
    FXEffectInstance* target = m_instance != nullptr ? m_instance : m_followed;
    if (target != nullptr) LinkTo(target->GetEntity());
}

// Needs the target fields intact, so it comes before Clear. In the opposite order the neighbours
// and the list head would keep pointing at a handle that no longer knows its list.
void FXSfxCtrl::UnlinkCurrent() {
    FXEffectInstance* target = m_instance != nullptr ? m_instance : m_followed;
    if (target != nullptr) UnlinkFrom(target->GetEntity());
}

FXInstanceEntity* FXSfxCtrl::GetEntity() {
    if (m_instance == nullptr) return nullptr;
    if (m_instance->IsDead()) {
        UnlinkCurrent();
        Clear();
        return nullptr;
    }
    return m_instance->GetEntity();
}

// The reference points into the instance while it lives, so a caller that needs the matrix past
// the instance's deletion has to copy it.
const Matrix34& FXSfxCtrl::GetWorldMatrix() {
    if (GetEntity() == nullptr) return FXSfxCtrlDetail::Identity34();
    return m_instance->world;
}

void FXSfxCtrl::SetPosQuat(const PosQuat& placement) {
    if (FXInstanceEntity* entity = GetEntity()) entity->SetPlacement(placement);
}

void FXSfxCtrl::SetPosition(const Vector4& position) {
    if (FXInstanceEntity* entity = GetEntity()) {
        // Starts from the current local placement so that the rotation is kept; SetRotation keeps
        // the position in the same way.
        PosQuat p = m_instance->local;
        p.position = position;
        entity->SetPlacement(p);
    }
}

void FXSfxCtrl::SetRotation(const Vector4& rotation) {
    if (FXInstanceEntity* entity = GetEntity()) {
        PosQuat p = m_instance->local;
        p.rotation = rotation;
        entity->SetPlacement(p);
    }
}

void FXSfxCtrl::SetMatrix(const Matrix34& m) {
    if (FXInstanceEntity* entity = GetEntity()) {
        Matrix44 m44;
        Matrix44::FromMatrix34(&m44, &m);
        PosQuat p;
        p.FromMatrix(&p, &m44);
        entity->SetPlacement(p);
    }
}

void FXSfxCtrl::SetScale(zk_float32 s) { SetScaleVector(Vector4{s, s, s, 1.0f}); }

void FXSfxCtrl::SetScaleVector(const Vector4& scale) {
    // GetEntity has to be evaluated first: it can null m_instance, which the second test
    // dereferences.
    if (GetEntity() != nullptr && m_instance->root != nullptr) m_instance->root->scale = scale;
}

void FXSfxCtrl::SetIdentifierPair(zk_int32 value) {
    if (GetEntity() != nullptr && m_instance->root != nullptr) {
        m_instance->root->identifiers[0] = value;
        m_instance->root->identifiers[1] = value;
    }
}

void FXSfxCtrl::SetAppearanceValue(zk_int32 value) {
    if (GetEntity() != nullptr && m_instance->root != nullptr) m_instance->root->appearanceValue = value;
}

void FXSfxCtrl::SetColourMultiplier(zk_uint32 argb) {
    if (GetEntity() != nullptr && m_instance->root != nullptr) m_instance->root->colourMultiplier = argb;
}

void FXSfxCtrl::SetWindSlot(zk_int32 slot) {
    if (GetEntity() != nullptr && m_instance->root != nullptr) m_instance->root->windSlot = slot;
}

void FXSfxCtrl::SetStatusFlag(bool set, zk_uint32 bit) {
    if (m_manager == nullptr || GetEntity() == nullptr) return;
    if (set) {
        m_manager->SetStatusFlag(m_instance, bit);
    } else {
        m_manager->ClearStatusFlag(m_instance, bit);
    }
}

// True means that the adapter was called; what the adapter did with a and b is not reported.
bool FXSfxCtrl::Notify(zk_int32 a, zk_int32 b) {
    if (m_manager == nullptr) return false;
    FXInstanceEntity* entity = GetEntity();
    if (entity == nullptr || m_manager->GetAdapter() == nullptr) return false;
    m_manager->GetAdapter()->NotifyEntity(entity, a, b);
    return true;
}

void FXSfxCtrl::DeleteAll() {
    if (m_manager == nullptr) return;
    // Kept in a local because GetEntity and a release during deletion can both clear m_manager.
    FXManager* manager = m_manager;
    FXEffectInstance* at = GetEntity() != nullptr ? m_instance : m_followed;
    while (at != nullptr && manager->IsAlive(at) != nullptr) {
        // Read before the deletions, after which the sibling link of at can no longer be relied
        // on.
        FXEffectInstance* next = at->nextSibling;
        manager->DeleteDescendants(at);
        manager->DeleteInstance(at);
        at = next;
    }
    // A handle already released by the deletion has no target left and this does nothing; one that
    // moved on to a successor is taken out of that successor's list here.
    UnlinkCurrent();
    Clear();
}

void FXSfxCtrl::DeleteRoot() {
    if (m_manager == nullptr || GetEntity() == nullptr) return;
    FXManager* manager = m_manager;
    // Taken while the instance is still alive, since m_instance may be null once DeleteInstance
    // returns.
    FXEffectInstance* child = m_instance->firstChild;
    manager->DeleteInstance(m_instance);
    UnlinkCurrent();
    Clear();
    // m_instance stays null from here on, so GetEntity answers null although IsEmpty is false;
    // only DeleteAll still acts on the followed child.
    if (manager->IsAlive(child) != nullptr) {
        m_manager = manager;
        m_followed = child;
        LinkTo(child->GetEntity());
    }
}

void FXSfxCtrl::Clear() {
    m_manager = nullptr;
    m_instance = nullptr;
    m_followed = nullptr;
    m_previous = nullptr;
    m_next = nullptr;
}

// A handle naming an instance becomes empty, while one following a child moves on to the next
// instance in the tree and keeps its manager.
void FXSfxCtrl::ReleaseFromInstance() {
    if (m_instance != nullptr) {
        UnlinkFrom(m_instance->GetEntity());
        Clear();
        return;
    }
    if (m_followed == nullptr) return;
    UnlinkFrom(m_followed->GetEntity());
    // The dying instance's links were valid when it was unlinked a moment ago; a dead
    // successor's links are not, so the walk stops there.
    FXEffectInstance* next = m_followed->NextInTree();
    if (next == nullptr || next->IsDead()) {
        Clear();
        return;
    }
    m_followed = next;
    LinkTo(next->GetEntity());
}

// Pushes the handle at the front in constant time. It overwrites both links, so the handle must
// not be in another list.
void FXSfxCtrl::LinkTo(FXInstanceEntity* entity) {
    m_previous = nullptr;
    m_next = entity->handles;
    if (entity->handles != nullptr) entity->handles->m_previous = this;
    entity->handles = this;
}

void FXSfxCtrl::UnlinkFrom(FXInstanceEntity* entity) {
    // Only the first handle is known to the entity; for the others the two neighbours are joined.
    // An unlinked handle has null links and is not the head, so nothing changes for it.
    if (entity->handles == this) entity->handles = m_next;
    if (m_previous != nullptr) m_previous->m_next = m_next;
    if (m_next != nullptr) m_next->m_previous = m_previous;
    m_previous = m_next = nullptr;
}

}  // namespace FFX
