/*
 * Registers the logging classes with the reflection system, so that they can be found by name and,
 * where a constructor is registered, created, and then hands the runtime its two logging hooks.
 * RegisterLoggingModule is the entry point and runs the steps in a fixed order behind a run-once
 * flag. The steps rely on the shared helpers, whose static objects stay alive after registration
 * returns. Classes are linked to their bases by type, so a derived class can be registered before
 * its base has been named.
 */
#include "ClassLibrary/Logging/LoggingModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Logging/LoggingRegistration.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKAsyncPollingStrategy.h"
#include "ClassLibrary/Logging/ZKBackgroundStrategy.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKConditionalAppender.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKFileAppender.h"
#include "ClassLibrary/Logging/ZKForegroundStrategy.h"
#include "ClassLibrary/Logging/ZKHierarchy.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKPollingStrategy.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"
#include "ClassLibrary/Logging/ZKStdOutAppender.h"
#include "ClassLibrary/Logging/ZKWriterAppender.h"

namespace ZKLG {

namespace LoggingModuleDetail {

using ZKUT::TypeList::MakeTypeList;

// The three strategies whose argument-less constructors the log manager's part of the module
// registers once more, before the strategy classes are named; the first one registered serves.
void RegisterEarlyStrategyConstructors() {
    // Function-local statics are built on the first call and live until the program exits, so
    // these objects outlast the function. They are separate from the ones
    // RegisterConstructibleClass makes for the same classes later.
    static ZKRF::ZKConcreteConstructor<Strategy::ZKAsyncPollingStrategy> asyncPolling;
    static ZKRF::ZKConcreteConstructor<Strategy::ZKPollingStrategy> polling;
    static ZKRF::ZKConcreteConstructor<Strategy::ZKForegroundStrategy> foreground;
}

using LoggingRegistration::RegisterConstructibleClass;
using LoggingRegistration::RegisterMethod;

void RegisterAppendersAndLayouts() {
    // ZKRF_NAMES supplies two arguments, the narrow and the wide form of the name, which is why
    // the helper's two parameters are met by one macro.
    RegisterConstructibleClass<ZKWriterAppender, ZKAppender>(ZKRF_NAMES("ZKWriterAppender"));
    RegisterConstructibleClass<ZKStdOutAppender, ZKAppender>(ZKRF_NAMES("ZKStdOutAppender"));
    // The file and console appenders name ZKAppender as their reflection base, not the writer
    // appender they derive from.
    RegisterConstructibleClass<ZKFileAppender, ZKAppender>(ZKRF_NAMES("ZKFileAppender"));
    // Methods go into the table of the class given as the first template argument, here the file
    // appender's own and not that of ZKAppender.
    RegisterMethod<ZKFileAppender, &ZKFileAppender::SetFilePath>(ZKRF_NAMES("SetFilePath"));
    RegisterMethod<ZKFileAppender, &ZKFileAppender::SetCreateDate>(ZKRF_NAMES("SetCreateDate"));
    RegisterConstructibleClass<ZKConditionalAppender, ZKAppender>(ZKRF_NAMES("ZKConditionalAppender"));
    RegisterMethod<ZKConditionalAppender, &ZKConditionalAppender::SetFilter>(ZKRF_NAMES("SetFilter"));
    RegisterMethod<ZKConditionalAppender, &ZKConditionalAppender::SetAppender>(ZKRF_NAMES("SetAppender"));
    RegisterMethod<ZKConditionalAppender, &ZKConditionalAppender::SetDefaultAllow>(ZKRF_NAMES("SetDefaultAllow"));
    RegisterMethod<ZKConditionalAppender, &ZKConditionalAppender::GetFilter>(ZKRF_NAMES("GetFilter"));
    RegisterMethod<ZKConditionalAppender, &ZKConditionalAppender::GetAppender>(ZKRF_NAMES("GetAppender"));
    RegisterConstructibleClass<ZKConsoleAppender, ZKAppender>(ZKRF_NAMES("ZKConsoleAppender"));
    RegisterMethod<ZKConsoleAppender, &ZKConsoleAppender::SetChannel>(ZKRF_NAMES("SetChannel"));
    RegisterMethod<ZKConsoleAppender, &ZKConsoleAppender::GetChannel>(ZKRF_NAMES("GetChannel"));
    RegisterConstructibleClass<ZKSimpleLayout, ZKLayout>(ZKRF_NAMES("ZKSimpleLayout"));
    // The reflected name differs from the member's: a lookup has to ask for GetFooter, not
    // GetFooterText. The same holds for the header below.
    RegisterMethod<ZKSimpleLayout, &ZKSimpleLayout::GetFooterText>(ZKRF_NAMES("GetFooter"));
    RegisterMethod<ZKSimpleLayout, &ZKSimpleLayout::GetHeaderText>(ZKRF_NAMES("GetHeader"));
// The stem is pasted into both the member name and the registered string, so the two cannot drift
// apart; the bit is not used here. A stem X would register IsXEnabled.
#define ZKLG_REGISTER_SWITCH_GETTER(bit, stem) \
    RegisterMethod<ZKSimpleLayout, &ZKSimpleLayout::Is##stem##Enabled>(ZKRF_NAMES("Is" #stem "Enabled"));
    // The switch list is expanded twice, so all getters are registered ahead of all setters. A
    // switch added to that list is picked up by both passes, and the layout must then have both
    // members or this will not compile.
    ZKLG_SIMPLE_LAYOUT_SWITCHES(ZKLG_REGISTER_SWITCH_GETTER)
#undef ZKLG_REGISTER_SWITCH_GETTER
#define ZKLG_REGISTER_SWITCH_SETTER(bit, stem) \
    RegisterMethod<ZKSimpleLayout, &ZKSimpleLayout::Set##stem##Enabled>(ZKRF_NAMES("Set" #stem "Enabled"));
    ZKLG_SIMPLE_LAYOUT_SWITCHES(ZKLG_REGISTER_SWITCH_SETTER)
#undef ZKLG_REGISTER_SWITCH_SETTER

    RegisterConstructibleClass<ZKPatternLayout, ZKLayout>(ZKRF_NAMES("ZKPatternLayout"));
    // The helper registers just the argument-less constructor, so the one taking a pattern string
    // needs its own static object.
    static ZKRF::ZKConcreteConstructor<ZKPatternLayout, MakeTypeList<const zk_wchar*>> patternLayoutWithPattern;
    RegisterMethod<ZKPatternLayout, &ZKPatternLayout::SetPattern>(ZKRF_NAMES("SetPattern"));
}

void RegisterRepositoryAndStrategies() {
    // The hierarchy gets a name and a base but no constructor, so this step does not make it
    // creatable through reflection.
    ZKRF::NameClass<ZKHierarchy>(ZKRF_NAMES("ZKHierarchy"));
    ZKRF::LinkBaseClass<ZKHierarchy, ZKCategoryRepository>();

    using namespace Strategy;
    RegisterConstructibleClass<ZKAsyncPollingStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKAsyncPollingStrategy"));
    RegisterConstructibleClass<ZKPollingStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKPollingStrategy"));
    // Unlike the other three strategies, this one was not covered by
    // RegisterEarlyStrategyConstructors, so its argument-less constructor is first registered
    // here.
    RegisterConstructibleClass<ZKBackgroundStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKBackgroundStrategy"));
    RegisterConstructibleClass<ZKForegroundStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKForegroundStrategy"));
    // A second constructor for the foreground strategy, taking one zk_uint32; it is told apart
    // from the argument-less one by its type list.
    static ZKRF::ZKConcreteConstructor<Strategy::ZKForegroundStrategy, MakeTypeList<zk_uint32>> foregroundNumber;

    // The two bases are named after the classes linked to them, and get no constructors here.
    ZKRF::NameClass<ZKLoggingStrategy>(ZKRF_NAMES("ZKLoggingStrategy"));
    ZKRF::NameClass<ZKCategoryRepository>(ZKRF_NAMES("ZKCategoryRepository"));
}

void RegisterBases() {
    ZKRF::NameClass<ZKAppender>(ZKRF_NAMES("ZKAppender"));
    // Two overloads of one name: the argument's type picks one.
    constexpr void (ZKAppender::*setLayoutObject)(ZKLayout*) = &ZKAppender::SetLayout;
    // The pointers are constexpr because RegisterMethod takes the method as a template argument,
    // which must be a constant expression.
    constexpr void (ZKAppender::*setLayoutName)(const zk_wchar*) = &ZKAppender::SetLayout;
    // Both overloads share one reflected name. Being different template arguments, they
    // instantiate RegisterMethod twice, so each has its own static invoker and neither replaces
    // the other's.
    RegisterMethod<ZKAppender, setLayoutObject>(ZKRF_NAMES("SetLayout"));
    RegisterMethod<ZKAppender, setLayoutName>(ZKRF_NAMES("SetLayout"));
    RegisterMethod<ZKAppender, &ZKAppender::SetName>(ZKRF_NAMES("SetName"));
    // Here too the reflected names, GetLayout and GetName, are shorter than the members that serve
    // them.
    RegisterMethod<ZKAppender, &ZKAppender::GetLayoutReference>(ZKRF_NAMES("GetLayout"));
    RegisterMethod<ZKAppender, &ZKAppender::GetNameReference>(ZKRF_NAMES("GetName"));

    ZKRF::NameClass<ZKLayout>(ZKRF_NAMES("ZKLayout"));
    RegisterMethod<ZKLayout, &ZKLayout::SetCharacterSet>(ZKRF_NAMES("SetCharacterSet"));

    ZKRF::NameClass<ZKLogCondition>(ZKRF_NAMES("ZKLogCondition"));
    using Condition::FilterByID;
    // The one constructible class in this step; its base has just been named above.
    RegisterConstructibleClass<FilterByID, ZKLogCondition>(ZKRF_NAMES("FilterByID"));
    RegisterMethod<FilterByID, &FilterByID::AddId>(ZKRF_NAMES("AddId"));
    RegisterMethod<FilterByID, &FilterByID::RemoveId>(ZKRF_NAMES("RemoveId"));
    RegisterMethod<FilterByID, &FilterByID::ClearId>(ZKRF_NAMES("ClearId"));
    RegisterMethod<FilterByID, &FilterByID::SetUpper>(ZKRF_NAMES("SetUpper"));
    RegisterMethod<FilterByID, &FilterByID::SetLower>(ZKRF_NAMES("SetLower"));
}

void RegisterCategory() {
    // No base link and no constructor are registered for categories: reflection gets the name and
    // these five methods.
    ZKRF::NameClass<ZKCategory>(ZKRF_NAMES("ZKCategory"));
    RegisterMethod<ZKCategory, &ZKCategory::SetLevel>(ZKRF_NAMES("SetLevel"));
    RegisterMethod<ZKCategory, &ZKCategory::SetTerminating>(ZKRF_NAMES("SetTerminating"));
    RegisterMethod<ZKCategory, &ZKCategory::GetName>(ZKRF_NAMES("GetName"));
    RegisterMethod<ZKCategory, &ZKCategory::GetLevel>(ZKRF_NAMES("GetLevel"));
    RegisterMethod<ZKCategory, &ZKCategory::IsTerminating>(ZKRF_NAMES("IsTerminating"));
}

}  // namespace LoggingModuleDetail

void RegisterLoggingModule() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a nested call would return at once too. The flag is a plain
    // bool without locking, which is why the call belongs on the start-up thread.
    registered = true;
    using namespace LoggingModuleDetail;
    // The order of the registry's listing: appenders and layouts, the repository and strategies,
    // the bases, then the category. The module's other appenders, layouts and conditions join
    // these steps where they are built.
    RegisterEarlyStrategyConstructors();
    RegisterAppendersAndLayouts();
    RegisterRepositoryAndStrategies();
    RegisterBases();
    RegisterCategory();
    // Installed last, so the classes above are already registered once the runtime can call these
    // functions. The two pointers are matched by position: the enabled switch first, then the
    // configuration.
    ZKSY::SetLoggingHooks({&SetLogManagerEnabled, &ConfigureLoggingFromProperties});
}

}  // namespace ZKLG
