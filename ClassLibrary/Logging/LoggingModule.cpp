#include "ClassLibrary/Logging/LoggingModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKAsyncPollingStrategy.h"
#include "ClassLibrary/Logging/ZKBackgroundStrategy.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKForegroundStrategy.h"
#include "ClassLibrary/Logging/ZKHierarchy.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"
#include "ClassLibrary/Logging/ZKPollingStrategy.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"

namespace ZKLG {

namespace LoggingModuleDetail {

using ZKUT::TypeList::MakeTypeList;

// The three strategies whose argument-less constructors the log manager's part of the module
// registers once more, before the strategy classes are named; the first one registered serves.
void RegisterEarlyStrategyConstructors() {
    static ZKRF::ZKConcreteConstructor<Strategy::ZKAsyncPollingStrategy> asyncPolling;
    static ZKRF::ZKConcreteConstructor<Strategy::ZKPollingStrategy> polling;
    static ZKRF::ZKConcreteConstructor<Strategy::ZKForegroundStrategy> foreground;
}

// Names the class, links it to its reflection base and registers its argument-less constructor.
template <class T, class Base>
void RegisterConstructibleClass(const char* name, const zk_wchar* wideName) {
    ZKRF::NameClass<T>(name, wideName);
    ZKRF::LinkBaseClass<T, Base>();
    static ZKRF::ZKConcreteConstructor<T> constructor;
}

void RegisterAppendersAndLayouts() {
    RegisterConstructibleClass<ZKConsoleAppender, ZKAppender>(ZKRF_NAMES("ZKConsoleAppender"));
    RegisterConstructibleClass<ZKSimpleLayout, ZKLayout>(ZKRF_NAMES("ZKSimpleLayout"));
    static const auto getFooter = ZKRF::MakeMethodInvoker(&ZKSimpleLayout::GetFooterText);
    ZKRF::RegisterMethodOf<ZKSimpleLayout>(&getFooter, ZKRF_NAMES("GetFooter"));
    static const auto getHeader = ZKRF::MakeMethodInvoker(&ZKSimpleLayout::GetHeaderText);
    ZKRF::RegisterMethodOf<ZKSimpleLayout>(&getHeader, ZKRF_NAMES("GetHeader"));
#define ZKLG_REGISTER_SWITCH_GETTER(bit, stem)                                                     \
    static const auto is##stem = ZKRF::MakeMethodInvoker(&ZKSimpleLayout::Is##stem##Enabled);      \
    ZKRF::RegisterMethodOf<ZKSimpleLayout>(&is##stem, ZKRF_NAMES("Is" #stem "Enabled"));
    ZKLG_SIMPLE_LAYOUT_SWITCHES(ZKLG_REGISTER_SWITCH_GETTER)
#undef ZKLG_REGISTER_SWITCH_GETTER
#define ZKLG_REGISTER_SWITCH_SETTER(bit, stem)                                                     \
    static const auto set##stem = ZKRF::MakeMethodInvoker(&ZKSimpleLayout::Set##stem##Enabled);    \
    ZKRF::RegisterMethodOf<ZKSimpleLayout>(&set##stem, ZKRF_NAMES("Set" #stem "Enabled"));
    ZKLG_SIMPLE_LAYOUT_SWITCHES(ZKLG_REGISTER_SWITCH_SETTER)
#undef ZKLG_REGISTER_SWITCH_SETTER

    RegisterConstructibleClass<ZKPatternLayout, ZKLayout>(ZKRF_NAMES("ZKPatternLayout"));
    static ZKRF::ZKConcreteConstructor<ZKPatternLayout, MakeTypeList<const zk_wchar*>> patternLayoutWithPattern;
    static const auto setPattern = ZKRF::MakeMethodInvoker(&ZKPatternLayout::SetPattern);
    ZKRF::RegisterMethodOf<ZKPatternLayout>(&setPattern, ZKRF_NAMES("SetPattern"));
}

void RegisterRepositoryAndStrategies() {
    ZKRF::NameClass<ZKHierarchy>(ZKRF_NAMES("ZKHierarchy"));
    ZKRF::LinkBaseClass<ZKHierarchy, ZKCategoryRepository>();

    using namespace Strategy;
    RegisterConstructibleClass<ZKAsyncPollingStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKAsyncPollingStrategy"));
    RegisterConstructibleClass<ZKPollingStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKPollingStrategy"));
    RegisterConstructibleClass<ZKBackgroundStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKBackgroundStrategy"));
    RegisterConstructibleClass<ZKForegroundStrategy, ZKLoggingStrategy>(ZKRF_NAMES("ZKForegroundStrategy"));
    static ZKRF::ZKConcreteConstructor<Strategy::ZKForegroundStrategy, MakeTypeList<zk_uint32>> foregroundNumber;

    ZKRF::NameClass<ZKLoggingStrategy>(ZKRF_NAMES("ZKLoggingStrategy"));
    ZKRF::NameClass<ZKCategoryRepository>(ZKRF_NAMES("ZKCategoryRepository"));
}

void RegisterBases() {
    ZKRF::NameClass<ZKAppender>(ZKRF_NAMES("ZKAppender"));
    static const auto setLayoutObject =
        ZKRF::MakeMethodInvoker(static_cast<void (ZKAppender::*)(ZKLayout*)>(&ZKAppender::SetLayout));
    ZKRF::RegisterMethodOf<ZKAppender>(&setLayoutObject, ZKRF_NAMES("SetLayout"));
    static const auto setLayoutName =
        ZKRF::MakeMethodInvoker(static_cast<void (ZKAppender::*)(const zk_wchar*)>(&ZKAppender::SetLayout));
    ZKRF::RegisterMethodOf<ZKAppender>(&setLayoutName, ZKRF_NAMES("SetLayout"));
    static const auto setName = ZKRF::MakeMethodInvoker(&ZKAppender::SetName);
    ZKRF::RegisterMethodOf<ZKAppender>(&setName, ZKRF_NAMES("SetName"));
    static const auto getLayout = ZKRF::MakeMethodInvoker(&ZKAppender::GetLayoutReference);
    ZKRF::RegisterMethodOf<ZKAppender>(&getLayout, ZKRF_NAMES("GetLayout"));
    static const auto getName = ZKRF::MakeMethodInvoker(&ZKAppender::GetNameReference);
    ZKRF::RegisterMethodOf<ZKAppender>(&getName, ZKRF_NAMES("GetName"));

    ZKRF::NameClass<ZKLayout>(ZKRF_NAMES("ZKLayout"));
    static const auto setCharacterSet = ZKRF::MakeMethodInvoker(&ZKLayout::SetCharacterSet);
    ZKRF::RegisterMethodOf<ZKLayout>(&setCharacterSet, ZKRF_NAMES("SetCharacterSet"));

    ZKRF::NameClass<ZKLogCondition>(ZKRF_NAMES("ZKLogCondition"));
}

void RegisterCategory() {
    ZKRF::NameClass<ZKCategory>(ZKRF_NAMES("ZKCategory"));
    static const auto setLevel = ZKRF::MakeMethodInvoker(&ZKCategory::SetLevel);
    ZKRF::RegisterMethodOf<ZKCategory>(&setLevel, ZKRF_NAMES("SetLevel"));
    static const auto setTerminating = ZKRF::MakeMethodInvoker(&ZKCategory::SetTerminating);
    ZKRF::RegisterMethodOf<ZKCategory>(&setTerminating, ZKRF_NAMES("SetTerminating"));
    static const auto getName = ZKRF::MakeMethodInvoker(&ZKCategory::GetName);
    ZKRF::RegisterMethodOf<ZKCategory>(&getName, ZKRF_NAMES("GetName"));
    static const auto getLevel = ZKRF::MakeMethodInvoker(&ZKCategory::GetLevel);
    ZKRF::RegisterMethodOf<ZKCategory>(&getLevel, ZKRF_NAMES("GetLevel"));
    static const auto isTerminating = ZKRF::MakeMethodInvoker(&ZKCategory::IsTerminating);
    ZKRF::RegisterMethodOf<ZKCategory>(&isTerminating, ZKRF_NAMES("IsTerminating"));
}

}  // namespace LoggingModuleDetail

void RegisterLoggingModule() {
    static bool registered = false;
    if (registered) return;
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
    ZKSY::SetLoggingHooks({&SetLogManagerEnabled, &ConfigureLoggingFromProperties});
}

}  // namespace ZKLG
