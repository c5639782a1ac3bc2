// The creation side of the manager: effect keys to placed, started instances, and the sorted
// cache of creatable effects.
#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectGroup.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace FFX {

namespace FXManagerCreateDetail {

// Forces w to 1 for the transform so that the matrix translation takes effect whatever the caller
// stored there, then puts the caller's w back into the result.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    const Vector4 point{p.x, p.y, p.z, 1.0f};
    Vector4 out;
    Vector4::Transform(&out, &point, &m);
    out.w = p.w;
    return out;
}

}  // namespace FXManagerCreateDetail

// Works in three stages: refusals that need no clean-up, then allocation and acquisition of the
// effect root, then placement, initialisation and linking. Any new refusal belongs before the
// allocation, because after it the instance count, the block and later the use count and the group
// entry have to be undone too.
FXEffectInstance* FXManager::CreateInstance(zk_int32 key, FXParamList* params, const PosQuat* placement,
                                            zk_uint32 ignored, FXEffectInstance* parent, bool listed,
                                            zk_int32 rootValue, zk_int32 groupOffset, bool positionRelative,
                                            bool rotationRelative, bool attached, const FXKeyValueList* keyList,
                                            const FXValueList* valueList) {
    using FXManagerCreateDetail::TransformPoint;
    if (m_adapter == nullptr) return nullptr;
    FXCreatableEffect* entry = FindCreatableEffect(key);
    if (entry == nullptr) {
        // A true result may also mean that a placeholder was cached for a key the adapter does not
        // have, which is why the definition gets its own null test below.
        if (!LoadCreatableEffect(key)) return nullptr;
        entry = FindCreatableEffect(key);
        if (entry == nullptr) return nullptr;
    }
    FXObjectType* definition = entry->GetDefinition(this);
    if (definition == nullptr) return nullptr;
    if (parent != nullptr && IsAlive(parent) == nullptr) return nullptr;
    if (parent == nullptr) attached = false;
    // Only root instances enter a group list: a listed child would take its root's entry with it
    // when deleted.
    if (parent != nullptr) listed = false;
    const PosQuat& p = placement != nullptr ? *placement : m_defaultPlacement;
    FXEffectGroup* group = GetGroup(definition->GetGroupIndex());
    // A group index outside the manager's groups comes from bad effect data: nothing to budget it in.
    if (group == nullptr) return nullptr;
    // Only a root creation asks the group for admission; for a child the short circuit skips the
    // call, so children are created whatever the group's budget says.
    if (parent == nullptr && !group->Admit(m_adapter->GetLoadValue(), listed)) return nullptr;
    const bool extensionA =
        definition->HasEntityActions() || (params != nullptr && params->hasEntityAction != 0);
    const bool extensionB = definition->HasSpawnActions() || (params != nullptr && params->hasSpawnAction != 0);
    if (parent != nullptr && (parent->root == nullptr || parent->root->chainEnabled == 0)) return nullptr;
    // The block size depends on which extensions the instance carries, so the same two flags must
    // go to Construct, and the same size must be given back to Free.
    const zk_size_t blockSize = GetInstanceBlockSize(extensionA, extensionB);
    void* block = GetInstanceAllocator()->Allocate(blockSize, 16);
    if (block == nullptr) return nullptr;
    ++m_instanceCount;
    FXEffectInstance* instance = new (block) FXEffectInstance();
    instance->Construct(extensionA, extensionB, attached ? 1 : 0);
    instance->status = FXEffectInstance::kAllOnes;
    FXObjectRoot* root = AcquireEffectRoot(parent, definition, rootValue, keyList, valueList);
    // At this point only the block and the instance count have been taken, so these steps undo
    // everything done since the allocation. The use count and the group entry come later for that
    // reason.
    if (root == nullptr) {
        instance->Destroy();
        instance->~FXEffectInstance();
        GetInstanceAllocator()->Free(block, blockSize, 16);
        --m_instanceCount;
        return nullptr;
    }
    // The use is counted under the definition's own key, and the index is looked up afresh instead
    // of being kept from the earlier search. A key without a cache entry gives -1 and is not
    // counted.
    const zk_int32 index = FindIndex(definition->GetKey());
    if (index >= 0) ++m_useCounts[static_cast<zk_size_t>(index)];
    if (parent == nullptr) {
        root->groupPosition = listed ? group->AddListed(instance) : FXEffectGroup::GetNotListedPosition();
    }

    // Local placement L and world matrix W.
    PosQuat l = p;
    Matrix34 w;
    Matrix44 parentWorld = Matrix44::Identity();
    Vector4 parentRotation = Quaternion::Identity();
    if (parent != nullptr) {
        Matrix44::FromMatrix34(&parentWorld, &parent->world);
        Matrix44::ToUnitQuaternion(&parentRotation, &parentWorld);
    }
    // When the three flags agree, the placement is already in the right space: all true means
    // parent space for an attached child, all false means world space for a detached instance.
    // Only mixed flags need a conversion.
    const bool allEqual = positionRelative == rotationRelative && rotationRelative == attached;
    if (!allEqual) {
        if (attached) {
            if (!positionRelative) {
                // An attached child keeps its placement in parent space, so a world position goes
                // through the parent's inverse. With an unrotated parent at x = 10, a world x of
                // 12 becomes a local x of 2, and the multiplication by the parent's world matrix
                // below brings it back to 12.
                Matrix44 inverse;
                Matrix44::InverseRigid(&inverse, &parentWorld);
                l.position = TransformPoint(p.position, inverse);
            }
            if (!rotationRelative) l.rotation = Quaternion::Multiply(p.rotation, Quaternion::Inverse(parentRotation));
        } else {
            // A detached instance has no parent matrix applied later, so relative parts are turned
            // into world space once, here. Without a parent the relative flags have no effect.
            if (positionRelative && parent != nullptr) l.position = TransformPoint(p.position, parentWorld);
            if (rotationRelative && parent != nullptr) l.rotation = Quaternion::Multiply(p.rotation, parentRotation);
        }
    }
    // An attached child without a placement takes the parent's world matrix as it is; the default
    // placement is not multiplied into it.
    if (attached && placement == nullptr) {
        w = parent->world;
    } else {
        Matrix34::FromPosQuat(&w, &l);
        if (attached) Matrix34::Multiply(&w, &w, &parent->world);
    }

    // An instance created outside an open update starts with its settled bit cleared and is also
    // recorded in m_newInstances at the end; one created during the update gets neither treatment.
    const zk_uint32 status = m_updateOpen ? FXEffectInstance::kAllOnes
                                          : FXEffectInstance::kAllOnes & ~(1u << FXEffectInstance::kSettledBit);
    const bool initialised = instance->Initialize(GetInstanceAllocator(), this, definition, l, w, params, ignored,
                                                  groupOffset, listed, parent, root, status);
    // Gives up the reference this function has held since AcquireEffectRoot, and must stay after
    // Initialize, which is handed the root. The instance may have died during initialisation, so
    // it is tested before anything is linked to it.
    ReleaseEffectRoot(root);
    if (IsAlive(instance) == nullptr) return nullptr;
    if (parent != nullptr) {
        parent->AppendChild(instance);
    } else {
        // A root creation always has a new effect root, not yet in the list.
        root->AppendRootInstance(instance);
        LinkEffectRoot(root);
    }
    // The failure is handled only after linking, so that DeleteInstance meets an instance that
    // sits in its parent or root list like any other.
    if (!initialised) {
        DeleteInstance(instance);
        return nullptr;
    }
    instance->Start(this);
    if (!m_updateOpen) m_newInstances.push_back(instance);
    return instance;
}

// Binary search over keys compared as unsigned, so negative keys sort last: 5, 9, -1 is a valid
// order. Searching that cache for 7 stops at 9, which does not match, and gives -1. Insertion must
// use the same unsigned order.
zk_int32 FXManager::FindIndex(zk_int32 key) const {
    const zk_uint32 k = static_cast<zk_uint32>(key);
    auto less = [](const FXCreatableEffect* e, zk_uint32 value) { return static_cast<zk_uint32>(e->GetKey()) < value; };
    auto at = std::lower_bound(m_creatables.begin(), m_creatables.end(), k, less);
    if (at == m_creatables.end() || static_cast<zk_uint32>((*at)->GetKey()) != k) return -1;
    return static_cast<zk_int32>(at - m_creatables.begin());
}

FXCreatableEffect* FXManager::FindCreatableEffect(zk_int32 key) const {
    const zk_int32 index = FindIndex(key);
    return index >= 0 ? m_creatables[static_cast<zk_size_t>(index)] : nullptr;
}

FXCreatableEffect* FXManager::GetCreatableEffect(zk_int32 index) const {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_creatables.size()) return nullptr;
    return m_creatables[static_cast<zk_size_t>(index)];
}

// Gives 0 both for a key that is not cached and for a cached effect without uses.
zk_int32 FXManager::GetUseCount(zk_int32 key) const {
    const zk_int32 index = FindIndex(key);
    return index >= 0 ? m_useCounts[static_cast<zk_size_t>(index)] : 0;
}

// Loading a key that is already cached is a reload: the old entry and its instances go first, and
// they stay gone even if the new load fails.
bool FXManager::LoadCreatableEffect(zk_int32 key) {
    if (m_adapter == nullptr || m_allocator == nullptr) return false;
    if (FindIndex(key) >= 0) UnloadCreatableEffect(key);
    FXCreatableEffect* entry = nullptr;
    bool fail = false;
    const bool found = m_adapter->LoadCreatableEffect(m_allocator, key, &entry, &fail);
    if (found && entry != nullptr && entry->GetKey() != key) {
        // An entry under another key would break the cache's order and uniqueness.
        m_adapter->ReleaseCreatableEffect(key);
        return false;
    }
    if (!found || entry == nullptr) {
        // With the fail flag set nothing is cached, so a later call asks the adapter again.
        // Without it the key is simply unknown, and a placeholder is cached under it so that
        // CreateInstance finds an entry and does not ask again each time.
        if (fail) return false;
        void* memory = m_allocator->AllocateAligned(sizeof(FXCreatableEffectInvalid), alignof(FXCreatableEffectInvalid));
        if (memory == nullptr) return false;
        entry = new (memory) FXCreatableEffectInvalid(key);
    }
    const zk_uint32 k = static_cast<zk_uint32>(key);
    auto greater = [](zk_uint32 value, const FXCreatableEffect* e) { return value < static_cast<zk_uint32>(e->GetKey()); };
    auto at = std::upper_bound(m_creatables.begin(), m_creatables.end(), k, greater);
    // The offset is taken before the insertion, which invalidates the iterator. m_creatables and
    // m_useCounts run in parallel, so both get their new element at the same index: adding 7 to
    // keys 5 and 9 puts the entry and its count of 0 at index 1.
    const auto offset = at - m_creatables.begin();
    m_creatables.insert(at, entry);
    m_useCounts.insert(m_useCounts.begin() + offset, 0);
    return true;
}

// Needs a valid index and does not look at the use count; callers deal with uses first. Both
// vectors lose the same index to stay parallel. Placeholders were built here from m_allocator and
// are destroyed here, while other entries go back to the adapter.
void FXManager::RemoveEntryAt(zk_int32 index) {
    FXCreatableEffect* entry = m_creatables[static_cast<zk_size_t>(index)];
    m_useCounts.erase(m_useCounts.begin() + index);
    m_creatables.erase(m_creatables.begin() + index);
    if (auto* invalid = dynamic_cast<FXCreatableEffectInvalid*>(entry)) {
        invalid->~FXCreatableEffectInvalid();
        m_allocator->Free(invalid);
    } else if (m_adapter != nullptr) {
        m_adapter->ReleaseCreatableEffect(entry->GetKey());
    }
}

void FXManager::UnloadCreatableEffect(zk_int32 key) {
    zk_int32 index = FindIndex(key);
    if (index < 0) return;
    if (m_useCounts[static_cast<zk_size_t>(index)] > 0) {
        DeleteAllOfKey(key);
        // Deleting the instances may have changed the cache, so the old index is not reused.
        index = FindIndex(key);
        if (index < 0) return;
    }
    RemoveEntryAt(index);
}

// The index advances only past entries that stay, because a removal moves the next entry into the
// same place. With use counts 0, 0, 3 it removes index 0 twice and then steps over the last entry.
void FXManager::ReleaseIdleCreatableEffects() {
    for (zk_int32 i = 0; i < static_cast<zk_int32>(m_creatables.size());) {
        if (m_useCounts[static_cast<zk_size_t>(i)] == 0) {
            RemoveEntryAt(i);
        } else {
            ++i;
        }
    }
}

}  // namespace FFX
