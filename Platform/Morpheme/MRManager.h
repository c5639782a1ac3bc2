// The runtime library: start, dispatcher, registrations and shutdown; the hooks through which
// networks find animation data; the asset registry (locate functions per asset type, register and
// unregister by (type, id), reference counts); and the animation formats. Process-wide; start,
// stop, registration and format look-ups run on the main thread, the look-up hook is called from
// network updates on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Morpheme/MRAnimSource.h"

namespace MR {

class Network;

// Asset types of a bundle. Types 0 to 12 may have a locate function; 10 is the network
// definition; 13 is the animation file-name table, which the game's loader keeps itself.
using AssetType = uint32_t;
using ObjectID = uint32_t;
inline constexpr AssetType ASSET_TYPE_NETWORK_DEF = 10;
inline constexpr AssetType ASSET_TYPE_FILENAME_LOOKUP = 13;
inline constexpr AssetType ASSET_TYPE_LOCATABLE_COUNT = 13;

// Locates an asset in its (aligned) block; answers the object to register, or null when the bytes
// are not an asset of the type. Release ends a located object (the block stays the caller's).
struct AssetLocator {
    void* (*locate)(void* data, size_t size) = nullptr;
    void (*release)(void* object) = nullptr;
};

// Where a network finds the clip of an animation index when its source node has none: the hook
// gets the index and the set's registered container.
using RequestAnimFn = const AnimSource* (*)(uint32_t animIndex, void* container);
using ReleaseAnimFn = void (*)(uint32_t animIndex, const AnimSource* anim, void* container);

// Hands out networks' work and takes their release; one per library start.
class Dispatcher {
public:
    // Called before a network's teardown.
    void releaseNetwork(Network* network);
    uint32_t getNumReleased() const { return m_numReleased; }

private:
    uint32_t m_numReleased = 0;
};

class Manager {
public:
    // Starts the library (idempotent while started). The memory layer must be up.
    static bool initMorphemeLib();
    // Registers the built-in asset locators and animation formats; the library is usable after it.
    static void finaliseInitMorphemeLib();
    static Dispatcher* initDispatcher();
    static Dispatcher* getDispatcher();
    // The two shutdown calls, in this order.
    static void termDispatcher();
    static void termMorphemeLib();
    static bool isInitialised();

    static void setAnimFileHandlingFunctions(RequestAnimFn request, ReleaseAnimFn release);
    static RequestAnimFn getRequestAnimFn();
    static ReleaseAnimFn getReleaseAnimFn();
    // Calls the look-up hook (null without one).
    static const AnimSource* requestAnimation(uint32_t animIndex, void* container);

    // Asset registry.
    static const AssetLocator* getAssetLocator(AssetType type);  // null when the type has none
    static void setAssetLocator(AssetType type, const AssetLocator* locator);  // null removes
    // Takes the located object; false (object not kept) for a type >= 13, a null object or an id
    // already registered for the type. A new entry's reference count is 0.
    static bool registerObject(void* object, AssetType type, ObjectID id);
    // Forgets the entry and releases the object through the type's locator; false when absent.
    static bool unregisterObject(AssetType type, ObjectID id);
    static void* getObjectPtrFromObjectID(AssetType type, ObjectID id);
    // Reference counts of registered entries; -1 for an absent entry.
    static int32_t incObjectRefCount(AssetType type, ObjectID id);
    static int32_t decObjectRefCount(AssetType type, ObjectID id);
    static int32_t getObjectRefCount(AssetType type, ObjectID id);
    static uint32_t getNumRegisteredObjects();

    // Animation formats "mba" 0, "asa" 1, "nsa" 2, "qsa" 3, "dwa" 4; null when unknown or before
    // finaliseInitMorphemeLib.
    static const AnimationFormat* findAnimationFormat(const char* name);
    static const AnimationFormat* findAnimationFormat(uint8_t code);
};

// The animation file-name table of a bundle (type 13): the file name of every animation index of
// the definition. Layout (little-endian): u32 "MFNT", u32 count, count x u32 offsets from the
// table's start, each to a zero-terminated name inside the table. Read in place through the
// accessors; locate checks every offset and terminator first.
class FileNameLookUpTable {
public:
    static const FileNameLookUpTable* locate(const void* data, size_t size);

    FileNameLookUpTable() = delete;
    FileNameLookUpTable(const FileNameLookUpTable&) = delete;
    FileNameLookUpTable& operator=(const FileNameLookUpTable&) = delete;

    uint32_t getNumAnims() const;
    const char* getFilename(uint32_t animIndex) const;  // null outside the range

private:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

}  // namespace MR
