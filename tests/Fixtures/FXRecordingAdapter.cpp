/*
 * Answers the effect library's requests from maps, plain counters and the instance allocator.
 * Definitions are looked up by key in one table of raw pointers, and definitions made on demand
 * are entered there too while a second map owns them. The per-frame update first flattens the
 * instance trees under the roots into a list, then steps the entries that are still eligible. Root
 * creation and release work as a pair that keeps the live count balanced.
 */
#include "Fixtures/FXRecordingAdapter.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

namespace FXTest {

void FXRecordingAdapter::CreatePointLight(FFX::FXInstanceEntity* entity, const FFX::FXPointLightRecord* record) {
    ++pointLights;
    lastPointLightEntity = entity;
    // A null record still counts and still updates the entity, but leaves the copy from an earlier
    // call in place.
    if (record != nullptr) lastPointLight = std::make_unique<FFX::FXPointLightRecord>(*record);
}

FXRecordingAdapter::FXRecordingAdapter() : parentMatrix(Matrix44::Identity()), secondaryMatrix(Matrix44::Identity()) {}

FXRecordingAdapter::~FXRecordingAdapter() = default;

// A later definition with the same key replaces the earlier one in the table.
void FXRecordingAdapter::AddDefinition(FFX::FXObjectType* definition) { m_definitions[definition->GetKey()] = definition; }

bool FXRecordingAdapter::LoadCreatableEffect(ZKKR::ZKAllocator*, zk_int32 key, FFX::FXCreatableEffect** entryOut,
                                           bool* failOut) {
    ++m_loadRequests;
    auto at = m_definitions.find(key);
    // A made definition enters the table only once its single state has been created; otherwise it
    // is destroyed here and the request ends as a miss. Later requests for that key find the same
    // object.
    if (at == m_definitions.end() && m_definesEveryKey) {
        auto definition = std::make_unique<FFX::FXObjectType>(key);
        FFX::FXState* state = nullptr;
        if (definition->GetStates().Create(nullptr, 1)) state = definition->GetStates().GetState(0);
        if (state != nullptr && state->Create(nullptr, 0, 0)) {
            at = m_definitions.emplace(key, definition.get()).first;
            m_ownDefinitions[key] = std::move(definition);
        }
    }
    // A miss leaves entryOut untouched, and the return value is false even when the fail flag is
    // clear.
    if (at == m_definitions.end()) {
        *failOut = m_failFlag;
        return false;
    }
    *entryOut = at->second;
    *failOut = false;
    return true;
}

void FXRecordingAdapter::ReleaseCreatableEffect(zk_int32) { ++m_releaseRequests; }

void FXRecordingAdapter::UpdateEffects(zk_uint32 frameValue, FFX::FXObjectRoot* firstRoot, FFX::FXManager* manager) {
    // The instances are gathered first: a step's actions may create and delete instances.
    std::vector<FFX::FXEffectInstance*> instances;
    for (FFX::FXObjectRoot* root = firstRoot; root != nullptr; root = root->next) {
        for (FFX::FXEffectInstance* top = root->firstInstance; top != nullptr; top = top->nextSibling) {
            instances.push_back(top);
            // Depth-first walk without recursion: for a top with children A and B, where A has
            // child C, the list becomes top, A, C, B. The climb has to stop at top, because the
            // outer loop visits top's siblings itself.
            for (FFX::FXEffectInstance* at = top->firstChild; at != nullptr;) {
                instances.push_back(at);
                if (at->firstChild != nullptr) {
                    at = at->firstChild;
                    continue;
                }
                while (at != nullptr && at != top && at->nextSibling == nullptr) at = at->parent;
                at = (at == nullptr || at == top) ? nullptr : at->nextSibling;
            }
        }
    }
    for (FFX::FXEffectInstance* instance : instances) {
        // Liveness is asked before the status is read, since an earlier step in this loop may have
        // deleted the instance. Instances created during the loop are not in the list and wait for
        // the next update.
        if (manager->IsAlive(instance) == nullptr || instance->status != FFX::FXEffectInstance::kAllOnes) continue;
        FFX::FXState* next = instance->definition->NextState(manager, instance, instance->currentState);
        instance->Step(m_timeStep, manager, next, frameValue);
    }
}

FFX::FXObjectRoot* FXRecordingAdapter::CreateEffectRoot(FFX::FXManager*) {
    if (m_rootCreationFails) return nullptr;
    void* memory = FFX::GetInstanceAllocator()->Allocate(sizeof(FFX::FXObjectRoot), alignof(FFX::FXObjectRoot));
    if (memory == nullptr) return nullptr;
    ++m_liveRoots;
    return new (memory) FFX::FXObjectRoot();
}

void FXRecordingAdapter::ReleaseEffectRoot(FFX::FXObjectRoot* root) {
    // The root was built with placement new, so it is destroyed by hand and its memory returned
    // with the same size and alignment it was allocated with.
    root->FFX::FXObjectRoot::~FXObjectRoot();
    FFX::GetInstanceAllocator()->Free(root, sizeof(FFX::FXObjectRoot), alignof(FFX::FXObjectRoot));
    --m_liveRoots;
}

void FXRecordingAdapter::GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) {
    *parentOut = &parentMatrix;
    *secondaryOut = &secondaryMatrix;
}

}  // namespace FXTest
