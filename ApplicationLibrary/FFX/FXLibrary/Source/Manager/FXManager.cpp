#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectGroup.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

ZKRF::ZKRuntimeClass* FXManager::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXManager>(); }
ZKRF::ZKRuntimeClass* FXManager::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

namespace FXManagerDetail {

constexpr std::uintptr_t kEmptyStack = 1;

Matrix44 ToMatrix44(const Matrix34& m) {
    Matrix44 out;
    Matrix44::FromMatrix34(&out, &m);
    return out;
}

}  // namespace FXManagerDetail

FXManager::FXManager() {
    m_defaultPlacement.position = {0.0f, 0.0f, 0.0f, 1.0f};
    m_defaultPlacement.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
}

FXManager::~FXManager() {
    for (FXEffectGroup* group : m_groups) {
        group->~FXEffectGroup();
        m_allocator->Free(group);
    }
    m_groups.clear();
}

bool FXManager::Initialize(FXAdapter* adapter, ZKKR::ZKAllocator* allocator, zk_uint32 ignoredA, zk_uint32 ignoredB,
                           zk_int32 groupCount, zk_uint32 releaseDelay) {
    (void)ignoredA;
    (void)ignoredB;
    if (!IsSystemStarted()) {
        ::ZKKR::Panic("..\\..\\source\\manager\\FXManager", 183,
                      "FXManagerを作る前にFXSystemStartup()を呼んでください。FFX::FXSystemStartup(), "
                      "FFX::FXSystemShutdown()によってFFXの環境のライフサイクルを管理します。FXSystemStartup()"
                      "のタイミングで小規模オブジェクトアロケータを初期化します");
    }
    m_adapter = adapter;
    m_allocator = allocator;
    m_firstRoot = m_lastRoot = nullptr;
    m_releaseHead = m_releaseTail = nullptr;
    m_releaseDelay = releaseDelay;
    m_passesSinceRelease = releaseDelay;
    m_newInstances.clear();
    m_newInstances.reserve(kNewInstanceReserve);
    m_deleteRequests.store(FXManagerDetail::kEmptyStack, std::memory_order_release);
    for (FXEffectGroup* group : m_groups) {
        group->~FXEffectGroup();
        m_allocator->Free(group);
    }
    m_groups.clear();
    for (zk_int32 i = 0; i <= groupCount; ++i) {
        void* memory = allocator->AllocateAligned(sizeof(FXEffectGroup), alignof(FXEffectGroup));
        if (memory == nullptr) break;
        FXEffectGroup* group = new (memory) FXEffectGroup();
        group->Initialize(this, allocator);
        m_groups.push_back(group);
    }
    std::memset(m_variables, 0, sizeof(m_variables));
    m_constants.clear();
    return true;
}

bool FXManager::Finalize() {
    DeleteAll();
    ReleaseIdleCreatableEffects();
    while (m_releaseHead != nullptr) {
        FXEffectInstance* instance = m_releaseHead;
        m_releaseHead = instance->releaseNext;
        FreeInstance(instance);
    }
    m_releaseTail = nullptr;
    for (FXEffectGroup* group : m_groups) {
        group->~FXEffectGroup();
        m_allocator->Free(group);
    }
    m_groups.clear();
    m_adapter = nullptr;
    m_allocator = nullptr;
    m_handlers.clear();
    m_releaseDelay = 0;
    m_passesSinceRelease = 0;
    m_newInstances.clear();
    m_deleteRequests.store(FXManagerDetail::kEmptyStack, std::memory_order_release);
    std::memset(m_variables, 0, sizeof(m_variables));
    m_constants.clear();
    return true;
}

void FXManager::Update(zk_uint32 frameValue) {
    m_updateOpen = true;
    if (m_passesSinceRelease < m_releaseDelay) ++m_passesSinceRelease;
    if (m_adapter != nullptr) m_adapter->UpdateEffects(frameValue, m_firstRoot, this);
    const zk_float32 load = m_adapter != nullptr ? m_adapter->GetLoadValue() : 0.0f;
    for (FXEffectGroup* group : m_groups) group->Step(load);
    for (FXEffectInstance* instance : m_newInstances) {
        if (IsAlive(instance) != nullptr) instance->MarkSettled();
    }
    m_newInstances.clear();
    m_newInstances.reserve(kNewInstanceReserve);
    std::uintptr_t head = m_deleteRequests.exchange(FXManagerDetail::kEmptyStack, std::memory_order_acq_rel);
    while (head != FXManagerDetail::kEmptyStack && head != 0) {
        FXEffectInstance* instance = reinterpret_cast<FXEffectInstance*>(head);
        DeleteInstance(instance);
        // The release queue still holds the memory.
        head = instance->GetDeleteLink();
    }
    ProcessReleaseQueue();
}

void FXManager::QueueRelease(FXEffectInstance* instance) {
    instance->releaseCountdown = m_passesSinceRelease;
    instance->extensionA = instance->ComputeExtensionFlagA() ? 1 : 0;
    instance->extensionB = instance->ComputeExtensionFlagB() ? 1 : 0;
    instance->SetStatusBit(false, FXEffectInstance::kAliveBit);
    instance->releaseNext = nullptr;
    if (m_releaseTail == nullptr) {
        m_releaseHead = instance;
    } else {
        m_releaseTail->releaseNext = instance;
    }
    m_releaseTail = instance;
    m_passesSinceRelease = 0;
}

void FXManager::ProcessReleaseQueue() {
    if (m_releaseHead != nullptr && m_releaseHead->releaseCountdown > 0) --m_releaseHead->releaseCountdown;
    while (m_releaseHead != nullptr && m_releaseHead->releaseCountdown == 0) {
        FXEffectInstance* instance = m_releaseHead;
        m_releaseHead = instance->releaseNext;
        if (m_releaseHead == nullptr) m_releaseTail = nullptr;
        FreeInstance(instance);
    }
}

void FXManager::FreeInstance(FXEffectInstance* instance) {
    const bool extensionA = instance->extensionA != 0;
    const bool extensionB = instance->extensionB != 0;
    instance->ReleaseResources(this);
    instance->Destroy();
    instance->~FXEffectInstance();
    GetInstanceAllocator()->Free(instance, GetInstanceBlockSize(extensionA, extensionB), 16);
    --m_instanceCount;
}

void FXManager::DeleteInstance(FXEffectInstance* instance) {
    if (IsAlive(instance) == nullptr) return;
    const zk_int32 index = FindIndex(instance->definition->GetKey());
    if (instance->IsListed()) {
        DeleteDescendants(instance);
        if (FXEffectGroup* group = GetGroup(instance->definition->GetGroupIndex())) {
            if (instance->root != nullptr) {
                group->Remove(instance->root->groupPosition);
                instance->root->groupPosition = FXEffectGroup::GetNotListedPosition();
            }
        }
    }
    if (index >= 0 && m_useCounts[static_cast<zk_size_t>(index)] > 0) --m_useCounts[static_cast<zk_size_t>(index)];
    FXEffectInstance* parent = instance->parent;
    FXObjectRoot* root = instance->root;
    if (parent != nullptr) {
        parent->RemoveChild(instance);
    } else if (root != nullptr) {
        root->RemoveRootInstance(instance);
    }
    // Re-home the children in order; the instance keeps its first-child link so that a handle
    // following it can move on.
    FXEffectInstance* child = instance->firstChild;
    while (child != nullptr) {
        FXEffectInstance* next = child->nextSibling;
        if (parent == nullptr) {
            if (root != nullptr) root->AppendRootInstance(child);
        } else {
            child->SetParent(parent);
            parent->AppendChild(child);
        }
        child = next;
    }
    if (root != nullptr && root->firstInstance == nullptr) UnlinkEffectRoot(root);
    // The former children now end their new list, in order.
    for (FXEffectInstance* c = instance->firstChild; c != nullptr; c = c->nextSibling) {
        c->GetEntity()->SetAttachmentMode(0, &instance->world);
    }
    instance->GetEntity()->Release();
    QueueRelease(instance);
}

void FXManager::DeleteDescendants(FXEffectInstance* instance) {
    if (IsAlive(instance) == nullptr) return;
    while (instance->firstChild != nullptr && IsAlive(instance->firstChild) != nullptr) {
        FXEffectInstance* child = instance->firstChild;
        DeleteDescendants(child);
        DeleteInstance(child);
    }
}

bool FXManager::RequestDelete(FXEffectInstance* instance) {
    if (instance == nullptr || !instance->ClaimDeleteRequest()) return false;
    std::uintptr_t head = m_deleteRequests.load(std::memory_order_acquire);
    do {
        instance->SetDeleteLink(head);
    } while (!m_deleteRequests.compare_exchange_weak(head, reinterpret_cast<std::uintptr_t>(instance),
                                                     std::memory_order_acq_rel, std::memory_order_acquire));
    return true;
}

void FXManager::RequestDeleteDescendants(FXEffectInstance* instance) {
    if (instance == nullptr) return;
    for (FXEffectInstance* child = instance->firstChild; child != nullptr; child = child->nextSibling) {
        RequestDeleteDescendants(child);
        RequestDelete(child);
    }
}

void FXManager::DeleteAll() {
    while (m_firstRoot != nullptr) {
        FXObjectRoot* root = m_firstRoot;
        if (root->firstInstance == nullptr) {
            UnlinkEffectRoot(root);
            continue;
        }
        DeleteInstance(root->firstInstance);
    }
}

void FXManager::DeleteAllOfKey(zk_int32 key) {
    // Each pass deletes the first tree of the key met in the manager's pre-order.
    for (;;) {
        FXEffectInstance* found = nullptr;
        FXEffectInstance* at = nullptr;
        for (FXObjectRoot* root = m_firstRoot; root != nullptr && at == nullptr; root = root->next) {
            at = root->firstInstance;
        }
        for (; at != nullptr; at = at->NextInManager()) {
            if (at->definition->GetKey() == key) {
                found = at;
                break;
            }
        }
        if (found == nullptr) return;
        DeleteDescendants(found);
        DeleteInstance(found);
    }
}

void FXManager::AddActionHandler(FXActionHandler* handler, zk_int32 index) {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_handlers.size()) {
        m_handlers.push_back(handler);
    } else {
        m_handlers.insert(m_handlers.begin() + index, handler);
    }
}

void FXManager::DispatchAction(FXEffectInstance* instance, zk_uint32 actionId, FXParamList* params) {
    for (FXActionHandler* handler : m_handlers) {
        if (handler->HandleAction(&actionId, instance, params)) return;
    }
}

zk_int32 FXManager::SetStatusFlag(FXEffectInstance* instance, zk_uint32 bit) {
    if (IsAlive(instance) == nullptr) return 0;
    FXEffectGroup* group = GetGroup(instance->GetGroupIndex());
    return group != nullptr ? group->SetStatusBit(instance, bit) : 0;
}

zk_int32 FXManager::ClearStatusFlag(FXEffectInstance* instance, zk_uint32 bit) {
    if (IsAlive(instance) == nullptr) return 0;
    FXEffectGroup* group = GetGroup(instance->GetGroupIndex());
    return group != nullptr ? group->ClearStatusBit(instance, bit) : 0;
}

zk_uint32 FXManager::GetVariable(zk_uint32 index) const { return index < kVariableCount ? m_variables[index] : 0; }

void FXManager::SetVariable(zk_uint32 index, zk_uint32 value) {
    if (index < kVariableCount) m_variables[index] = value;
}

bool FXManager::GetConstant(zk_uint32 index, zk_float32* out) const {
    if (index < m_constants.size() && m_constants[index] != kUnsetConstant) {
        *out = m_constants[index];
        return true;
    }
    *out = 0.0f;
    return false;
}

void FXManager::SetConstants(const zk_float32* values, zk_uint32 count) { m_constants.assign(values, values + count); }

void FXManager::ApplyWorldTransform(const Matrix34& m) {
    for (FXObjectRoot* root = m_firstRoot; root != nullptr; root = root->next) {
        for (FXEffectInstance* instance = root->firstInstance; instance != nullptr; instance = instance->nextSibling) {
            ApplyWorldTransformTo(instance, nullptr, instance, m);
        }
    }
}

void FXManager::ApplyWorldTransformTo(FXEffectInstance* instance, FXEffectInstance* parent, FXEffectInstance* top,
                                      const Matrix34& m) {
    FXInstanceEntity* entity = instance->GetEntity();
    const zk_int32 mode = entity->GetAttachmentMode();
    const FXEffectInstance* reference = nullptr;
    if (mode == 1) reference = parent;
    if (mode == 2 && instance != top) reference = top;
    if (reference == nullptr) {
        Matrix44 local;
        Matrix44::FromPosQuat(&local, &instance->local);
        const Matrix44 m44 = FXManagerDetail::ToMatrix44(m);
        const Matrix44 shifted = local.Multiply(&m44);
        instance->local.FromMatrix(&instance->local, &shifted);
    }
    Matrix34::Multiply(&instance->world, &instance->world, &m);
    if (m_adapter != nullptr) m_adapter->OnWorldTransform(entity, m);
    for (FXEffectInstance* child = instance->firstChild; child != nullptr; child = child->nextSibling) {
        ApplyWorldTransformTo(child, instance, top, m);
    }
}

FXEffectInstance* FXManager::IsAlive(FXEffectInstance* instance) const {
    return (instance != nullptr && !instance->IsDead()) ? instance : nullptr;
}

FXEffectGroup* FXManager::GetGroup(zk_int32 index) const {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_groups.size()) return nullptr;
    return m_groups[static_cast<zk_size_t>(index)];
}

const Matrix44* FXManager::GetAdapterParentMatrix() const {
    return m_adapter != nullptr ? m_adapter->GetParentMatrix() : nullptr;
}

// ---- Effect roots

FXObjectRoot* FXManager::AcquireEffectRoot(FXEffectInstance* parent, FXObjectType* definition, zk_int32 rootValue,
                                           const FXKeyValueList* keyList, const FXValueList* valueList) {
    if (parent != nullptr) {
        AddRootReference(parent->root);
        return parent->root;
    }
    FXObjectRoot* root = m_adapter->CreateEffectRoot(this);
    if (root == nullptr) return nullptr;
    root->manager = this;
    root->definitionKey = definition->GetKey();
    root->rootValue = rootValue != 0 ? rootValue : m_adapter->GetDefaultRootValue();
    root->rootParams = definition->rootParams;
    if (keyList != nullptr && keyList->pairs != nullptr && keyList->count > 0) {
        const zk_size_t bytes = sizeof(FXKeyValuePair) * static_cast<zk_size_t>(keyList->count);
        void* memory = m_allocator->AllocateAligned(bytes, alignof(FXKeyValuePair));
        if (memory != nullptr) {
            root->keyValues = static_cast<FXKeyValuePair*>(memory);
            root->keyValueCount = keyList->count;
            std::memcpy(root->keyValues, keyList->pairs, bytes);
            if (valueList != nullptr && valueList->values != nullptr && valueList->count == keyList->count) {
                for (zk_int32 i = 0; i < keyList->count; ++i) {
                    SetRootValue(root, keyList->pairs[i].key, valueList->values[i]);
                }
            }
        }
    }
    AddRootReference(root);
    return root;
}

void FXManager::AddRootReference(FXObjectRoot* root) {
    if (root != nullptr) ++root->useCount;
}

void FXManager::ReleaseEffectRoot(FXObjectRoot* root) {
    if (root == nullptr) return;
    if (--root->useCount > 0) return;
    if (root->keyValues != nullptr) m_allocator->Free(root->keyValues);
    root->keyValues = nullptr;
    root->keyValueCount = 0;
    m_adapter->ReleaseEffectRoot(root);
}

void FXManager::LinkEffectRoot(FXObjectRoot* root) {
    root->previous = nullptr;
    root->next = m_firstRoot;
    if (m_firstRoot != nullptr) m_firstRoot->previous = root;
    m_firstRoot = root;
    if (m_lastRoot == nullptr) m_lastRoot = root;
}

void FXManager::UnlinkEffectRoot(FXObjectRoot* root) {
    const bool linked = root->previous != nullptr || m_firstRoot == root;
    if (!linked) return;
    if (root->previous != nullptr) {
        root->previous->next = root->next;
    } else {
        m_firstRoot = root->next;
    }
    if (root->next != nullptr) {
        root->next->previous = root->previous;
    } else {
        m_lastRoot = root->previous;
    }
    root->next = nullptr;
    root->previous = nullptr;
}

bool FXManager::SetRootValue(FXObjectRoot* root, zk_int32 key, zk_int32 value) {
    if (root == nullptr || root->keyValues == nullptr) return false;
    for (zk_int32 i = 0; i < root->keyValueCount; ++i) {
        if (root->keyValues[i].key == key) {
            root->keyValues[i].value = value;
            return true;
        }
    }
    return false;
}

}  // namespace FFX
