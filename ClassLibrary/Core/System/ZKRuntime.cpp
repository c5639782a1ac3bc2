/*
 * Brings the process-wide runtime up and takes it down. The InitializeRuntime variants turn their
 * arguments into UTF-16 and lead to StartUp, which scans them for options, sets the "system"
 * alias, loads the properties, applies the core settings and then creates the realtime service
 * manager. That order matters, since each step reads what the earlier ones put in place. Finalize
 * runs the registered exit work in two phases, destroys the manager and turns logging off; it also
 * runs at process exit. Hooks must be installed before start-up to take part in it.
 */
#include "ClassLibrary/Core/System/ZKRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/ZKRuntimeImpl.h"
#include "ClassLibrary/Core/System/ZKSystemLocale.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Core/System/ZKThreadDebugger.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKBufferedInputStream.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKSY {

namespace {

typedef ZKTX::ZKWString WString;

// The properties text of the command line is kept as UTF-8, which carries every UTF-16 unit.
constexpr zk_uint8 kCommandLineEncoding = ZKTX::CS_UTF8;
// Properties files are read in the platform's narrow encoding through a small read-ahead buffer.
constexpr zk_uint8 kPropertiesFileEncoding = ZKTX::CS_PLATFORM;
// Size in bytes of the read-ahead buffer that LoadPropertiesFile puts in front of the file.
constexpr zk_uint32 kPropertiesFileBuffer = 256;

// Both hooks are plain globals without a lock. A null hook is skipped, and a null defaults hook
// counts as the answer 2 in ApplyProperties.
ApplicationDefaultsHook s_defaultsHook = nullptr;
ZKLoggingHooks s_loggingHooks = {nullptr, nullptr};

// Neither text may be null, as a string view measures it; callers test the argument first.
bool IsSame(const zk_wchar* a, const char16_t* b) { return std::u16string_view(a) == std::u16string_view(b); }

// The pieces of a dotted key: runs of dots separate, leading dots are skipped.
std::vector<std::u16string_view> SplitKey(std::u16string_view text) {
    // "..Core..System." gives "Core" and "System". The pieces are views of the text passed in and
    // are valid only as long as it is.
    std::vector<std::u16string_view> pieces;
    zk_size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u'.') ++i;
        if (i >= text.size()) break;
        const zk_size_t start = i;
        while (i < text.size() && text[i] != u'.') ++i;
        pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

// The name (the piece after the prefix's pieces) of a key "<prefix>.<name>...", empty when the key
// is not one.
std::u16string_view KeyName(const WString& key, const ZKSystemProperty<ZKSystemPropertyType::Prefix>& prefix) {
    const std::vector<std::u16string_view> pieces = SplitKey(std::u16string_view(key.data(), key.size()));
    const std::vector<std::u16string_view> prefixPieces = SplitKey(prefix.key);
    // A key equal to the prefix has no name after it. Whole pieces are compared, so with the
    // prefix "A.B" the key "A.B.x.y" gives "x", while "A.Bc.x" gives nothing. The result is a view
    // of the key.
    if (pieces.size() <= prefixPieces.size()) return {};
    for (zk_size_t i = 0; i < prefixPieces.size(); ++i)
        if (pieces[i] != prefixPieces[i]) return {};
    return pieces[prefixPieces.size()];
}

// Skips leading white space, takes one optional sign and stops at the first character that is no
// digit: " 12ab" gives 12, "-3" gives -3, and text without digits gives 0. The sum is unsigned, so
// long numbers wrap instead of overflowing: "4294967297" gives 1.
zk_int32 LeadingNumber(std::u16string_view text) {
    zk_size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 0x09 && text[i] <= 0x0D))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    zk_uint32 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + (text[i] - '0');
    return static_cast<zk_int32>(negative ? 0u - value : value);
}

std::u16string WideFromNarrow(const char* text, zk_uint8 encoding) {
    // The text must not be null; callers put an empty string in place of a null argument. Empty
    // text skips the conversion.
    WString wide(ZKKR::GetDefaultHeap());
    if (text[0] != 0) wide.appendConverted(text, -1, encoding);
    return std::u16string(wide.data(), wide.size());
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    // Goes through a wide string of the library because the conversion to UTF-8 is a member of its
    // string type. Empty text appends nothing.
    WString wide(text.size(), text.data(), ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    ZKTX::ZKString narrow(ZKKR::GetDefaultHeap());
    if (!wide.empty()) narrow.InsertConverted(0, wide.data(), static_cast<zk_int32>(wide.size()), ZKTX::CS_UTF8);
    out.append(narrow.data(), narrow.size());
}

}  // namespace

// ---- The command line -------------------------------------------------------------------------

SystemPropertyOptions ScanCommandLine(zk_int32 argc, const zk_wchar* const* argv) {
    // The default path uses the "system" alias, which StartUp sets to the program's folder before
    // the file is opened.
    SystemPropertyOptions options{u"system:/system.properties", true, std::string()};
    for (zk_int32 i = 0; i < argc; ++i) {
        const zk_wchar* argument = argv[i];
        if (argument == nullptr) continue;
        // An option that stands last, or before a null argument, has no value and is ignored.
        const bool hasNext = i + 1 < argc && argv[i + 1] != nullptr;
        if (IsSame(argument, u"--ZKsysprop")) {
            // The ++i consumes the value, so a value that looks like an option is not read as one.
            // When the option is repeated the last path wins, whereas entries added with
            // "--ZKsysprop_add_entry" accumulate, one line each.
            if (hasNext) options.path = argv[++i];
        } else if (IsSame(argument, u"--ZKsysprop_nooverwrite")) {
            options.overwrite = false;
        } else if (IsSame(argument, u"--ZKsysprop_add_entry")) {
            if (hasNext) {
                AppendUtf8(options.extraLines, argv[++i]);
                options.extraLines += '\n';
            }
        }
    }
    return options;
}

// Recognizes the same options as ScanCommandLine, so a new option has to be added in both.
// *takesValue is written only when the answer is true, and takesValue may be null.
bool IsRuntimeOption(const zk_wchar* argument, bool* takesValue) {
    if (argument == nullptr) return false;
    const bool withValue = IsSame(argument, u"--ZKsysprop") || IsSame(argument, u"--ZKsysprop_add_entry");
    if (!withValue && !IsSame(argument, u"--ZKsysprop_nooverwrite")) return false;
    if (takesValue != nullptr) *takesValue = withValue;
    return true;
}

// ---- The runtime ------------------------------------------------------------------------------

ZKRuntimeImpl::ZKRuntimeImpl()
    : m_exitLists{ExitList(ZKStdAllocator<ExitEntry>(ZKKR::GetDefaultHeap())),
                  ExitList(ZKStdAllocator<ExitEntry>(ZKKR::GetDefaultHeap()))},
      m_assertManager(nullptr),
      m_realtimeManager(nullptr),
      m_properties(ZKKR::GetDefaultHeap()),
      m_systemHeapAllocator(nullptr),
      m_started(false),
      m_cacheMounted(false) {
    // The standard stream objects exist from the runtime's construction on.
    ZKSYD::GetStandardErrorObject();
    ZKSYD::GetStandardInputObject();
    ZKSYD::GetStandardOutputObject();
    // Done at construction, so the frequency is set up before ProcessRuntime publishes the runtime
    // to other callers.
    ZKKR::InitializePerformanceFrequency();
}

ZKRuntimeImpl::~ZKRuntimeImpl() {}

void ZKRuntimeImpl::Append(zk_int32 phase, void* pointer, bool listener) {
    // Phase 2 (and anything else) is accepted and never runs.
    if (phase != 0 && phase != 1) return;
    // Listeners and functions share one list per phase, so their relative order is kept. The flag
    // tells RunExitList which type to cast the pointer back to.
    m_exitLists[phase].push_back(ExitEntry{pointer, listener});
}

bool ZKRuntimeImpl::AddExitEventListener(ZKExitEventListener* listener, zk_int32 phase) {
    // The answer is true for any phase, including those Append drops. The runtime keeps only the
    // pointer, so the listener must live until its phase has run.
    Append(phase, listener, true);
    return true;
}

bool ZKRuntimeImpl::AddExitFunction(ZKExitFunction function, zk_int32 phase) {
    // The function is stored as a plain pointer, which the platform allows; RunExitList casts it
    // back to the same type before the call.
    Append(phase, reinterpret_cast<void*>(function), false);
    return true;
}

ZKAssertEventManager* ZKRuntimeImpl::GetAssertEventManager() {
    // Created on first use without a lock. StartUp asks for it early, so it exists before the
    // properties are loaded.
    if (m_assertManager == nullptr) m_assertManager = ZKSYD::CreateAssertEventManager(ZKKR::GetDefaultHeap());
    return m_assertManager;
}

ZKRealtimeServiceManager* ZKRuntimeImpl::GetRealtimeServiceManager() {
    // Null until the end of StartUp and again once Finalize has begun to destroy the manager, so
    // the exit work of both phases may still use it.
    if (m_realtimeManager == nullptr) ZK_PANIC("Logical error. m_pRSMgr is NULL");
    return m_realtimeManager;
}

SettingsTable* ZKRuntimeImpl::GetSystemProperties() { return &m_properties; }

const zk_wchar* ZKRuntimeImpl::GetVersionString() { return u"corvale2 v10.0.33#0 (build:Mon Nov 19 16:38:35 2012)"; }

ZKStdOutputStream* ZKRuntimeImpl::GetStdOut() { return ZKSYD::GetStandardOutputObject(); }
ZKStdOutputStream* ZKRuntimeImpl::GetStdErr() { return ZKSYD::GetStandardErrorObject(); }
ZKStdInputStream* ZKRuntimeImpl::GetStdIn() { return ZKSYD::GetStandardInputObject(); }

// Keeps the low byte: 300 becomes 44. std::exit runs the handlers registered with atexit, and so
// Finalize as well.
void ZKRuntimeImpl::Exit(zk_int32 code) { std::exit(static_cast<zk_int8>(code)); }

ZKKR::ZKAllocator* ZKRuntimeImpl::SetSystemHeapAllocator(ZKKR::ZKAllocator* allocator) {
    m_systemHeapAllocator = allocator;
    return allocator;
}

bool ZKRuntimeImpl::MountInstall(zk_int32) { return true; }

bool ZKRuntimeImpl::MountCache(bool) {
    m_cacheMounted = true;
    return true;
}

void ZKRuntimeImpl::Initialize(zk_int32 argc, char** argv) {
    // Narrow arguments are converted once, in the platform's narrow encoding.
    std::vector<std::u16string> storage;
    // The pointers are taken in a second loop, once storage has stopped growing: a growing vector
    // moves its strings, and short ones keep their characters inside the string object. Null
    // arguments become empty strings, so positions stay the same.
    std::vector<const zk_wchar*> wide;
    for (zk_int32 i = 0; i < argc; ++i)
        storage.push_back(argv[i] != nullptr ? WideFromNarrow(argv[i], ZKTX::CS_PLATFORM) : std::u16string());
    for (const std::u16string& argument : storage) wide.push_back(argument.c_str());
    StartUp(argc, wide.data());
}

void ZKRuntimeImpl::Initialize(zk_int32 argc, zk_wchar** argv) { StartUp(argc, argv); }

void ZKRuntimeImpl::StartUp(zk_int32 argc, const zk_wchar* const* argv) {
    // Start-up runs once: a second call would load every file again over the running system.
    if (m_started) return;
    // Before anything asks the file-device manager for a file: the manager it builds then has
    // the disk device for "title:", "temp:" and native paths.
    ZKIOD::RegisterDiskModule();
    // A negative count is treated as an empty command line.
    if (argc < 0) argc = 0;
    // The thread priority of the calling thread is the operating system's business here.
    GetAssertEventManager();
    // Marks the calling thread, so start-up has to be called on the thread meant to be the main
    // one.
    ZKKR::ZKThread::MarkMainThread();

    const SystemPropertyOptions options = ScanCommandLine(argc, argv);

    // The "system" alias is the folder of the program: "/opt/game/run" gives "/opt/game", "/run"
    // gives "/" and a bare "run" gives ".". It must be set before ApplyProperties, whose default
    // file path starts with "system:". Without a first argument the alias is not set here.
    if (argc >= 1 && argv[0] != nullptr) {
        const std::u16string_view program(argv[0]);
        const zk_size_t slash = program.find_last_of(u"/\\");
        std::u16string folder;
        if (slash == std::u16string_view::npos)
            folder = u".";
        else
            folder = std::u16string(program.substr(0, slash == 0 ? 1 : slash));
        ZKIO::SetPathAlias(u"system", folder.c_str());
    }

    // Properties first, then the settings read from them, since ApplyCoreSettings looks at the
    // finished table.
    ApplyProperties(options);
    ApplyCoreSettings();

    // Read only now, so that values from the properties files and the command line count.
    const bool cacheAutoMount = GetSystemProperty(m_properties, SystemProperty::IOCacheAutoMount);
    const bool clearOnMount = GetSystemProperty(m_properties, SystemProperty::IOCacheClearOnMount);
    const bool installAutoMount = GetSystemProperty(m_properties, SystemProperty::IOInstallAutoMount);
    if (installAutoMount) MountInstall(0);
    if (cacheAutoMount) MountCache(clearOnMount);

    // Created late because the manager is built from the properties, which hold its thread and
    // service limits.
    m_realtimeManager = ZKSYD::CreateRealtimeServiceManager(ZKKR::GetDefaultHeap(), &m_properties);
    // Set last: Finalize does nothing until the whole start-up is done.
    m_started = true;
}

void ZKRuntimeImpl::LoadPropertiesFile(const zk_wchar* path, bool overwrite) {
    // A file that cannot be opened is skipped without a word: the file is optional.
    FileHandle handle(path, ZKKR::GetDefaultHeap());
    // The stream reads through the handle, so the handle is declared first and outlives it.
    ZKIO::ZKFileInputStream file(&handle, false);
    if (!file.IsOpen()) return;
    ZKIO::ZKBufferedInputStream buffered;
    // When the buffer cannot be set up, the file is read directly; only the read-ahead is lost.
    if (buffered.Open(&file, ZKKR::GetDefaultHeap(), kPropertiesFileBuffer, false))
        m_properties.Load(&buffered, kPropertiesFileEncoding, overwrite);
    else
        m_properties.Load(&file, kPropertiesFileEncoding, overwrite);
    file.Close();
}

void ZKRuntimeImpl::ApplyProperties(const SystemPropertyOptions& options) {
    const zk_uint32 localeId = GetSystemLocaleId();
    // Language, region and platform go in first, so the defaults hook can see them and change
    // them.
    SetSystemProperty(m_properties, SystemProperty::SystemLanguage, GetLanguageName(LanguageIdOf(localeId)));
    SetSystemProperty(m_properties, SystemProperty::SystemRegion, GetRegionName(localeId));
    SetSystemProperty(m_properties, SystemProperty::SystemPlatformString,
                      SystemProperty::SystemPlatformString.defaultValue);

    bool overwrite = true;
    // The answer of the hook decides what happens next: 0 empties the table and goes on with the
    // files, 1 ends the loading here, 2 goes on with overwriting, and any other value goes on
    // without it.
    const zk_int32 answer = s_defaultsHook != nullptr ? s_defaultsHook(&m_properties, ZKKR::GetDefaultHeap()) : 2;
    switch (answer) {
        case 0:
            // Also removes the language, region and platform set above and whatever the hook
            // itself stored.
            m_properties.Clear();
            overwrite = true;
            break;
        case 1:
            // Neither the files nor the entries added on the command line are read in this case.
            return;
        case 2:
            overwrite = true;
            break;
        default:
            overwrite = false;
            break;
    }
    // Either side can turn overwriting off, but neither can turn it back on:
    // "--ZKsysprop_nooverwrite" holds even when the hook answers 2.
    overwrite = overwrite && options.overwrite;
    // Loaded before the additional files are looked up, because this file may be the one that
    // names them.
    LoadPropertiesFile(options.path.c_str(), overwrite);

    // Additional files: "Core.System.AdditionalProperty.<n>...", in ascending n, equal n in key order.
    struct Additional {
        // The number that starts the name after the prefix, so 2 sorts before 10, which sorting by
        // text would not do.
        zk_int32 order;
        WString key;
    };
    std::vector<Additional> additional;
    // The keys are copied into a list first, because loading a file changes the table being
    // walked. For the same reason, additional files named inside an additional file are not
    // followed.
    m_properties.ForEach([&additional](const WString& key, const WString&) {
        const std::u16string_view name = KeyName(key, SystemProperty::SystemAdditionalProperty);
        if (!name.empty()) additional.push_back(Additional{LeadingNumber(name), key});
    });
    // A stable sort, so keys with the same number stay in the order in which the walk met them.
    std::stable_sort(additional.begin(), additional.end(),
                     [](const Additional& a, const Additional& b) { return a.order < b.order; });
    for (const Additional& entry : additional) {
        const std::u16string key(entry.key.data(), entry.key.size());
        // The value is looked up at its turn, so an additional file loaded earlier can still
        // change the path of a later one.
        const WString value = m_properties.Get(key.c_str(), u"");
        // The value is "path", "nooverwrite, path" or two tokens of which the second is the path.
        std::vector<std::u16string> tokens;
        // Commas, spaces and tabs separate, and two tokens at most are taken. "nooverwrite,
        // a.properties" gives "nooverwrite" and "a.properties"; a value of only "a.properties"
        // gives one token, which is then the path. A path that contains a space or a comma is cut
        // there.
        const std::u16string_view text(value.data(), value.size());
        zk_size_t i = 0;
        while (i < text.size() && tokens.size() < 2) {
            while (i < text.size() && (text[i] == u',' || text[i] == u' ' || text[i] == u'\t')) ++i;
            if (i >= text.size()) break;
            const zk_size_t start = i;
            while (i < text.size() && text[i] != u',' && text[i] != u' ' && text[i] != u'\t') ++i;
            tokens.emplace_back(text.substr(start, i - start));
        }
        // An empty value, or one of separators only, names no file.
        if (tokens.empty()) continue;
        // "nooverwrite" affects this one file; the other files keep the common setting.
        const bool fileOverwrite = tokens[0] == u"nooverwrite" ? false : overwrite;
        LoadPropertiesFile((tokens.size() > 1 ? tokens[1] : tokens[0]).c_str(), fileOverwrite);
    }

    // Entries from the command line come last, so with overwriting on they win over every file.
    if (!options.extraLines.empty())
        m_properties.LoadFromText(options.extraLines.data(), static_cast<zk_uint32>(options.extraLines.size()),
                                  kCommandLineEncoding, overwrite);
}

void ZKRuntimeImpl::ApplyCoreSettings() {
    const WString mode = GetSystemProperty(m_properties, SystemProperty::SystemPanicMode);
    // An empty mode leaves the panic mode as it is.
    if (!mode.empty()) {
        // The converted text is kept in a local so that c_str() stays valid during the call.
        const ZKTX::ZKString narrow = mode.convertTo(ZKTX::CS_UTF8);
        ZKKR::SetPanicModeFromText(narrow.c_str());
    }
    ZKKR::TraceSetEnabled(GetSystemProperty(m_properties, SystemProperty::SystemTraceEnabled));

    const bool logging = GetSystemProperty(m_properties, SystemProperty::LoggingEnabled);
    // The switch is passed on before the configure hook is called. Either hook may be null and is
    // then skipped.
    if (s_loggingHooks.setEnabled != nullptr) s_loggingHooks.setEnabled(logging);
    if (GetSystemProperty(m_properties, SystemProperty::LoggingConfigureBySystemProperty, logging) &&
        s_loggingHooks.configure != nullptr)
        s_loggingHooks.configure(&m_properties, ZKKR::GetDefaultHeap());

    // The patch system is switched before the patch aliases are entered below.
    ZKIO::SetPatchSystemEnabled(GetSystemProperty(m_properties, SystemProperty::IOPatchSystemEnabled));

    // Aliases in one pass, then patches, each in key order with references expanded.
    for (const bool alias : {true, false}) {
        // The first pass (alias true) handles aliases, the second patches, so all aliases are in
        // place when the first patch is entered.
        const ZKSystemProperty<ZKSystemPropertyType::Prefix>& kind =
            alias ? SystemProperty::IOAlias : SystemProperty::IOPatch;
        // Entries are collected as copies and applied after the walk, so the path calls do not run
        // in the middle of it.
        std::vector<std::pair<std::u16string, std::u16string>> entries;
        m_properties.ForEach([&](const WString& key, const WString&) {
            // The name is the single piece after the prefix, and it becomes the alias. Keys
            // outside the prefix give an empty name and are passed over.
            const std::u16string_view name = KeyName(key, kind);
            if (name.empty()) return;
            const std::u16string keyText(key.data(), key.size());
            // Get is used instead of the text the walk passes in, so that references in the value
            // are expanded.
            const WString value = m_properties.Get(keyText.c_str(), u"");
            entries.emplace_back(std::u16string(name), std::u16string(value.data(), value.size()));
        });
        for (const auto& entry : entries) {
            if (alias)
                ZKIO::SetPathAlias(entry.first.c_str(), entry.second.c_str());
            else
                ZKIO::SetPatchPathAlias(entry.first.c_str(), entry.second.c_str());
        }
    }
}

void ZKRuntimeImpl::RunExitList(ExitList& list) {
    // Latest first; work registered while the list runs runs in the same pass.
    while (!list.empty()) {
        // The entry is copied and removed before it runs. The work may then register more, which
        // can move the list's storage, and no entry runs twice.
        const ExitEntry entry = list.back();
        list.pop_back();
        if (entry.listener)
            static_cast<ZKExitEventListener*>(entry.pointer)->OnExit();
        else
            reinterpret_cast<ZKExitFunction>(entry.pointer)();
    }
}

// Calling it again is harmless to the exit work: m_started is cleared at the end, so the call at
// process exit returns at once after an explicit FinalizeRuntime.
void ZKRuntimeImpl::Finalize() {
    if (!m_started) return;
    // Phase 0 is emptied completely before phase 1 starts. Work registered for phase 1 during
    // phase 0 still runs; work registered for phase 0 during phase 1 is too late for this pass.
    RunExitList(m_exitLists[0]);
    RunExitList(m_exitLists[1]);
    if (m_realtimeManager != nullptr) {
        // The member is cleared before the manager is destroyed, so GetRealtimeServiceManager
        // panics from then on instead of handing out an object that is going away.
        ZKRealtimeServiceManager* manager = m_realtimeManager;
        m_realtimeManager = nullptr;
        ZKSYD::DestroyRealtimeServiceManager(manager, ZKKR::GetDefaultHeap());
    }
    if (s_loggingHooks.setEnabled != nullptr) s_loggingHooks.setEnabled(false);
    FinalizeThreadDebugger();
    m_started = false;
}

// ---- The process's runtime --------------------------------------------------------------------

namespace {

// Static storage for the one runtime. The object is built in place and nothing here destroys it,
// so the free functions below can still reach it while the process is exiting.
alignas(ZKRuntimeImpl) unsigned char s_runtimeStorage[sizeof(ZKRuntimeImpl)];
// Accessed with atomic operations only; null until the runtime has been constructed completely.
ZKRuntimeImpl* s_runtime = nullptr;

// Registered after the pointer is published, so it finds the runtime and not null.
void FinalizeAtExit() { __atomic_load_n(&s_runtime, __ATOMIC_ACQUIRE)->Finalize(); }

ZKRuntimeImpl* ProcessRuntime() {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object. Once the runtime exists, callers take no lock.
    ZKRuntimeImpl* runtime = __atomic_load_n(&s_runtime, __ATOMIC_ACQUIRE);
    if (runtime != nullptr) return runtime;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    // Looks again under the lock, as another thread may have built the runtime meanwhile. The
    // mutex already orders this load, so relaxed is enough.
    if (__atomic_load_n(&s_runtime, __ATOMIC_RELAXED) == nullptr) {
        ZKRuntimeImpl* made = ::new (static_cast<void*>(s_runtimeStorage)) ZKRuntimeImpl();
        // The process's singletons are torn down in phase 1, after everything registered there
        // later (which may still use them).
        made->AddExitFunction(&ZKUT::RunSingletonExitFunctions, kExitPhaseSingletons);
        // Published after the singleton teardown is registered. Being the first entry of its list,
        // that teardown runs last, since the list runs from the back.
        __atomic_store_n(&s_runtime, made, __ATOMIC_RELEASE);
        std::atexit(&FinalizeAtExit);
    }
    return __atomic_load_n(&s_runtime, __ATOMIC_RELAXED);
}

// The process's own arguments, kept for the life of the process as the start-up saw them.
std::vector<std::u16string>* s_commandLine = nullptr;
// Points into the strings of s_commandLine, so that vector must not change once these pointers
// have been taken.
std::vector<zk_wchar*>* s_commandLineArgv = nullptr;

}  // namespace

ZKRuntime* ZKRuntime::GetInstance() { return ProcessRuntime(); }

void InitializeRuntime(zk_int32 argc, char** argv) { ProcessRuntime()->Initialize(argc, argv); }

void InitializeRuntime(zk_int32 argc, zk_wchar** argv) { ProcessRuntime()->Initialize(argc, argv); }

void InitializeRuntimeUtf8(zk_int32 argc, char** argv) {
    std::vector<std::u16string> storage;
    std::vector<zk_wchar*> wide;
    for (zk_int32 i = 0; i < argc; ++i)
        storage.push_back(argv[i] != nullptr ? WideFromNarrow(argv[i], ZKTX::CS_UTF8) : std::u16string());
    // Taken after storage is complete, as in the narrow Initialize. The texts live until this call
    // returns, which is enough because the option scan copies what it keeps.
    for (std::u16string& argument : storage) wide.push_back(argument.data());
    ProcessRuntime()->Initialize(static_cast<zk_int32>(wide.size()), wide.data());
}

void InitializeRuntime() {
    // The command line of this process: its arguments separated by zero bytes, in UTF-8.
    if (s_commandLine == nullptr) {
        s_commandLine = new std::vector<std::u16string>();
        s_commandLineArgv = new std::vector<zk_wchar*>();
        // When the file cannot be opened the argument list stays empty, and start-up goes on with
        // the defaults.
        if (FILE* file = std::fopen("/proc/self/cmdline", "rb")) {
            std::string bytes;
            char chunk[4096];
            zk_size_t got;
            while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
            std::fclose(file);
            zk_size_t start = 0;
            while (start < bytes.size()) {
                // The bytes "run\0-x\0" give "run" (0 to 3) and "-x" (4 to 6); start then equals
                // the size and the loop ends without an extra empty argument. Empty arguments in
                // between are kept, and the min handles a last argument without a zero.
                const zk_size_t end = std::min(bytes.find('\0', start), bytes.size());
                s_commandLine->push_back(WideFromNarrow(bytes.substr(start, end - start).c_str(), ZKTX::CS_UTF8));
                start = end + 1;
            }
        }
        for (std::u16string& argument : *s_commandLine) s_commandLineArgv->push_back(argument.data());
    }
    ProcessRuntime()->Initialize(static_cast<zk_int32>(s_commandLineArgv->size()), s_commandLineArgv->data());
}

// Creates the runtime if nothing has used it yet; Finalize then returns at once, since it was
// never started.
void FinalizeRuntime() { ProcessRuntime()->Finalize(); }

bool AddExitFunction(ZKExitFunction function, zk_int32 phase) {
    return ProcessRuntime()->AddExitFunction(function, phase);
}

bool AddExitEventListener(ZKExitEventListener* listener, zk_int32 phase) {
    return ProcessRuntime()->AddExitEventListener(listener, phase);
}

// Usable before start-up as well: the table belongs to the runtime and exists from its
// construction on.
SettingsTable* GetSystemProperties() { return ProcessRuntime()->GetSystemProperties(); }

ZKRealtimeServiceManager* GetRealtimeServiceManager() { return ProcessRuntime()->GetRealtimeServiceManager(); }

ApplicationDefaultsHook SetApplicationDefaultsHook(ApplicationDefaultsHook hook) {
    // The previous hook is returned so that a caller can restore it or call it from its own. Null
    // removes the hook.
    ApplicationDefaultsHook previous = s_defaultsHook;
    s_defaultsHook = hook;
    return previous;
}

ZKLoggingHooks SetLoggingHooks(const ZKLoggingHooks& hooks) {
    // Replaces both hooks together. Start-up and Finalize read them at the moment of use, so the
    // hooks installed at shutdown are the ones told to turn logging off.
    const ZKLoggingHooks previous = s_loggingHooks;
    s_loggingHooks = hooks;
    return previous;
}

}  // namespace ZKSY
