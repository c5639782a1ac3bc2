/*
 * Holds the animation runtime's process-wide state in one Library: start-up flags, the dispatcher,
 * the animation callbacks, a locator per asset type and a registry of objects keyed by type and
 * id. NMP memory must be up before initMorphemeLib, which must come before finaliseInitMorphemeLib
 * and initDispatcher. The registry stores plain pointers, and the type's locator supplies the
 * function that ends an object when it is unregistered, refused or still present at termination.
 * The file name table at the end is separate from that state and is checked and read in place.
 */
#include "Platform/Morpheme/MRManager.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace MR {

void Dispatcher::releaseNetwork(Network*) { ++m_numReleased; }

namespace ManagerState {

// refCount starts at 0 on registration and is bookkeeping for callers: reaching 0 releases
// nothing, and unregisterObject does not look at it.
struct Entry {
    void* object = nullptr;
    int32_t refCount = 0;
};

// The flags, locators, callbacks and dispatcher are read and written without the lock, so change
// them only while no other thread is using the manager.
struct Library {
    bool started = false;
    bool registered = false;
    bool dispatcherUp = false;
    Dispatcher dispatcher;
    RequestAnimFn request = nullptr;
    ReleaseAnimFn release = nullptr;
    AssetLocator locators[ASSET_TYPE_LOCATABLE_COUNT] = {};
    bool hasLocator[ASSET_TYPE_LOCATABLE_COUNT] = {};
    std::map<std::pair<AssetType, ObjectID>, Entry> registry;
    std::mutex lock;  // guards the registry
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
Library& lib() {
    static Library library;
    return library;
}

void* locateNetworkDef(void* data, size_t size) { return NetworkDef::locate(data, size); }
void releaseNetworkDef(void* object) { NetworkDef::release(static_cast<NetworkDef*>(object)); }
// Assets our definition format has folded in: kept as the bytes themselves.
void* locateRaw(void* data, size_t) { return data; }
// Raw assets have nothing to tear down; their memory stays with whoever supplied it.
void releaseRaw(void*) {}

// AnimationFormat::locate has no name parameter, so each wrapper fixes the name that the clip's
// header must carry.
const AnimSource* locateMba(const void* d, size_t s) { return AnimSource::locate(d, s, "mba"); }
const AnimSource* locateAsa(const void* d, size_t s) { return AnimSource::locate(d, s, "asa"); }
const AnimSource* locateNsa(const void* d, size_t s) { return AnimSource::locate(d, s, "nsa"); }
const AnimSource* locateQsa(const void* d, size_t s) { return AnimSource::locate(d, s, "qsa"); }
const AnimSource* locateDwa(const void* d, size_t s) { return AnimSource::locate(d, s, "dwa"); }

const AnimationFormat formats[] = {
    {"mba", 0, locateMba}, {"asa", 1, locateAsa}, {"nsa", 2, locateNsa}, {"qsa", 3, locateQsa}, {"dwa", 4, locateDwa},
};

}  // namespace ManagerState

bool Manager::initMorphemeLib() {
    ManagerState::Library& l = ManagerState::lib();
    if (!NMP::Memory::isInitialised()) return false;
    l.started = true;
    return true;
}

// Does nothing before initMorphemeLib. It overwrites every locator, so custom ones must be set
// with setAssetLocator after this call.
void Manager::finaliseInitMorphemeLib() {
    ManagerState::Library& l = ManagerState::lib();
    if (!l.started) return;
    for (AssetType t = 0; t < ASSET_TYPE_LOCATABLE_COUNT; ++t) {
        l.locators[t] = t == ASSET_TYPE_NETWORK_DEF
                            ? AssetLocator{ManagerState::locateNetworkDef, ManagerState::releaseNetworkDef}
                            : AssetLocator{ManagerState::locateRaw, ManagerState::releaseRaw};
        l.hasLocator[t] = true;
    }
    l.registered = true;
}

Dispatcher* Manager::initDispatcher() {
    ManagerState::Library& l = ManagerState::lib();
    if (!l.started) return nullptr;
    // A repeated call returns the running dispatcher untouched; only the first one after
    // termDispatcher or termMorphemeLib starts from a fresh Dispatcher.
    if (!l.dispatcherUp) {
        l.dispatcher = Dispatcher();
        l.dispatcherUp = true;
    }
    return &l.dispatcher;
}

Dispatcher* Manager::getDispatcher() {
    ManagerState::Library& l = ManagerState::lib();
    return l.dispatcherUp ? &l.dispatcher : nullptr;
}

void Manager::termDispatcher() { ManagerState::lib().dispatcherUp = false; }

void Manager::termMorphemeLib() {
    ManagerState::Library& l = ManagerState::lib();
    {
        // Whatever is still registered is let go with the library.
        std::lock_guard<std::mutex> guard(l.lock);
        // This must run before the locators are cleared below, as they hold the release functions.
        // The lock is held and is not recursive, so a release function called here must not call
        // back into the registry.
        for (auto& [key, entry] : l.registry)
            if (key.first < ASSET_TYPE_LOCATABLE_COUNT && l.hasLocator[key.first] && l.locators[key.first].release)
                l.locators[key.first].release(entry.object);
        l.registry.clear();
    }
    for (AssetType t = 0; t < ASSET_TYPE_LOCATABLE_COUNT; ++t) {
        l.locators[t] = AssetLocator();
        l.hasLocator[t] = false;
    }
    l.request = nullptr;
    l.release = nullptr;
    l.dispatcherUp = false;
    l.registered = false;
    l.started = false;
}

bool Manager::isInitialised() {
    const ManagerState::Library& l = ManagerState::lib();
    return l.started && l.registered;
}

void Manager::setAnimFileHandlingFunctions(RequestAnimFn request, ReleaseAnimFn release) {
    ManagerState::lib().request = request;
    ManagerState::lib().release = release;
}
RequestAnimFn Manager::getRequestAnimFn() { return ManagerState::lib().request; }
ReleaseAnimFn Manager::getReleaseAnimFn() { return ManagerState::lib().release; }

const AnimSource* Manager::requestAnimation(uint32_t animIndex, void* container) {
    RequestAnimFn fn = ManagerState::lib().request;
    return fn ? fn(animIndex, container) : nullptr;
}

// The pointer leads into the library's own table, so a later setAssetLocator or termMorphemeLib
// changes what it shows.
const AssetLocator* Manager::getAssetLocator(AssetType type) {
    ManagerState::Library& l = ManagerState::lib();
    if (type >= ASSET_TYPE_LOCATABLE_COUNT || !l.hasLocator[type] || !l.locators[type].locate) return nullptr;
    return &l.locators[type];
}

// A null locator, or one without a locate function, removes the type's entry. Objects already
// registered are later released through whatever locator is set at that time, so a replacement
// must be able to release them too.
void Manager::setAssetLocator(AssetType type, const AssetLocator* locator) {
    ManagerState::Library& l = ManagerState::lib();
    if (type >= ASSET_TYPE_LOCATABLE_COUNT) return;
    l.hasLocator[type] = locator != nullptr && locator->locate != nullptr;
    l.locators[type] = l.hasLocator[type] ? *locator : AssetLocator();
}

// Returns true only for a new entry. If id 5 holds A, registering A again returns false and leaves
// it alone, while registering B returns false, releases B and keeps A. A null object or a type out
// of range returns false with no release.
bool Manager::registerObject(void* object, AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    if (!object || type >= ASSET_TYPE_LOCATABLE_COUNT) return false;
    bool inserted = false;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        // emplace leaves an existing entry as it is, so result.first is then the earlier holder of
        // the id.
        auto result = l.registry.emplace(std::make_pair(type, id), ManagerState::Entry{object, 0});
        inserted = result.second || result.first->second.object == object;
        if (result.second == false && inserted) return false;  // the same object twice: keep it once
    }
    // A refused object is not kept: end it here, as its owner only frees the block.
    if (!inserted && l.hasLocator[type] && l.locators[type].release) l.locators[type].release(object);
    return inserted;
}

// The entry is erased under the lock but released after it, so the release function may use the
// registry. The object is released whatever its reference count.
bool Manager::unregisterObject(AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    void* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        auto it = l.registry.find({type, id});
        if (it == l.registry.end()) return false;
        object = it->second.object;
        l.registry.erase(it);
    }
    if (type < ASSET_TYPE_LOCATABLE_COUNT && l.hasLocator[type] && l.locators[type].release) l.locators[type].release(object);
    return true;
}

// The lock covers only the lookup. The pointer does not keep the object registered, so the caller
// must make sure nobody unregisters it while it is in use.
void* Manager::getObjectPtrFromObjectID(AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.registry.find({type, id});
    return it == l.registry.end() ? nullptr : it->second.object;
}

// Returns the new count, or -1 for an unregistered id, which keeps that case apart from a count of
// 0.
int32_t Manager::incObjectRefCount(AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.registry.find({type, id});
    return it == l.registry.end() ? -1 : ++it->second.refCount;
}

int32_t Manager::decObjectRefCount(AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.registry.find({type, id});
    if (it == l.registry.end()) return -1;
    // The count stops at 0, so an extra decrement cannot produce the -1 that means not registered.
    if (it->second.refCount > 0) --it->second.refCount;
    return it->second.refCount;
}

int32_t Manager::getObjectRefCount(AssetType type, ObjectID id) {
    ManagerState::Library& l = ManagerState::lib();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.registry.find({type, id});
    return it == l.registry.end() ? -1 : it->second.refCount;
}

uint32_t Manager::getNumRegisteredObjects() {
    ManagerState::Library& l = ManagerState::lib();
    std::lock_guard<std::mutex> guard(l.lock);
    return static_cast<uint32_t>(l.registry.size());
}

// Finds nothing until finaliseInitMorphemeLib has run. The match is exact, including case.
const AnimationFormat* Manager::findAnimationFormat(const char* name) {
    if (!name || !ManagerState::lib().registered) return nullptr;
    for (const AnimationFormat& f : ManagerState::formats)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

const AnimationFormat* Manager::findAnimationFormat(uint8_t code) {
    if (!ManagerState::lib().registered) return nullptr;
    for (const AnimationFormat& f : ManagerState::formats)
        if (f.code == code) return &f;
    return nullptr;
}

namespace FileNameLookUpTableFormat {
inline constexpr uint32_t Magic = 0x544E464Du;  // "MFNT"
}

// The table is the magic, a count, that many 32-bit offsets, then the names. Offsets are measured
// from the start of the table, so with two names the first valid one is 8 + 2 * 4 = 16.
const FileNameLookUpTable* FileNameLookUpTable::locate(const void* data, size_t size) {
    if (!data || size < 8) return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (ZKUT::LoadLittleEndian32(p) != FileNameLookUpTableFormat::Magic) return nullptr;
    const uint32_t count = ZKUT::LoadLittleEndian32(p + 4);
    // Widened to 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
    // the size check.
    const uint64_t namesAt = 8 + uint64_t(count) * 4;
    if (namesAt > size) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = ZKUT::LoadLittleEndian32(p + 8 + size_t(i) * 4);
        if (offset < namesAt || offset >= size) return nullptr;
        // Each name must end inside the data, since getFilename hands it out as a C string without
        // a length.
        if (std::memchr(p + offset, 0, size - offset) == nullptr) return nullptr;
    }
    return reinterpret_cast<const FileNameLookUpTable*>(data);
}

uint32_t FileNameLookUpTable::getNumAnims() const { return ZKUT::LoadLittleEndian32(bytes() + 4); }

// The name points into the table's own bytes and lasts only as long as they do.
const char* FileNameLookUpTable::getFilename(uint32_t animIndex) const {
    if (animIndex >= getNumAnims()) return nullptr;
    return reinterpret_cast<const char*>(bytes() + ZKUT::LoadLittleEndian32(bytes() + 8 + size_t(animIndex) * 4));
}

}  // namespace MR
