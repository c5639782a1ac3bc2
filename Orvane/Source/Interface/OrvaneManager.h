// The process-wide script manager: loads compiled scripts (".ovd"), remembers them in load order and
// finds the script that holds a map when a machine starts a child on another script's map.
//
// Loading validates the whole image once (see OrvaneScriptValidator.h): a script that passes may be
// executed in place without further checks. The manager's lock guards its lists and the creation
// of its loader; images are read outside it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}
namespace ZKSL {
class ZKSerializeLightArchiver;
class ZKSerializeLightLoader;
}  // namespace ZKSL

namespace Orvane {

struct OrvaneScriptHandle;

namespace detail {

class OrvaneManagerImpl {
public:
    // The serialize-light layout version of the records this system reads and writes.
    static constexpr zk_uint32 kLayoutVersion = 2;

    // A release callback of the second list: the entry's word and the handle.
    typedef void (*ReleaseCallback)(void* word, OrvaneScriptHandle* handle);

    OrvaneManagerImpl();
    virtual ~OrvaneManagerImpl();
    OrvaneManagerImpl(const OrvaneManagerImpl&) = delete;
    OrvaneManagerImpl& operator=(const OrvaneManagerImpl&) = delete;

    // Loads one script image; the block and the handle come from allocator. Null for any failure
    // (read, header, layout, validation, memory), which leaves nothing loaded. With remember set
    // the handle joins the list FindScriptWithMap walks.
    OrvaneScriptHandle* LoadScript(ZKKR::ZKAllocator* allocator, ZKIO::ZKInputStream* input, bool remember);
    // Gives a remembered script back; null, an unknown handle or one without a project record that
    // is not in the second list changes nothing.
    void ReleaseScript(OrvaneScriptHandle* handle);
    // The first remembered handle, in load order, that has the map; null for none.
    OrvaneScriptHandle* FindScriptWithMap(zk_int32 mapId);
    // Registers the six record layouts (project 44, map 16, state 36, condition 28, event 16,
    // evaluator 8) in that order.
    static void RegisterScriptLayouts(ZKSL::ZKSerializeLightArchiver& loader);

    // Enters a handle without project record in the second list (for code-generated projects).
    bool AddCodeGeneratedScript(void* word, OrvaneScriptHandle* handle, ReleaseCallback callback);
    zk_uint32 GetLoadedCount();

private:
    struct LoadedScript {
        ZKKR::ZKAllocator* allocator;
        OrvaneScriptHandle* handle;
    };
    struct CodeGeneratedScript {
        void* word;
        OrvaneScriptHandle* handle;
        ReleaseCallback callback;
    };

    bool PrepareLoader();

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<LoadedScript>* m_loaded;
    ZKUT::PODVector<CodeGeneratedScript>* m_codeGenerated;
    ZKSL::ZKSerializeLightLoader* m_loader;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace detail

// The manager singleton, created on first use.
detail::OrvaneManagerImpl* GetManager();
// Loads and remembers a script; null for any failure.
OrvaneScriptHandle* LoadScript(ZKKR::ZKAllocator* allocator, ZKIO::ZKInputStream* input);
// Gives a loaded script back; null is ignored.
void ReleaseScript(OrvaneScriptHandle* handle);
// The first remembered script with the map; null for none.
OrvaneScriptHandle* FindScriptWithMap(zk_int32 mapId);
// Destroys the manager (the scripts it names stay with their owners); the next call of any entry
// point creates a fresh one.
void ShutdownManager();
// Whether ShutdownManager has run (with or without a manager to destroy) and no entry point has
// made a fresh manager since.
bool IsManagerShutDown();

}  // namespace Orvane
