/*
 * Keeps two process-wide registries that map an integer type id to a small record of function
 * pointers, and routes the library's build, create, draw-setup and query calls through them. The
 * Initialize calls come first, since registering into a missing map answers false and a lookup
 * there finds nothing. A part's block is built by an id passed in; the later calls read the id
 * back from the block's first word and so reach the same entry. The shared state is four map
 * pointers, read and written without a lock; the mutex guards just the creation of the registry
 * objects.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"

#include <atomic>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace FFX {

// Emitter and movement entries have the same layout but different build signatures, so they are
// distinct types and cannot be stored in each other's map. The two appearance entries differ in
// the same way.
typedef FXClusterComponentEntryT<FXBuildEmitterParamFn> FXClusterEmitterEntry;
typedef FXClusterComponentEntryT<FXBuildMovementParamFn> FXClusterMovementEntry;
typedef FXAppearanceTypeEntryT<FXBuildClusterAppearanceParamFn> FXClusterAppearanceEntry;
typedef FXAppearanceTypeEntryT<FXBuildParticleAppearanceParamFn> FXParticleAppearanceEntry;

namespace FXClusterTypeRegistryDetail {

template <class Entry>
using EntryMap = ZKMap<zk_int32, Entry>;

// The map object on the allocator; null when it cannot be allocated. A construction that throws
// (an allocator that cannot back containers) gives its block back first.
template <class Entry>
EntryMap<Entry>* MakeMap(ZKKR::ZKAllocator* allocator) {
    // A null allocator is answered like a failed allocation, so Initialize has one null result to
    // test for both.
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(EntryMap<Entry>), alignof(EntryMap<Entry>));
    if (memory == nullptr) return nullptr;
    try {
        return new (memory) EntryMap<Entry>(allocator);
    } catch (...) {
        allocator->Free(memory);
        throw;
    }
}

// Frees the nodes, then gives the map object back to the heap that owns its address.
template <class Entry>
void DestroyMap(EntryMap<Entry>*& map) {
    // Null is skipped and the caller's pointer is cleared through the reference, so this can run
    // on a partly built set and can be repeated.
    if (map == nullptr) return;
    map->~EntryMap<Entry>();
    // The map was built with placement new, so its destructor does not release the map object
    // itself. The registry does not store the allocator it was given, hence the lookup by address.
    ZKKR::GetAllocatorOf(map)->Free(map);
    map = nullptr;
}

// The result points into the map's own entry and must not be used after DestroyMap. The callers
// below use it within one call and do not keep it.
template <class Entry>
const Entry* Find(const EntryMap<Entry>* map, zk_int32 id) {
    if (map == nullptr) return nullptr;
    auto it = map->find(id);
    return it != map->end() ? &it->second : nullptr;
}

// Testing contains first means the outcome for a duplicate id does not depend on how insert treats
// one. Null function pointers are accepted: the calls further down test the pointer they need, so
// a type may leave out SetupDraw, for example, and answer 0.
template <class Entry>
bool Register(EntryMap<Entry>* map, zk_int32 id, const Entry& entry) {
    if (map == nullptr || map->contains(id)) return false;
    map->insert(id, entry);
    return true;
}

// The type id at the start of a parameter block.
inline bool BlockId(const void* block, zk_int32* id) {
    if (block == nullptr) return false;
    // Copied bytewise, so the block's real type and alignment do not matter, but at least
    // sizeof(zk_int32) bytes must be readable at its start.
    std::memcpy(id, block, sizeof(*id));
    return true;
}

// Created once under the static-initialisation mutex, in static storage, never destroyed.
template <class Registry>
Registry* GetSingleton() {
    // Each Registry type instantiates its own storage and instance pointer, so the two registries
    // never share an object.
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static std::atomic<Registry*> instance{nullptr};
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished constructor's writes, and skips the mutex.
    Registry* current = instance.load(std::memory_order_acquire);
    if (current != nullptr) return current;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    // Another thread may have built the object while this one waited, so the pointer is tested
    // again. Relaxed order is enough because the mutex already orders the two threads.
    current = instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        current = new (storage) Registry();
        instance.store(current, std::memory_order_release);
    }
    return current;
}

}  // namespace FXClusterTypeRegistryDetail

// Treats its three maps as one unit: Initialize leaves either all of them set or all of them null,
// and Finalize's test for a missing map relies on that.
class FXClusterTypeRegistry {
public:
    template <class Entry>
    using Map = FXClusterTypeRegistryDetail::EntryMap<Entry>;

    static FXClusterTypeRegistry* Get() { return FXClusterTypeRegistryDetail::GetSingleton<FXClusterTypeRegistry>(); }

    bool Initialize(ZKKR::ZKAllocator* allocator) {
        using namespace FXClusterTypeRegistryDetail;
        // A repeated call answers false and leaves the existing maps and their entries untouched.
        if (emitters != nullptr || movements != nullptr || appearances != nullptr) return false;
        try {
            emitters = MakeMap<FXClusterEmitterEntry>(allocator);
            movements = MakeMap<FXClusterMovementEntry>(allocator);
            appearances = MakeMap<FXClusterAppearanceEntry>(allocator);
        } catch (...) {
            // If making movements throws, emitters already exists; it is destroyed here and its
            // pointer cleared before the exception travels on, so a later Initialize can start
            // afresh.
            DestroyAll();
            throw;
        }
        // The same rollback for a map that came back null without a throw: with appearances null,
        // the other two are destroyed and the answer is false.
        if (emitters != nullptr && movements != nullptr && appearances != nullptr) return true;
        DestroyAll();
        return false;
    }
    void Finalize() {
        if (emitters == nullptr || movements == nullptr || appearances == nullptr) return;
        DestroyAll();
    }

    // Null before Initialize and after Finalize, which Register and Find both accept.
    Map<FXClusterEmitterEntry>* emitters = nullptr;
    Map<FXClusterMovementEntry>* movements = nullptr;
    Map<FXClusterAppearanceEntry>* appearances = nullptr;

private:
    void DestroyAll() {
        using namespace FXClusterTypeRegistryDetail;
        DestroyMap(emitters);
        DestroyMap(movements);
        DestroyMap(appearances);
    }
};

// Kept apart from the cluster registry with its own lifetime, so one id may stand for a cluster
// appearance there and for a different particle appearance here.
class FXParticleAppearanceTypeRegistry {
public:
    static FXParticleAppearanceTypeRegistry* Get() {
        return FXClusterTypeRegistryDetail::GetSingleton<FXParticleAppearanceTypeRegistry>();
    }
    bool Initialize(ZKKR::ZKAllocator* allocator) {
        if (appearances != nullptr) return false;
        // With a single map there is nothing to roll back: if MakeMap throws, the assignment does
        // not happen and the pointer stays null.
        appearances = FXClusterTypeRegistryDetail::MakeMap<FXParticleAppearanceEntry>(allocator);
        return appearances != nullptr;
    }
    void Finalize() { FXClusterTypeRegistryDetail::DestroyMap(appearances); }

    FXClusterTypeRegistryDetail::EntryMap<FXParticleAppearanceEntry>* appearances = nullptr;
};

bool FXInitializeClusterTypeRegistry(ZKKR::ZKAllocator* allocator) {
    return FXClusterTypeRegistry::Get()->Initialize(allocator);
}
void FXFinalizeClusterTypeRegistry() { FXClusterTypeRegistry::Get()->Finalize(); }
bool FXInitializeParticleAppearanceTypeRegistry(ZKKR::ZKAllocator* allocator) {
    return FXParticleAppearanceTypeRegistry::Get()->Initialize(allocator);
}
void FXFinalizeParticleAppearanceTypeRegistry() { FXParticleAppearanceTypeRegistry::Get()->Finalize(); }

bool FXRegisterClusterEmitter(zk_int32 id, FXBuildEmitterParamFn build, FXCreateComponentFn create) {
    return FXClusterTypeRegistryDetail::Register(FXClusterTypeRegistry::Get()->emitters, id,
                                                 FXClusterEmitterEntry{build, create});
}
bool FXRegisterClusterMovement(zk_int32 id, FXBuildMovementParamFn build, FXCreateComponentFn create) {
    return FXClusterTypeRegistryDetail::Register(FXClusterTypeRegistry::Get()->movements, id,
                                                 FXClusterMovementEntry{build, create});
}
bool FXRegisterClusterAppearance(zk_int32 id, FXBuildClusterAppearanceParamFn build, FXCreateAppearanceFn create,
                                 FXSetupDrawFn setupDraw, FXQueryExtraFn queryExtra) {
    return FXClusterTypeRegistryDetail::Register(FXClusterTypeRegistry::Get()->appearances, id,
                                                 FXClusterAppearanceEntry{build, create, setupDraw, queryExtra});
}
bool FXRegisterParticleAppearance(zk_int32 id, FXBuildParticleAppearanceParamFn build, FXCreateAppearanceFn create,
                                  FXSetupDrawFn setupDraw, FXQueryExtraFn queryExtra) {
    return FXClusterTypeRegistryDetail::Register(FXParticleAppearanceTypeRegistry::Get()->appearances, id,
                                                 FXParticleAppearanceEntry{build, create, setupDraw, queryExtra});
}

// Tells that an entry exists, not that its functions are set: an id registered with a null build
// still answers true while building it gives null.
bool FXIsClusterEmitterType(zk_int32 id) {
    return FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->emitters, id) != nullptr;
}
bool FXIsClusterMovementType(zk_int32 id) {
    return FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->movements, id) != nullptr;
}
bool FXIsClusterAppearanceType(zk_int32 id) {
    return FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->appearances, id) != nullptr;
}
bool FXIsParticleAppearanceType(zk_int32 id) {
    return FXClusterTypeRegistryDetail::Find(FXParticleAppearanceTypeRegistry::Get()->appearances, id) != nullptr;
}

// Passes the record on unchecked, in the argument order of the emitter's build signature, where it
// comes before the source.
void* FXBuildClusterEmitterParam(FXClusterCommonParams* record, zk_int32 id, FXParamList* source,
                                 ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->emitters, id);
    return entry != nullptr && entry->BuildParam != nullptr ? entry->BuildParam(record, source, allocator) : nullptr;
}
void* FXBuildClusterMovementParam(zk_int32 id, FXParamList* source, ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->movements, id);
    return entry != nullptr && entry->BuildParam != nullptr ? entry->BuildParam(source, allocator) : nullptr;
}
// Reads the record that the emitter's converter fills, so the emitter's block has to be built
// first, with the same record.
void* FXBuildClusterAppearanceParam(zk_int32 id, FXParamList* source, FXClusterCommonParams* record,
                                    ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::Find(FXClusterTypeRegistry::Get()->appearances, id);
    return entry != nullptr && entry->BuildParam != nullptr ? entry->BuildParam(source, record, allocator) : nullptr;
}
void* FXBuildParticleAppearanceParam(zk_int32 id, FXParamList* source, ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::Find(FXParticleAppearanceTypeRegistry::Get()->appearances, id);
    return entry != nullptr && entry->BuildParam != nullptr ? entry->BuildParam(source, allocator) : nullptr;
}

namespace FXClusterTypeRegistryDetail {

template <class Entry>
const Entry* FindByBlock(const EntryMap<Entry>* map, const void* block) {
    // The starting 0 is never looked up: a null block makes BlockId answer false and ends in null,
    // even where a type is registered under id 0.
    zk_int32 id = 0;
    return BlockId(block, &id) ? Find(map, id) : nullptr;
}

}  // namespace FXClusterTypeRegistryDetail

// Ids are unique within one map only, so a block must go to the function of its own kind; a
// movement block given here would be looked up among the emitters.
void* FXCreateClusterEmitter(void* block, void* owner, ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::FindByBlock(FXClusterTypeRegistry::Get()->emitters, block);
    return entry != nullptr && entry->Create != nullptr ? entry->Create(block, owner, allocator) : nullptr;
}
void* FXCreateClusterMovement(void* block, void* owner, ZKKR::ZKAllocator* allocator) {
    const auto* entry = FXClusterTypeRegistryDetail::FindByBlock(FXClusterTypeRegistry::Get()->movements, block);
    return entry != nullptr && entry->Create != nullptr ? entry->Create(block, owner, allocator) : nullptr;
}
// Unlike the component calls this takes no allocator; a, b and c go to the entry's Create
// unchanged.
void* FXCreateClusterAppearance(void* block, void* a, void* b, void* c) {
    const auto* entry = FXClusterTypeRegistryDetail::FindByBlock(FXClusterTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->Create != nullptr ? entry->Create(block, a, b, c) : nullptr;
}
void* FXCreateParticleAppearance(void* block, void* a, void* b, void* c) {
    const auto* entry =
        FXClusterTypeRegistryDetail::FindByBlock(FXParticleAppearanceTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->Create != nullptr ? entry->Create(block, a, b, c) : nullptr;
}
// Only the block is read here, so the null record and outputs of the size request pass straight
// through. An answer of 0 does not tell an unknown type from a SetupDraw that returned 0.
zk_int32 FXSetupClusterAppearanceDraw(void* block, void* drawSource, void* record, void* outA, void* outB) {
    const auto* entry = FXClusterTypeRegistryDetail::FindByBlock(FXClusterTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->SetupDraw != nullptr ? entry->SetupDraw(block, drawSource, record, outA, outB)
                                                           : 0;
}
zk_int32 FXSetupParticleAppearanceDraw(void* block, void* drawSource, void* record, void* outA, void* outB) {
    const auto* entry =
        FXClusterTypeRegistryDetail::FindByBlock(FXParticleAppearanceTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->SetupDraw != nullptr ? entry->SetupDraw(block, drawSource, record, outA, outB)
                                                           : 0;
}
// The word is handed on as it is, and its meaning is left to the entry's QueryExtra.
zk_int32 FXQueryClusterAppearanceExtra(void* block, zk_int32 word) {
    const auto* entry = FXClusterTypeRegistryDetail::FindByBlock(FXClusterTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->QueryExtra != nullptr ? entry->QueryExtra(block, word) : 0;
}
zk_int32 FXQueryParticleAppearanceExtra(void* block, zk_int32 word) {
    const auto* entry =
        FXClusterTypeRegistryDetail::FindByBlock(FXParticleAppearanceTypeRegistry::Get()->appearances, block);
    return entry != nullptr && entry->QueryExtra != nullptr ? entry->QueryExtra(block, word) : 0;
}

}  // namespace FFX
