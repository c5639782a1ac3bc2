// The class library's process-level runtime: start-up from the command line, the system property
// set, the exit work of the two shutdown phases, and the process-wide services every module
// reaches through it (assertions, standard streams, realtime services).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKSY {

class SettingsTable;
class ZKAssertEventManager;
class ZKRealtimeServiceManager;
class ZKStdOutputStream;
class ZKStdInputStream;

// An object whose OnExit the runtime calls once, at shutdown, in the phase it was registered for.
class ZKExitEventListener {
public:
    virtual void OnExit() = 0;
    virtual ~ZKExitEventListener() {}
};

typedef void (*ZKExitFunction)();

// Exit phases: all phase-0 work runs before any phase-1 work; process-wide singletons register
// in phase 1, everything else in phase 0. Phase 2 is accepted and never runs.
enum ZKExitPhase : zk_int32 {
    kExitPhaseWork = 0,
    kExitPhaseSingletons = 1,
    kExitPhaseNone = 2,
};

// The application's start-up defaults: called once during start-up with the system property set
// and the default heap; it may set properties and answers what loading does next: 0 empties the
// set and loads with overwriting, 1 loads nothing (no properties file, no command-line entries),
// 2 loads with overwriting, any other value loads without overwriting.
typedef zk_int32 (*ApplicationDefaultsHook)(SettingsTable* properties, ZKKR::ZKAllocator* heap);

// The process's runtime. One instance (GetInstance), built on first use and never destroyed; its
// shutdown also runs from the process's exit handlers. Start-up, shutdown and exit registrations
// belong to the main thread and take no lock; the accessors may be used from any thread once
// start-up has finished.
class ZKRuntime {
public:
    // The singleton, built in static storage under the static-initialisation mutex on first use.
    static ZKRuntime* GetInstance();

    // Append to the exit list of the phase (0 or 1; 2 and other values are ignored). Accepted at
    // any time, also before start-up. Always true.
    virtual bool AddExitEventListener(ZKExitEventListener* listener, zk_int32 phase) = 0;
    virtual bool AddExitFunction(ZKExitFunction function, zk_int32 phase) = 0;
    // Built on first use on the default heap.
    virtual ZKAssertEventManager* GetAssertEventManager() = 0;
    // Exists from start-up to shutdown; outside that time a request panics
    // "Logical error. m_pRSMgr is NULL".
    virtual ZKRealtimeServiceManager* GetRealtimeServiceManager() = 0;
    // Built on first use on the default heap.
    virtual SettingsTable* GetSystemProperties() = 0;
    virtual const zk_wchar* GetVersionString() = 0;
    virtual ZKStdOutputStream* GetStdOut() = 0;
    virtual ZKStdOutputStream* GetStdErr() = 0;
    virtual ZKStdInputStream* GetStdIn() = 0;
    // Ends the process with the low byte of the code, sign-extended (300 ends with 44).
    [[noreturn]] virtual void Exit(zk_int32 code) = 0;
    // Replaces the process's cached system-heap allocator; answers it.
    virtual ZKKR::ZKAllocator* SetSystemHeapAllocator(ZKKR::ZKAllocator* allocator) = 0;
    virtual bool MountInstall(zk_int32 argument) = 0;
    // Sets the cache-mounted flag (clearing on mount has no effect on this platform); true.
    virtual bool MountCache(bool clearOnMount) = 0;
    virtual bool IsCacheMounted() = 0;
    // Always false on this platform: waiting loops never need to give up.
    virtual bool IsShuttingDown() = 0;

    virtual ~ZKRuntime() {}
};

// Start-up from the command line (narrow or wide arguments, the program path first). The form
// without arguments reads the process's own command line.
void InitializeRuntime(zk_int32 argc, char** argv);
void InitializeRuntime(zk_int32 argc, zk_wchar** argv);
void InitializeRuntime();
// Start-up from the arguments the process's entry received, read as UTF-8 (the encoding of a
// command line here; the narrow form above reads the class library's narrow encoding).
void InitializeRuntimeUtf8(zk_int32 argc, char** argv);
// Shutdown: exit work of phase 0, then phase 1, then the realtime service manager, logging off
// and the installed thread debugger's destruction (ZKThreadDebugger.h). Nothing before start-up
// or after an earlier shutdown.
void FinalizeRuntime();

// Shorthands for the singleton's operations.
bool AddExitFunction(ZKExitFunction function, zk_int32 phase);
bool AddExitEventListener(ZKExitEventListener* listener, zk_int32 phase);
SettingsTable* GetSystemProperties();
ZKRealtimeServiceManager* GetRealtimeServiceManager();

// The application's defaults hook (null: none; loading then goes on with overwriting). Set it
// before start-up. Answers the previous hook.
ApplicationDefaultsHook SetApplicationDefaultsHook(ApplicationDefaultsHook hook);
// What the runtime asks of the logging module, which sits above this one: its enabled switch
// (set from "Core.Logging.Enabled" at start-up, cleared at shutdown) and its configuration from the
// properties. The logging module installs them (ZKLG::RegisterLoggingModule); without them nothing
// is switched or configured. Set before start-up.
struct ZKLoggingHooks {
    void (*setEnabled)(bool enabled);
    bool (*configure)(SettingsTable* properties, ZKKR::ZKAllocator* heap);
};
// Answers the previous hooks.
ZKLoggingHooks SetLoggingHooks(const ZKLoggingHooks& hooks);

}  // namespace ZKSY

// What the runtime asks of the modules that own its services. Each module of ZKCoreSystem that
// owns one defines these.
namespace ZKSYD {

// The realtime service manager: created at start-up on the heap with the system properties
// (null when the heap cannot hold it) and destroyed at shutdown, freed to the same heap.
ZKSY::ZKRealtimeServiceManager* CreateRealtimeServiceManager(ZKKR::ZKAllocator* heap,
                                                             ZKSY::SettingsTable* properties);
void DestroyRealtimeServiceManager(ZKSY::ZKRealtimeServiceManager* manager, ZKKR::ZKAllocator* heap);

// The assertion event manager, built once on the heap the first time the runtime needs it and
// never destroyed.
ZKSY::ZKAssertEventManager* CreateAssertEventManager(ZKKR::ZKAllocator* heap);

// The three standard stream objects (over the standard library's output, error and input
// streams), each in static storage, built on first call and never destroyed.
ZKSY::ZKStdOutputStream* GetStandardOutputObject();
ZKSY::ZKStdOutputStream* GetStandardErrorObject();
ZKSY::ZKStdInputStream* GetStandardInputObject();

}  // namespace ZKSYD
