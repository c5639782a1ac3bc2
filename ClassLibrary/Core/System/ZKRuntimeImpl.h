// The runtime of this platform. The process has one (ZKRuntime::GetInstance); a test may own
// another to run a start-up and a shutdown of its own.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKSY {

// What the command-line scan found: the properties file (default "system:/system.properties"),
// whether it may overwrite, and the "--ZKsysprop_add_entry" lines, each ended by a line feed, as
// UTF-8 properties text.
struct SystemPropertyOptions {
    std::u16string path;
    bool overwrite;
    std::string extraLines;
};

// Scans every argument (the program path included), comparing options exactly: "--ZKsysprop"
// and "--ZKsysprop_add_entry" take the next argument (and are skipped when last),
// "--ZKsysprop_nooverwrite" clears the overwrite flag, anything else is skipped.
SystemPropertyOptions ScanCommandLine(zk_int32 argc, const zk_wchar* const* argv);
// Whether the argument is one of the options ScanCommandLine reads; takesValue says whether the
// next argument is its value.
bool IsRuntimeOption(const zk_wchar* argument, bool* takesValue);

// Owns the property set, the exit lists and the realtime service manager; start-up and shutdown
// run once each (a second start-up, a shutdown before start-up and a second shutdown do nothing).
// Exit registrations cost one append on the default heap; shutdown runs each entry once.
class ZKRuntimeImpl : public ZKRuntime {
public:
    ZKRuntimeImpl();
    ~ZKRuntimeImpl() override;
    ZKRuntimeImpl(const ZKRuntimeImpl&) = delete;
    ZKRuntimeImpl& operator=(const ZKRuntimeImpl&) = delete;

    bool AddExitEventListener(ZKExitEventListener* listener, zk_int32 phase) override;
    bool AddExitFunction(ZKExitFunction function, zk_int32 phase) override;
    ZKAssertEventManager* GetAssertEventManager() override;
    ZKRealtimeServiceManager* GetRealtimeServiceManager() override;
    SettingsTable* GetSystemProperties() override;
    const zk_wchar* GetVersionString() override;
    ZKStdOutputStream* GetStdOut() override;
    ZKStdOutputStream* GetStdErr() override;
    ZKStdInputStream* GetStdIn() override;
    [[noreturn]] void Exit(zk_int32 code) override;
    ZKKR::ZKAllocator* SetSystemHeapAllocator(ZKKR::ZKAllocator* allocator) override;
    bool MountInstall(zk_int32 argument) override;
    bool MountCache(bool clearOnMount) override;
    bool IsCacheMounted() override { return m_cacheMounted; }
    bool IsShuttingDown() override { return false; }

    // Narrow arguments are in the platform's narrow encoding (code page 932); wide ones UTF-16.
    void Initialize(zk_int32 argc, char** argv);
    void Initialize(zk_int32 argc, zk_wchar** argv);
    void Finalize();
    bool IsStarted() const { return m_started; }
    ZKKR::ZKAllocator* GetSystemHeapAllocatorWord() const { return m_systemHeapAllocator; }

private:
    struct ExitEntry {
        void* pointer;
        bool listener;
    };
    typedef std::vector<ExitEntry, ZKStdAllocator<ExitEntry>> ExitList;

    void Append(zk_int32 phase, void* pointer, bool listener);
    void RunExitList(ExitList& list);
    void StartUp(zk_int32 argc, const zk_wchar* const* argv);
    void ApplyProperties(const SystemPropertyOptions& options);
    void LoadPropertiesFile(const zk_wchar* path, bool overwrite);
    void ApplyCoreSettings();

    ExitList m_exitLists[2];
    ZKAssertEventManager* m_assertManager;
    ZKRealtimeServiceManager* m_realtimeManager;
    SettingsTable m_properties;
    ZKKR::ZKAllocator* m_systemHeapAllocator;
    bool m_started;
    bool m_cacheMounted;
};

}  // namespace ZKSY
