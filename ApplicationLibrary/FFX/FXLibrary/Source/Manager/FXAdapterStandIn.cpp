/*
 * Serves definitions from a map, creates and frees effect roots, and steps the instances of a
 * frame in two passes: gather, then run. Most other calls only bump a counter or do nothing, and
 * the counters can be read back through getters or public fields.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapterStandIn.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

namespace FFX {

void FXAdapterStandIn::CreatePointLight(FXInstanceEntity* entity, const FXPointLightRecord* record) {
    ++pointLights;
    lastPointLightEntity = entity;
    // A null record still counts as a request but leaves the previously kept record in place.
    if (record != nullptr) lastPointLight = std::make_unique<FXPointLightRecord>(*record);
}

FXAdapterStandIn::FXAdapterStandIn() : parentMatrix(Matrix44::Identity()), secondaryMatrix(Matrix44::Identity()) {}

FXAdapterStandIn::~FXAdapterStandIn() = default;

// A second definition with the same key replaces the first in the table.
void FXAdapterStandIn::AddDefinition(FXObjectType* definition) { m_definitions[definition->GetKey()] = definition; }

bool FXAdapterStandIn::LoadCreatableEffect(ZKKR::ZKAllocator*, zk_int32 key, FXCreatableEffect** entryOut,
                                           bool* failOut) {
    ++m_loadRequests;
    auto at = m_definitions.find(key);
    if (at == m_definitions.end() && m_definesEveryKey) {
        auto definition = std::make_unique<FXObjectType>(key);
        FXState* state = nullptr;
        if (definition->GetStates().Create(nullptr, 1)) state = definition->GetStates().GetState(0);
        // The new definition enters the tables only when both its state list and its state were
        // created; otherwise it is destroyed at the end of this block and the key counts as
        // unknown.
        if (state != nullptr && state->Create(nullptr, 0, 0)) {
            // The lookup table gets the raw pointer and m_ownDefinitions the ownership, so a later
            // load of the key finds the same object.
            at = m_definitions.emplace(key, definition.get()).first;
            m_ownDefinitions[key] = std::move(definition);
        }
    }
    if (at == m_definitions.end()) {
        *failOut = m_failFlag;
        return false;
    }
    *entryOut = at->second;
    *failOut = false;
    return true;
}

void FXAdapterStandIn::ReleaseCreatableEffect(zk_int32) { ++m_releaseRequests; }

void FXAdapterStandIn::UpdateEffects(zk_uint32 frameValue, FXObjectRoot* firstRoot, FXManager* manager) {
    // The instances are gathered first: a step's actions may create and delete instances.
    std::vector<FXEffectInstance*> instances;
    for (FXObjectRoot* root = firstRoot; root != nullptr; root = root->next) {
        for (FXEffectInstance* top = root->firstInstance; top != nullptr; top = top->nextSibling) {
            instances.push_back(top);
            // Walks the tree below top parent first, without recursion. If top has children A and
            // B, and A has a child C, the order is top, A, C, B.
            for (FXEffectInstance* at = top->firstChild; at != nullptr;) {
                instances.push_back(at);
                if (at->firstChild != nullptr) {
                    at = at->firstChild;
                    continue;
                }
                while (at != nullptr && at != top && at->nextSibling == nullptr) at = at->parent;
                // The climb above stops at top, whose own siblings belong to the outer loop.
                at = (at == nullptr || at == top) ? nullptr : at->nextSibling;
            }
        }
    }
    for (FXEffectInstance* instance : instances) {
        // An earlier step may have deleted this instance, so IsAlive must come before the status
        // is read through the pointer.
        if (manager->IsAlive(instance) == nullptr || instance->status != FXEffectInstance::kAllOnes) continue;
        FXState* next = instance->definition->NextState(manager, instance, instance->currentState);
        instance->Step(m_timeStep, manager, next, frameValue);
    }
}

FXObjectRoot* FXAdapterStandIn::CreateEffectRoot(FXManager*) {
    if (m_rootCreationFails) return nullptr;
    void* memory = GetInstanceAllocator()->Allocate(sizeof(FXObjectRoot), alignof(FXObjectRoot));
    if (memory == nullptr) return nullptr;
    // Counted only once the memory is there, so a failed creation leaves the number of live roots
    // unchanged.
    ++m_liveRoots;
    return new (memory) FXObjectRoot();
}

void FXAdapterStandIn::ReleaseEffectRoot(FXObjectRoot* root) {
    root->~FXObjectRoot();
    // Size and alignment must match those of CreateEffectRoot, which is where the root has to come
    // from.
    GetInstanceAllocator()->Free(root, sizeof(FXObjectRoot), alignof(FXObjectRoot));
    --m_liveRoots;
}

void FXAdapterStandIn::GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) {
    *parentOut = &parentMatrix;
    *secondaryOut = &secondaryMatrix;
}

}  // namespace FFX
