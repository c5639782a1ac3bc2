// The system properties the runtime knows: key, type, default and meaning.
//
// The list below is the only place a "Core." key is written down: the runtime and the services it
// starts read and write their properties through the constants made from it, so a key and its
// default are spelled once, and the property test checks the list (unique, well-formed keys) and
// that no source of the class library or the game names a "Core." key the list does not hold. The
// title keys the save-load library reads ("Windows.Title.*", "SaveLoad2.Title.*") are listed too.
//
// Types: Bool and Int are read with SettingsTable's parsing; Text is read or written as it stands;
// Prefix is a family of keys "<key>.<name>..." that the runtime walks in key order (its default
// is unused).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

namespace ZKSY {

// X(constant, key, type, default, meaning)
#define ZK_SYSTEM_PROPERTY_LIST(X)                                                                      \
    X(SystemLanguage, u"Core.System.Language", Text, u"",                                               \
      "the language name of the system locale, written at start-up")                                    \
    X(SystemRegion, u"Core.System.Region", Text, u"",                                                   \
      "the region name of the system locale, written at start-up")                                      \
    X(SystemPlatformString, u"Core.System.PlatformString", Text, u"Windows",                            \
      "the platform's name, written at start-up as its default")                                        \
    X(SystemAdditionalProperty, u"Core.System.AdditionalProperty", Prefix, u"",                         \
      "<key>.<n>: a further properties file, \"path\" or \"nooverwrite, path\", loaded in ascending n") \
    X(SystemPanicMode, u"Core.System.ZKPanic.Mode", Text, u"",                                          \
      "how a panic ends: InvokeDebugger, CoreDump or ThrowException; empty keeps the mode")             \
    X(SystemTraceEnabled, u"Core.System.ZKTrace.Enabled", Bool, false, "trace output is written")       \
    X(SystemDebuggerEnabled, u"Core.System.Debugger.Enabled", Bool, false,                              \
      "a debugger may be attached and used; the game's defaults hook sets false")                      \
    X(SystemRealtimeServiceMaxThread, u"Core.System.RealtimeService.MaxThread", Int, 4,                 \
      "most dispatcher threads the realtime service manager creates")                                   \
    X(SystemRealtimeServiceMaxService, u"Core.System.RealtimeService.MaxService", Int, 16,              \
      "room the realtime service manager reserves for services")                                        \
    X(LoggingEnabled, u"Core.Logging.Enabled", Bool, false, "the log manager is enabled")               \
    X(LoggingConfigureBySystemProperty, u"Core.Logging.ConfigureBySystemProperty", Bool, false,         \
      "logging is configured from the properties; when absent, the value of Core.Logging.Enabled")      \
    X(LoggingBackgroundStrategyTempHeapSize, u"Core.Logging.BackgroundStrategy.TempHeapSize", Int, 0,   \
      "temporary heap size of the background log writer thread; 0 takes the thread default")            \
    X(IOCacheAutoMount, u"Core.IO.Cache.AutoMount", Bool, false, "the cache is mounted at start-up")    \
    X(IOCacheClearOnMount, u"Core.IO.Cache.ClearOnMount", Bool, false,                                  \
      "the cache mounted at start-up is cleared")                                                       \
    X(IOInstallAutoMount, u"Core.IO.Install.AutoMount", Bool, false,                                    \
      "the install area is mounted at start-up")                                                        \
    X(IOPatchSystemEnabled, u"Core.IO.PatchSystem.Enabled", Bool, true,                                 \
      "patch paths take part in resolving")                                                             \
    X(IOBinderFSDecompWorkBufferSize, u"Core.IO.BinderFS.DecompWorkBufferSize", Int, 512,               \
      "bytes of the work buffer a BND3 entry reader allocates for a compressed entry")                  \
    X(IOAlias, u"Core.IO.Alias", Prefix, u"", "<key>.<name>: the path alias <name>")                    \
    X(IOPatch, u"Core.IO.Patch", Prefix, u"", "<key>.<name>: the patch path alias <name>")             \
    X(ResourceMaxFileLoadNum, u"Core.Resource.MaxFileLoadNum", Int, 16,                                 \
      "most load tasks of one queue the transfer task manager steps at once; a number, truncated")      \
    X(ResourceWorkBufferNum, u"Core.Resource.WorkBufferNum", Int, 2,                                    \
      "work buffers per loader; a number, truncated; the pool holds twice as many")                     \
    X(ResourceOnceReadSize, u"Core.Resource.OnceReadSize", Int, 65536,                                  \
      "bytes a loader reads at once, and the size of a work buffer")                                    \
    X(ResourceTerminateCacheRequest, u"Core.Resource.TerminateCacheRequest", Bool, false,               \
      "cache-fill requests are ended instead of served")                                                \
    X(ResourceUseSystemCache, u"Core.Resource.UseSystemCache", Bool, false,                             \
      "the HDD loader keeps copies in the cache directory when the cache storage is mounted")           \
    X(ResourceSystemCacheSubDirNum, u"Core.Resource.SystemCacheSubDirNum", Int, 16,                     \
      "sub-directories of the cache directory")                                                         \
    X(ResourceForceHDDFileCache, u"Core.Resource.ForceHDDFileCache", Bool, false,                       \
      "stored by the transfer task manager; nothing reads it")                                          \
    X(ResourceTaskManagerWorkGroup, u"Core.Resource.TaskManagerWorkGroup", Int, 0,                      \
      "work group of the Core.Res.TaskManager thread")                                                  \
    X(ResourceCacheType, u"Core.Resource.CacheType", Int, 0,                                            \
      "1: the resource manager runs the disk cache device; a number, truncated")                        \
    X(ResourceROMFileLoaderWorkGroup, u"Core.Resource.ROMFileLoaderWorkGroup", Int, 0,                  \
      "work group of the Core.Res.FileLoader thread")                                                   \
    X(ResourceHDDFileLoaderWorkGroup, u"Core.Resource.HDDFileLoaderWorkGroup", Int, 0,                  \
      "work group of the Core.Res.CacheableFileLoader thread")                                          \
    X(ResourceFileLoaderTempHeapSize, u"Core.Resource.FileLoaderTempHeapSize", Int, 0,                  \
      "temporary heap bytes of each loader thread; 0 takes the default")                                \
    X(ResourcePostProcessorWorkGroup, u"Core.Resource.PostProcessorWorkGroup", Int, 0,                  \
      "work group of the Core.Res.PostProcessor thread")                                                \
    X(ResourcePostProcessorTempHeapSize, u"Core.Resource.PostProcessorTempHeapSize", Int, 0,            \
      "temporary heap bytes of the post-processor thread; 0 takes the default")                         \
    X(ResourceMaxDcxUncompressedSize, u"Core.Resource.MaxDcxUncompressedSize", Int, 0x20000000,         \
      "largest uncompressed size a DCX header may state; a larger one fails the request")  \
    X(GraphicsFontTextOldVersion, u"Core.Graphics.Font.ZKTextProcessor.OldVersion", Bool, false, \
      "the text layout ignores glyph bearings in the pen advance (as DisabledOffset)") \
    X(GraphicsFontTextDisabledOffset, u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledOffset", Bool, false, \
      "the text layout ignores glyph bearings in the pen advance") \
    X(GraphicsFontTextDisabledAlignNone, u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledAlignNone", Bool, false, \
      "text alignment 3 (none) reads as 0; implies DisabledStrictMeasure") \
    X(GraphicsFontTextDisabledStrictMeasure, u"Core.Graphics.Font.ZKTextProcessor.BackwardCompatibility.DisabledStrictMeasure", Bool, false, \
      "text measuring takes the bounds of a laid-out glyph vector") \
    X(OrvaneUnboundedStepBudget, u"Core.Orvane.UnboundedStepBudget", Int, 10000, \
      "steps an unbounded update of a script machine runs before it stops with a log line; below 1 takes the default") \
    X(WindowsTitleVersion, u"Windows.Title.Version", Text, u"", "the title's version text, read by the save-load library") \
    X(WindowsTitleId, u"Windows.Title.ID", Text, u"", \
      "the title id: the save container's title checksum and descriptions; the game's defaults hook sets it") \
    X(WindowsTitleName, u"Windows.Title.Name", Text, u"", \
      "the title's name; empty or \"Undefied Title Name\" takes Windows.Title.Name.Default") \
    X(WindowsTitleNameDefault, u"Windows.Title.Name.Default", Text, u"", "the title's name when it sets none") \
    X(SaveLoad2TitleEncryptionKey, u"SaveLoad2.Title.EncryptionKey", Text, u"", \
      "the save-data key, 32 hexadecimal digits, set from the user's configuration; secret: never listed or logged") \
    X(SaveLoad2TitleEncryptionRequired, u"SaveLoad2.Title.EncryptionRequired", Bool, false, \
      "the title enciphers its saves: without a valid save-data key the save-load library reads and writes no entry; the game's defaults hook sets it")

// The macro further down pastes the list's type column behind ZKSystemPropertyType::, so the
// enumerator names must match the words used in the list letter for letter. A new kind also needs
// its value type, a MakeInfo overload and, if it is to be read directly, an accessor.
enum class ZKSystemPropertyType : zk_uint8 { Bool, Int, Text, Prefix };

// Chooses the C++ type in which the default of a kind is stored. This general form serves Text and
// Prefix, whose list entries are wide string literals; a further kind without its own
// specialisation would end up here as well.
template <ZKSystemPropertyType Type>
struct ZKSystemPropertyValue {
    typedef const zk_wchar* Value;
};
// Keeps the default a real bool, so that the accessor can hand it to GetBool without a conversion.
template <>
struct ZKSystemPropertyValue<ZKSystemPropertyType::Bool> {
    typedef bool Value;
};
// Integer defaults are signed 32-bit numbers. The largest one listed, 0x20000000, is 536870912 and
// fits; since the constants are brace-initialised, a literal above 2147483647 would be refused at
// compile time as a narrowing conversion.
template <>
struct ZKSystemPropertyValue<ZKSystemPropertyType::Int> {
    typedef zk_int32 Value;
};

// One listed property, typed by its kind.
template <ZKSystemPropertyType Type>
struct ZKSystemProperty {
    // Points at a string literal of the list, so it stays valid for the whole run and nobody has
    // to free it.
    const zk_wchar* key;
    // The template argument decides the type: ResourceOnceReadSize holds the number 65536 here,
    // IOPatchSystemEnabled the bool true.
    typename ZKSystemPropertyValue<Type>::Value defaultValue;
    // Narrow text for people, unlike the wide key; the accessors below do not look at it.
    const char* meaning;
};

// The list as constants: SystemProperty::IOCacheAutoMount and so on.
namespace SystemProperty {
// Turns one list row into one constant whose kind is part of its C++ type. The row
// IOInstallAutoMount, for instance, becomes a ZKSystemProperty<ZKSystemPropertyType::Bool> holding
// its key, false and its meaning. That type later selects the accessor overload, so a caller
// cannot read a Bool property as a number by mistake. Being inline, the constant is one object
// across all sources that include the header.
#define ZK_SYSTEM_PROPERTY_CONSTANT(name, key, type, value, meaning) \
    inline constexpr ZKSystemProperty<ZKSystemPropertyType::type> name{key, value, meaning};
// No semicolon follows, because each expansion already ends in one. Two rows with the same
// constant name fail to compile here, whereas two rows that share a key compile without complaint.
ZK_SYSTEM_PROPERTY_LIST(ZK_SYSTEM_PROPERTY_CONSTANT)
#undef ZK_SYSTEM_PROPERTY_CONSTANT
}  // namespace SystemProperty

// The list as one table, in list order. Each row keeps the default of its type (the others 0).
struct ZKSystemPropertyInfo {
    const zk_wchar* key;
    // Tells which of the three default fields below carries meaning; look at it before reading any
    // of them, since false or 0 in the others is mere filling.
    ZKSystemPropertyType type;
    // Meaningful for Bool rows; false in rows of the other kinds.
    bool boolDefault;
    // Meaningful for Int rows; 0 in rows of the other kinds.
    zk_int32 intDefault;
    // Set for Text rows and null for Bool, Int and Prefix rows, so test the type before treating
    // it as a string.
    const zk_wchar* textDefault;
    const char* meaning;
};

namespace ZKSystemPropertiesDetail {
// The MakeInfo overloads flatten the differently typed constants into one row type, which is what
// lets them share an array. The overload is picked by the type of the constant, so the type stored
// in the row cannot disagree with the list. They are constexpr because the table is built at
// compile time.
constexpr ZKSystemPropertyInfo MakeInfo(const ZKSystemProperty<ZKSystemPropertyType::Bool>& p) {
    return {p.key, ZKSystemPropertyType::Bool, p.defaultValue, 0, nullptr, p.meaning};
}
// Places the number in the fourth field; the initialiser goes by position, so reordering the
// fields of ZKSystemPropertyInfo means changing all four overloads.
constexpr ZKSystemPropertyInfo MakeInfo(const ZKSystemProperty<ZKSystemPropertyType::Int>& p) {
    return {p.key, ZKSystemPropertyType::Int, false, p.defaultValue, nullptr, p.meaning};
}
// The default is passed on as a pointer to the same literal, not as a copy of the text.
constexpr ZKSystemPropertyInfo MakeInfo(const ZKSystemProperty<ZKSystemPropertyType::Text>& p) {
    return {p.key, ZKSystemPropertyType::Text, false, 0, p.defaultValue, p.meaning};
}
// Drops the default that the list has to spell for a Prefix row and stores null instead, so a
// reader of the table cannot mistake it for the default of a text property.
constexpr ZKSystemPropertyInfo MakeInfo(const ZKSystemProperty<ZKSystemPropertyType::Prefix>& p) {
    return {p.key, ZKSystemPropertyType::Prefix, false, 0, nullptr, p.meaning};
}
}  // namespace ZKSystemPropertiesDetail

// Expands the list a second time, now naming the constants made above, so it has to stay below
// both them and the MakeInfo overloads. The array length follows from the number of rows, and the
// comma after the last row is allowed in an initialiser list. A new property needs no edit here.
inline constexpr ZKSystemPropertyInfo kSystemPropertyTable[] = {
#define ZK_SYSTEM_PROPERTY_INFO(name, key, type, value, meaning) \
    ZKSystemPropertiesDetail::MakeInfo(SystemProperty::name),
    ZK_SYSTEM_PROPERTY_LIST(ZK_SYSTEM_PROPERTY_INFO)
#undef ZK_SYSTEM_PROPERTY_INFO
};

// ---- Accessors: the listed key with the listed default ------------------------------------------

inline bool GetSystemProperty(const SettingsTable& table,
                              const ZKSystemProperty<ZKSystemPropertyType::Bool>& p) {
    // The listed default is what GetBool receives as its fallback, so callers do not repeat it.
    return table.GetBool(p.key, p.defaultValue);
}
// With a default that depends on other properties, as the property's meaning says.
inline bool GetSystemProperty(const SettingsTable& table,
                              const ZKSystemProperty<ZKSystemPropertyType::Bool>& p, bool defaultValue) {
    // The caller's default replaces the listed one entirely. LoggingConfigureBySystemProperty is
    // such a case: the caller first reads Core.Logging.Enabled and passes that value, so the
    // listed false plays no part.
    return table.GetBool(p.key, defaultValue);
}
// Overloads exist for Bool, Int and Text. Passing a Prefix constant does not compile, which fits
// its role: it names a family of keys and not one value.
inline zk_int32 GetSystemProperty(const SettingsTable& table,
                                  const ZKSystemProperty<ZKSystemPropertyType::Int>& p) {
    // Uses the integer parsing of the table; properties whose meaning says "a number, truncated"
    // go through GetSystemPropertyTruncated instead.
    return table.GetInt(p.key, p.defaultValue);
}
// The value read as a number and truncated toward zero; the listed default when the number lies
// outside the 32-bit range.
inline zk_int32 GetSystemPropertyTruncated(const SettingsTable& table,
                                           const ZKSystemProperty<ZKSystemPropertyType::Int>& p) {
    // The integer default is widened to floating point for the call, which is exact for 32-bit
    // numbers, so an absent key still gives exactly the listed default after the cast below.
    const zk_float64 value = table.GetDouble(p.key, p.defaultValue);
    // Written as a negated range test so that NaN, which fails both comparisons, also takes the
    // default. The test must come before the cast, because converting an out-of-range
    // floating-point value to an integer is undefined. A value such as 2147483647.9 passes, as it
    // truncates to 2147483647.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return p.defaultValue;
    // The cast cuts the fraction off: 16.9 gives 16 and -1.5 gives -1.
    return static_cast<zk_int32>(value);
}
// Returns the text as a string object of its own, so the caller has no pointer into the table to
// look after.
inline ZKTX::ZKWString GetSystemProperty(const SettingsTable& table,
                                         const ZKSystemProperty<ZKSystemPropertyType::Text>& p) {
    // The fallback is the listed literal; in the Text rows it is never null.
    return table.Get(p.key, p.defaultValue);
}
// Takes Text constants alone, so a Bool or Int property cannot be written through it. The listed
// default is not consulted: writing that same text still makes an explicit Set call.
inline void SetSystemProperty(SettingsTable& table, const ZKSystemProperty<ZKSystemPropertyType::Text>& p,
                              const zk_wchar* value) {
    table.Set(p.key, value);
}

}  // namespace ZKSY
