/*
 * Runs the life of a counted resource. A holder adds a use and a reference and requests the load;
 * dropping them leads through DropUse to Release, whose last reference unloads, resets and deletes
 * the object. Dependencies are references one resource holds on others, so releasing them can set
 * off further releases and callbacks; flags and temporary extra references keep those from
 * re-entering a step or ending the object midway. Load starts, ends and cancellations go to a
 * ledger, sizes to a usage listener.
 */
#include "Framework/Source/Resource/ResourceObject.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ResourceHooks.h"

// ---- ResourceUsageRecord --------------------------------------------------------------------

void ResourceUsageRecord::SetMainSize(zk_uint32 value) {
    const zk_uint32 old = mainSize;
    // Stored before the listener is told, so a listener reading the record finds the new value.
    mainSize = value;
    if (old != value && listener != nullptr) listener->OnMainSizeChanged(*this, old, value);
}

void ResourceUsageRecord::SetGraphicsSize(zk_uint32 value) {
    const zk_uint32 old = graphicsSize;
    graphicsSize = value;
    if (old != value && listener != nullptr) listener->OnGraphicsSizeChanged(*this, old, value);
}

void ResourceUsageRecord::SetOtherSize(zk_uint32 value) {
    const zk_uint32 old = otherSize;
    otherSize = value;
    if (old != value && listener != nullptr) listener->OnOtherSizeChanged(*this, old, value);
}

// With mainSize 100 and a move from category 1 to 4, the listener gets (100, 0) while the record
// still says 1, then (0, 100) once it says 4. The size fields themselves never change, so a
// listener must use the arguments.
void ResourceUsageRecord::SetCategory(zk_uint32 value) {
    // The listener sees the memory leave the old category and arrive in the new one.
    if (listener != nullptr) {
        listener->OnMainSizeChanged(*this, mainSize, 0);
        listener->OnGraphicsSizeChanged(*this, graphicsSize, 0);
        listener->OnOtherSizeChanged(*this, otherSize, 0);
    }
    category = value;
    if (listener != nullptr) {
        listener->OnMainSizeChanged(*this, 0, mainSize);
        listener->OnGraphicsSizeChanged(*this, 0, graphicsSize);
        listener->OnOtherSizeChanged(*this, 0, otherSize);
    }
}

// ---- ResourceObject ---------------------------------------------------------------------------

ResourceObject::ResourceObject()
    : m_name(nullptr),
      m_nameHash(0),
      m_useCount(0),
      m_referenceCount(0),
      m_manager(nullptr),
      m_loaderLink(nullptr),
      m_lastReleaseTime(0),
      m_currentPriority(kResourceDefaultPriority),
      m_basePriority(kResourceDefaultPriority),
      m_loadState(kResourceLoadNone),
      m_dependencies(ResourceHooks::GetStringHeapAllocator()),
      m_issued(0),
      m_issuing(0),
      m_unloading(0),
      m_resetting(0),
      m_released(0),
      m_dependenciesReleased(0),
      m_purgeable(1),
      m_loadCounted(0),
      m_ledger(nullptr),
      m_ledgerIndex(0) {}

ResourceObject::~ResourceObject() {
    Reset();
    m_dependencies.Destroy();
    // Reset leaves m_ledger set, which is why the ledger can still be reached here.
    if (m_ledger != nullptr) m_ledger->ForgetObject(this);
}

ZKRF::ZKRuntimeClass* ResourceObject::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ResourceObject>(); }

// The old name is freed before the new one is copied, so the argument must not point into the
// object's current name.
void ResourceObject::SetName(const zk_wchar* name) {
    ZKKR::ZKAllocator* heap = ResourceHooks::GetStringHeapAllocator();
    if (m_name != nullptr) {
        heap->Free(m_name);
        m_name = nullptr;
        m_nameHash = 0;
    }
    if (name == nullptr) return;
    // The terminator is included: "abc" takes (3 + 1) * 2 = 8 bytes.
    const zk_size_t bytes = (ResourceName::Length(name) + 1) * sizeof(zk_wchar);
    zk_wchar* copy = static_cast<zk_wchar*>(heap->AllocateAligned(bytes, alignof(zk_wchar)));
    if (copy == nullptr) return;  // the string heap is exhausted: the object stays unnamed
    std::memcpy(copy, name, bytes);
    m_name = copy;
    m_nameHash = ResourceName::Hash(copy);
}

void ResourceObject::RequestLoad() {
    if (m_issued || m_issuing) return;
    // State and issuing flag are set before DoLoad, so a load that finishes inside it keeps its
    // final state, and a nested request returns at once.
    m_loadState = kResourceLoadRequested;
    m_issuing = 1;
    // Counted before the load starts: a load may end inside DoLoad (bytes already in memory).
    if (m_ledger != nullptr && !m_loadCounted) {
        m_loadCounted = 1;
        m_ledger->NoteLoadRequested();
    }
    DoLoad();
    // Set whatever the outcome, so a failed load is not tried again until Unload or Reset clears
    // the flag.
    m_issued = 1;
    m_issuing = 0;
}

bool ResourceObject::Release() {
    if (m_released) return true;
    --m_referenceCount;
    if (m_referenceCount != 0) return false;
    // Set before the teardown, so a nested Release from a callback returns at the top instead of
    // decrementing a count of 0.
    m_released = 1;
    Unload();
    // Called here as well as in the destructor because virtual calls made from the base destructor
    // no longer reach a derived ReleaseData.
    Reset();
    // The cast to void* gives the address of the most derived object, which can differ from this
    // when ResourceObject is not the first base.
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(dynamic_cast<void*>(this)));
    return true;
}

bool ResourceObject::Unload() {
    if (!m_issued || m_unloading) return false;
    // The guard keeps the object alive through callbacks that drop its other references.
    const bool guarded = m_referenceCount >= 1;
    if (guarded) ++m_referenceCount;
    m_loadState = kResourceLoadNone;
    // A load still under way when unloaded never ends in the ledger: it was cancelled.
    CancelCountedLoad();
    m_unloading = 1;
    ReleaseDependencies();
    DoUnload();
    // Cleared only after DoUnload, so a RequestLoad made by a callback during the unload does
    // nothing.
    m_issued = 0;
    m_dependenciesReleased = 0;
    m_unloading = 0;
    UpdateUsage();
    // Drops the guard; if callbacks dropped the other references, this destroys the object, so no
    // member may be touched afterwards.
    return guarded && Release();
}

void ResourceObject::Reset() {
    if (m_resetting) return;
    m_resetting = 1;
    ReleaseDependencies();
    ReleaseData();
    SetName(nullptr);
    m_useCount = 0;
    m_referenceCount = 0;
    m_manager = nullptr;
    m_lastReleaseTime = 0;
    m_issued = 0;
    m_currentPriority = kResourceDefaultPriority;
    m_basePriority = kResourceDefaultPriority;
    m_dependenciesReleased = 0;
    m_purgeable = 1;
    m_loadState = kResourceLoadNone;
    CancelCountedLoad();
    m_resetting = 0;
}

// Clearing the flag makes a second call harmless: Unload followed by Reset notes one cancellation,
// not two.
void ResourceObject::CancelCountedLoad() {
    if (m_loadCounted && m_ledger != nullptr) m_ledger->NoteLoadCancelled();
    m_loadCounted = 0;
}

void ResourceObject::SetLoadState(ResourceLoadState state) {
    m_loadState = state;
    if (!m_loadCounted || (state != kResourceLoadLoaded && state != kResourceLoadFailed)) return;
    // Cleared at the first end, so loaded followed by failed enters only the loaded one in the
    // ledger, though m_loadState ends as failed.
    m_loadCounted = 0;
    if (m_ledger != nullptr) m_ledger->NoteLoadEnded(this, state);
}

void ResourceObject::RestorePriority() {
    if (m_currentPriority == m_basePriority) return;
    m_currentPriority = m_basePriority;
    ApplyPriority();
}

void ResourceObject::UpdateUsage() {
    m_usage.SetMainSize(GetMemorySize(kResourceMemoryMain));
    m_usage.SetGraphicsSize(GetMemorySize(kResourceMemoryGraphics));
    m_usage.SetOtherSize(GetMemorySize(kResourceMemoryOther));
}

void ResourceObject::AddDependency(ResourceObject* resource) {
    if (resource == nullptr) return;
    m_dependencies.push_back(resource);
    resource->AddReference();
}

void ResourceObject::RemoveDependency(ResourceObject* resource) {
    for (ResourceObject*& entry : m_dependencies) {
        if (entry != resource) continue;
        // Order is not kept: removing A from [A, B, C] leaves [C, B]. With duplicates only the
        // first entry goes. The list is already consistent when Release runs callbacks.
        entry = m_dependencies.back();
        m_dependencies.pop_back();
        resource->Release();
        return;
    }
}

void ResourceObject::ReleaseDependencies() {
    if (m_dependencies.empty()) return;
    m_dependenciesReleased = 1;
    // No guard is taken at a count of 0, as dropping it would bring the count back to 0 and start
    // the destruction from here.
    const bool guarded = m_referenceCount >= 1;
    if (guarded) ++m_referenceCount;
    ReleaseDependencyList(false);
    if (guarded) Release();
}

void ResourceObject::ReleaseDependenciesForReload() {
    if (m_dependencies.empty()) return;
    // A user keeps the object alive, so its priority and release time move as a holder's would.
    const bool usedGuard = m_useCount >= 1;
    const bool guarded = m_referenceCount >= 1;
    if (usedGuard) {
        // A use always comes with a reference, because DropUse gives back both.
        ++m_useCount;
        ++m_referenceCount;
    } else if (guarded) {
        ++m_referenceCount;
    }
    ReleaseDependencyList(true);
    if (usedGuard)
        DropUse();
    else if (guarded)
        Release();
}

void ResourceObject::ReleaseDependencyList(bool reloading) {
    // Callbacks may add or remove dependencies of this object, so the list is emptied before any
    // of them runs and the walk goes over a copy.
    ZKUT::PODVector<ResourceObject*> copy(ZKKR::GetTemporaryAllocator(), m_dependencies.begin(), m_dependencies.end());
    m_dependencies.clear();
    // Every dependency is told before any reference is dropped, so the list's own references keep
    // them all alive during this pass.
    for (ResourceObject* dependency : copy) dependency->OnDependencyReleased(this, reloading);
    for (ResourceObject* dependency : copy) dependency->Release();
}

bool ResourceObject::DropUse() {
    --m_useCount;
    // Stamped at every dropped use, not just the last. Release comes at the end because it may
    // destroy the object.
    m_lastReleaseTime = ZKKR::GetTickCount();
    if (m_useCount == 0) RestorePriority();
    return Release();
}

// ---- ResourceObjectRef ------------------------------------------------------------------------

void ResourceObjectRef::Assign(ResourceObject* object) {
    // Without this test, reassigning the held object could drop its last use and destroy it before
    // it is taken again.
    if (object == m_object) return;
    ResourceObject* old = m_object;
    m_object = object;
    if (old != nullptr) old->DropUse();
    if (object != nullptr) AddUse();
}

ResourceObjectRef* ResourceObjectRef::AssignRange(const ResourceObjectRef* first, const ResourceObjectRef* last,
                                                  ResourceObjectRef* destination) {
    // Runs front to back, so overlapping ranges work only when destination does not lie after
    // first within the source.
    for (; first != last; ++first, ++destination) destination->Assign(first->m_object);
    return destination;
}

void ResourceObjectRef::ReleaseUnregistered() {
    ResourceObject* object = m_object;
    // The holder's reference keeps the object alive through the manager's release.
    if (object != nullptr && object->m_useCount < 2 && object->m_manager != nullptr) object->m_manager->Unregister(object);
    Reset();
}

void ResourceObjectRef::AddUse() {
    ResourceObject* object = m_object;
    // From the default 0x10000, a holder with 0x20000 raises the priority and one with 0x8000
    // changes nothing. This comes before RequestLoad so that DoLoad already runs at the raised
    // priority.
    if (m_priority > object->m_currentPriority) {
        object->m_currentPriority = m_priority;
        object->ApplyPriority();
    }
    // Counted before the load is requested, so a reference taken and released inside DoLoad cannot
    // bring the count to 0.
    ++object->m_useCount;
    ++object->m_referenceCount;
    object->RequestLoad();
}
