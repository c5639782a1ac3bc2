// The log manager: the process's one owner of the logging heaps, the category repository and the
// output strategy, and the switches every log call reads first (logging enabled, configuration
// generation).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSY {
class SettingsTable;
}

namespace ZKLG {

class ZKCategoryRepository;
class ZKLoggingStrategy;
struct ZKLoggingEvent;

// ---- Process-wide switches --------------------------------------------------------------------

// Logging is enabled: read once at start-up ("Core.Logging.Enabled", default false); the runtime
// sets it through the logging module's hooks, tests directly. While it is off no heap, repository
// or strategy is built and the log calls return before touching the manager.
void SetLogManagerEnabled(bool enabled);
bool IsLogManagerEnabled();

// Moves on whenever a category name could resolve differently or a category's level changed:
// always odd, 1 at load, so it never equals the 0 of a fresh call-site handle. A plain word read
// and written without synchronisation; a stale read only costs one more resolution.
extern zk_uint32 ConfigurationGeneration;
inline zk_uint32 GetConfigurationGeneration() { return __atomic_load_n(&ConfigurationGeneration, __ATOMIC_RELAXED); }
// Adds 2 and sets bit 0.
void AdvanceConfigurationGeneration();

// ---- The manager ------------------------------------------------------------------------------

// The interface of the singleton. Every operation except the two size getters, Log and the
// destructor answers null, false or nothing while logging is disabled; GetAllocator,
// GetEventAllocator, Initialize, GetSettings, GetRepository and GetStrategy also while a
// finalisation runs. Getters read their field without a lock: do not finalise while other threads
// still log.
class ZKLogManager {
public:
    // What Initialize takes and GetSettings fills. Null allocators and class names mean the
    // defaults.
    struct Settings {
        ZKKR::ZKAllocator* parentAllocator = nullptr;
        const char* repositoryClassName = nullptr;
        const char* strategyClassName = nullptr;
        zk_uint8 queueCapacity = 0;
        zk_uint32 eventHeapSize = 0;
        zk_uint32 heapSize = 0;
        ZKKR::ZKAllocator* eventAllocator = nullptr;
    };

    // Defaults of an initialisation without settings, and the floors settings cannot go below.
    static constexpr zk_uint32 kDefaultHeapSize = 0x20000;
    static constexpr zk_uint32 kMinimumEventHeapSize = 66560;
    static constexpr zk_uint8 kMinimumQueueCapacity = 64;

    // False once initialised; else stores the parent allocator for the next initialisation.
    virtual bool SetParentAllocator(ZKKR::ZKAllocator* allocator) = 0;
    virtual ZKKR::ZKAllocator* GetParentAllocator() = 0;
    // The allocator of the repository, the strategy, categories, names and queues; initialises with
    // defaults when nothing is set yet.
    virtual ZKKR::ZKAllocator* GetAllocator() = 0;
    // Where events go: the settings' override, else the event heap, else the parent allocator.
    // Never initialises.
    virtual ZKKR::ZKAllocator* GetEventAllocator() = 0;
    // Writes what the strategy holds (when initialised).
    virtual void Flush() = 0;
    // Flushes, closes the appenders, destroys strategy, repository and heaps, clears the state and
    // advances the configuration generation.
    virtual void Finalize() = 0;
    // Finalises, then initialises from the settings (null: defaults). Answers whether the manager
    // is initialised afterwards.
    virtual bool Initialize(const Settings* settings) = 0;
    // Initialises with defaults if needed, then fills the record.
    virtual void GetSettings(Settings& settings) = 0;
    virtual zk_uint32 GetHeapSize() = 0;
    virtual bool SetHeapSize(zk_uint32 size) = 0;
    virtual zk_uint32 GetEventHeapSize() = 0;
    virtual bool SetEventHeapSize(zk_uint32 size) = 0;
    // Both initialise with defaults if needed.
    virtual ZKCategoryRepository* GetRepository() = 0;
    virtual ZKLoggingStrategy* GetStrategy() = 0;
    // Hands the event to the strategy, which owns it from then on. Without a strategy (between a
    // finalisation and the next initialisation) the event is released unwritten.
    virtual void Log(ZKLoggingEvent* event) = 0;
    virtual ~ZKLogManager() {}
};

// The singleton, built in static storage on the first call (under the static-initialisation
// mutex), which also registers its teardown with the runtime's exit phase 1. Later calls are one
// load.
ZKLogManager* GetLogManager();
// The manager's log allocator; the system heap's allocator while the manager has none (logging
// disabled or finalising), so objects of the logging system can always be built.
ZKKR::ZKAllocator* GetLogAllocatorOrSystemHeap();
// The teardown the runtime runs at exit: destroys the singleton (unless already destroyed); the
// next GetLogManager builds a new one.
void DestroyLogManager();

// Configures categories, appenders and layouts from the "Core_Logging" keys of the system
// properties (ZKLoggingConfiguration.h describes the keys); the map of the run's objects lives on
// the heap. False when logging is disabled, there is no repository, or an object or a setter of
// the first two passes failed.
bool ConfigureLoggingFromProperties(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap);

}  // namespace ZKLG
