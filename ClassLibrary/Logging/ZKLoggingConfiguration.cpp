/*
 * Turns the "Core_Logging" keys of a settings table into live appenders, layouts, conditions and
 * category settings. ConfigureLoggingFromProperties builds one Configuration and runs it: the
 * first pass creates named objects, the second calls setters on them, then appenders are
 * activated, and the last pass sets up loggers. The order matters, since setter arguments may name
 * objects whose keys come later, and loggers refer to appenders by name. The passes share one map
 * from name to object, from which objects found deleted are dropped. Two lists limit which classes
 * and setters a key can reach.
 */
#include "ClassLibrary/Logging/ZKLoggingConfiguration.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKConditionalAppender.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

namespace ZKLoggingConfigurationDetail {

typedef std::u16string_view Text;

// One token of a key: its text and where it starts in the key.
struct Token {
    Text text;
    zk_size_t start;
};

bool IsKeySeparator(zk_wchar c) { return c == u'.' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsArgumentSeparator(zk_wchar c) { return c == u',' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsLoggerSeparator(zk_wchar c) { return c == u',' || c == u' ' || c == u'\t'; }
bool IsLevelSeparator(zk_wchar c) { return c == u'(' || c == u')' || c == u' ' || c == u'\t'; }

// The non-empty runs of text between separators.
template <class Separator>
std::vector<Token> Split(Text text, Separator isSeparator) {
    // For "Core_Logging.Appender.File" the tokens start at 0, 13 and 22. Separators in a row, or
    // at either end, yield no empty token, and an empty text yields no tokens. The tokens are
    // views, so the text they came from must outlive them.
    std::vector<Token> tokens;
    zk_size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        const zk_size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        if (i > start) tokens.push_back(Token{text.substr(start, i - start), start});
    }
    return tokens;
}

bool Equals(Text text, const char* ascii) {
    const zk_size_t length = std::strlen(ascii);
    if (text.size() != length) return false;
    for (zk_size_t i = 0; i < length; ++i)
        if (text[i] != static_cast<zk_wchar>(static_cast<unsigned char>(ascii[i]))) return false;
    return true;
}

// A decimal number at the start of the text, read the same in every locale; 0 without one.
zk_float64 LeadingNumber(Text text) {
    char ascii[64];
    zk_size_t n = 0;
    for (zk_size_t i = 0; i < text.size() && n < sizeof ascii; ++i) {
        const zk_wchar c = text[i];
        // A sign counts at the start or right after an exponent letter: "1e-5" is read whole,
        // while "3-4" stops after the 3.
        const bool sign = (c == u'+' || c == u'-') && (i == 0 || text[i - 1] == u'e' || text[i - 1] == u'E');
        if (!sign && !(c >= u'0' && c <= u'9') && c != u'.' && c != u'e' && c != u'E') break;
        ascii[n++] = static_cast<char>(c);
    }
    const char* first = ascii;
    // from_chars accepts a leading minus but no leading plus.
    if (n > 0 && ascii[0] == '+') ++first;
    zk_float64 value = 0.0;
    // Text without a number, such as "abc", and a value out of range, such as "1e999", both end
    // here.
    if (std::from_chars(first, ascii + n, value).ec != std::errc()) return 0.0;
    return value;
}

typedef std::pair<const Text, ZKRF::ZKInstancePair> ObjectEntry;
// The names are views into the table's key strings, so the table has to keep those strings in
// place while a run lasts.
typedef std::map<Text, ZKRF::ZKInstancePair, std::less<>, ZKStdAllocator<ObjectEntry>> ObjectMap;

// One run of the three passes.
class Configuration {
public:
    Configuration(ZKSY::SettingsTable* properties, ZKCategoryRepository* repository, ZKKR::ZKAllocator* heap)
        : m_properties(properties), m_repository(repository), m_objects(ZKStdAllocator<ObjectEntry>(heap)) {}

    bool Run() {
        bool succeeded = true;
        ForEachKey([&](Text key, const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
            // Three tokens create an object and four or more call a setter on it; Logger keys are
            // left out because a category name may itself contain dots. A failing key marks the
            // run as failed, but the remaining keys are still handled.
            if (tokens.size() == 3 && !Equals(tokens[1].text, "Logger") && !CreateObject(key, tokens, value))
                succeeded = false;
        });
        ForEachKey([&](Text, const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
            if (tokens.size() >= 4 && !Equals(tokens[1].text, "Logger") && !CallSetter(tokens, value))
                succeeded = false;
        });
        ActivateAppenders();
        ForEachKey([&](Text key, const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
            ConfigureLogger(key, tokens, value);
        });
        return succeeded;
    }

private:
    // Every key whose first token is exactly "Core_Logging", in the set's order, with its value.
    template <class Visit>
    void ForEachKey(Visit&& visit) {
        m_properties->ForEach([&](const ZKTX::ZKWString& key, const ZKTX::ZKWString&) {
            const Text keyText(key.data(), key.size());
            const std::vector<Token> tokens = Split(keyText, IsKeySeparator);
            if (tokens.size() < 2 || !Equals(tokens[0].text, "Core_Logging")) return;
            const ZKTX::ZKWString value = m_properties->Get(key.c_str(), u"");
            visit(keyText, tokens, value);
        });
    }

    bool CreateObject(Text key, const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
        const Text name = tokens[2].text;
        // The first key to use a name wins, whatever its kind: a later Layout key with an
        // appender's name creates nothing and counts as success.
        if (m_objects.count(name) != 0) return true;
        ZKTX::ZKWString fullName(key.size() - tokens[2].start, key.data() + tokens[2].start, ZKTX::CS_UTF16,
                                 GetSystemHeapAllocator());
        // An appender the repository already has is reused: the key's value isn't read, but setter
        // keys still apply to the existing object.
        if (Equals(tokens[1].text, "Appender") && m_repository->HasAppender(fullName.c_str())) {
            ZKAppender* appender = m_repository->GetAppender(fullName.c_str());
            m_objects.emplace(name, ZKRF::ZKInstancePair{appender->GetRuntimeClass(), appender});
            return true;
        }
        if (Equals(tokens[1].text, "Layout") && m_repository->HasLayout(fullName.c_str())) {
            ZKLayout* layout = m_repository->GetLayout(fullName.c_str());
            m_objects.emplace(name, ZKRF::ZKInstancePair{layout->GetRuntimeClass(), layout});
            return true;
        }
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(value.c_str());
        // The list is asked with the found class's own name; a class that exists but isn't listed
        // fails like an unknown one.
        if (cls == nullptr || !IsConfigurableClass(cls->GetName())) return false;
        ZKRF::ZKRuntimeConstructionContext context(GetLogManager()->GetAllocator());
        const ZKRF::ZKInstancePair made = cls->CreateInstance(&context);
        if (made.object == nullptr) return false;
        // Entered before the class is examined, because an object that is neither appender nor
        // layout, such as a condition, is recorded nowhere else here and setter keys find it by
        // this name.
        m_objects.emplace(name, made);
        // Every appender and layout class has its base first, at the start of the object.
        if (ZKRF::IsInChain(made.runtimeClass, ZKRF::GetRuntimeClassOf<ZKAppender>())) {
            ZKAppender* appender = static_cast<ZKAppender*>(made.object);
            appender->SetName(fullName.c_str());
            return m_repository->AddAppender(appender);
        }
        if (ZKRF::IsInChain(made.runtimeClass, ZKRF::GetRuntimeClassOf<ZKLayout>())) {
            ZKLayout* layout = static_cast<ZKLayout*>(made.object);
            layout->SetName(fullName.c_str());
            return m_repository->AddLayout(layout);
        }
        return true;
    }

    // The configurable overload set the word names on the class or its bases; null when none.
    static ZKRF::MethodOverloadSet* FindSetter(ZKRF::ZKRuntimeClass* cls, const ZKTX::ZKWString& word) {
        ZKRF::MethodOverloadSet* set = cls != nullptr ? cls->FindMethod(word.c_str()) : nullptr;
        if (set == nullptr || set->GetOwner() == nullptr) return nullptr;
        // The list is asked with the class that owns the method, so an inherited setter is judged
        // under its base's name.
        return IsConfigurableSetter(set->GetOwner()->GetName(), set->GetName()) ? set : nullptr;
    }

    bool CallSetter(const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
        const auto found = m_objects.find(tokens[2].text);
        if (found == m_objects.end()) return false;
        const ZKRF::ZKInstancePair target = found->second;
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        // The fourth token is the method; later ones are ignored, so two keys that differ just
        // there call the same setter twice.
        const ZKTX::ZKWString word(tokens[3].text.size(), tokens[3].text.data(), ZKTX::CS_UTF16, heap);
        ZKRF::MethodOverloadSet* set = FindSetter(target.runtimeClass, word);
        // A key ending in "Level" tries the method "Level" first and then "SetLevel".
        if (set == nullptr) {
            ZKTX::ZKWString setWord(heap);
            setWord.assign(u"Set");
            setWord.append(word);
            set = FindSetter(target.runtimeClass, setWord);
        }
        // An empty value fails, whereas one made of separators alone, such as ",", goes on to a
        // call without arguments.
        if (set == nullptr || value.empty()) return false;
        ZKRF::ZKMethodInvokeContext context(target, set);
        if (!SetArguments(context, value)) return false;
        // A conditional appender deletes the condition that a new one replaces: later keys must
        // not find it among the run's objects.
        ZKConditionalAppender* router =
            ZKRF::IsInChain(target.runtimeClass, ZKRF::GetRuntimeClassOf<ZKConditionalAppender>())
                ? static_cast<ZKConditionalAppender*>(target.object)
                : nullptr;
        ZKLogCondition* condition = router != nullptr ? router->GetFilter() : nullptr;
        // The map holds the address of the whole object, which can differ from that of its
        // ZKLogCondition base; dynamic_cast to void* gives the former. It has to happen before the
        // call, which may delete the condition.
        const void* conditionObject = condition != nullptr ? dynamic_cast<void*>(condition) : nullptr;
        const bool invoked = set->Invoke(&context);
        if (condition != nullptr && router->GetFilter() != condition) Forget(conditionObject);
        return invoked;
    }

    // The repository deletes the appenders that refuse activation; a conditional appender of this
    // run must not keep routing to one of them.
    void ActivateAppenders() {
        // Names are copied, since an appender deleted by the activation can't be asked for its
        // name afterwards.
        std::vector<std::pair<ZKTX::ZKWString, ZKAppender*>> registered;
        std::vector<ZKConditionalAppender*> routers;
        for (const auto& entry : m_objects) {
            const ZKRF::ZKInstancePair& object = entry.second;
            if (!ZKRF::IsInChain(object.runtimeClass, ZKRF::GetRuntimeClassOf<ZKAppender>())) continue;
            ZKAppender* appender = static_cast<ZKAppender*>(object.object);
            if (ZKRF::IsInChain(object.runtimeClass, ZKRF::GetRuntimeClassOf<ZKConditionalAppender>()))
                routers.push_back(static_cast<ZKConditionalAppender*>(appender));
            const zk_wchar* name = appender->GetName().c_str();
            // Just the appenders that the repository holds under their own name are listed; for
            // others a later absence would prove nothing.
            if (m_repository->HasAppender(name) && m_repository->GetAppender(name) == appender)
                registered.emplace_back(ZKTX::ZKWString(appender->GetName().size(), name, ZKTX::CS_UTF16,
                                                        GetSystemHeapAllocator()),
                                        appender);
        }
        m_repository->ActivateAppenders();
        std::vector<ZKAppender*> gone;
        for (const auto& entry : registered) {
            const zk_wchar* name = entry.first.c_str();
            // A missing name, or another object under it, means the appender is gone. The old
            // pointer is compared and not followed.
            if (!m_repository->HasAppender(name) || m_repository->GetAppender(name) != entry.second) {
                gone.push_back(entry.second);
                Forget(entry.second);
            }
        }
        const auto isGone = [&](ZKAppender* appender) {
            return appender != nullptr && std::find(gone.begin(), gone.end(), appender) != gone.end();
        };
        for (ZKConditionalAppender* router : routers) {
            // A deleted router must be passed over before its branches are read.
            if (isGone(router)) continue;
            ZKAppender* first = router->GetAppender(true);
            ZKAppender* second = router->GetAppender(false);
            if (isGone(first) || isGone(second))
                router->SetAppender(isGone(first) ? nullptr : first, isGone(second) ? nullptr : second);
        }
    }

    // Compares addresses without reading the object, so it can be called for one already deleted.
    // Continuing from erase's result keeps the iterator valid.
    void Forget(const void* object) {
        for (auto it = m_objects.begin(); it != m_objects.end();)
            it = it->second.object == object ? m_objects.erase(it) : std::next(it);
    }

    // The arguments the value's items make; false when there are more than a call can take.
    bool SetArguments(ZKRF::ZKMethodInvokeContext& context, const ZKTX::ZKWString& value) {
        const std::vector<Token> items = Split(Text(value.data(), value.size()), IsArgumentSeparator);
        zk_uint32 index = 0;
        for (const Token& token : items) {
            if (index >= ZKRF::kMaxArguments) return false;
            const Text item = token.text;
            zk_int32 level = 0;
            // The order of the tests settles ambiguous words: a level name wins over an object of
            // that name, and an object named "5" over the number 5.
            if (ParseLogLevel(item.data(), item.size(), level)) {
                context.SetArgument(index, ZKLogLevel(level));
            } else if (Equals(item, "true") || Equals(item, "yes")) {
                context.SetArgument(index, true);
            } else if (Equals(item, "false") || Equals(item, "no")) {
                context.SetArgument(index, false);
            } else if (Equals(item, "0")) {
                // Zero needs its own test because LeadingNumber also answers 0 for text without a
                // number.
                context.SetArgument(index, static_cast<zk_int32>(0));
            } else if (Equals(item, "NULL")) {
                context.SetNullArgument(index);
            } else if (const auto object = m_objects.find(item); object != m_objects.end()) {
                context.SetUntypedArgument(index, object->second);
            } else if (std::count(item.begin(), item.end(), u'.') <= 1 && LeadingNumber(item) != 0.0) {
                // More than one dot rules a number out, so "1.2.3" becomes text, while "12px" is
                // passed as 12 because its tail is ignored.
                context.SetArgument(index, LeadingNumber(item));
            } else {
                // Anything else: the whole value is one text, and the items end here.
                context.SetArgument(index, value.c_str());
                // The text starts at the value's beginning and not at this item: "true, hello"
                // gives true as argument 0 and "true, hello" as argument 1.
                return true;
            }
            ++index;
        }
        return true;
    }

    void ConfigureLogger(Text key, const std::vector<Token>& tokens, const ZKTX::ZKWString& value) {
        ZKCategory* category = nullptr;
        if (Equals(tokens[1].text, "RootLogger")) {
            category = m_repository->GetRootCategory();
        } else if (Equals(tokens[1].text, "Logger") && tokens.size() >= 3) {
            if (Equals(tokens[2].text, "ROOT")) {
                category = m_repository->GetRootCategory();
            } else {
                // The name runs to the end of the key, dots included: in
                // "Core_Logging.Logger.Net.Http" the third token starts at 20, which leaves the 8
                // characters "Net.Http".
                const ZKTX::ZKWString name(key.size() - tokens[2].start, key.data() + tokens[2].start, ZKTX::CS_UTF16,
                                           GetSystemHeapAllocator());
                category = m_repository->CreateCategory(name.c_str());
            }
        }
        if (category == nullptr) return;
        for (const Token& token : Split(Text(value.data(), value.size()), IsLoggerSeparator)) {
            zk_int32 level = 0;
            // Items apply from left to right, so the last level wins, as does the last of
            // TERMINATE and THROUGH. Any other word is taken as an appender name, a misspelt level
            // included.
            if (ParseLogLevel(token.text.data(), token.text.size(), level)) {
                category->SetLevel(level);
            } else if (Equals(token.text, "TERMINATE")) {
                category->SetTerminating(true);
            } else if (Equals(token.text, "THROUGH")) {
                category->SetTerminating(false);
            } else {
                const ZKTX::ZKWString name(token.text.size(), token.text.data(), ZKTX::CS_UTF16, GetSystemHeapAllocator());
                category->AddAppender(name.c_str());
            }
        }
    }

    ZKSY::SettingsTable* m_properties;
    ZKCategoryRepository* m_repository;
    ObjectMap m_objects;
};

}  // namespace ZKLoggingConfigurationDetail

bool IsConfigurableClass(const char* className) {
    if (className == nullptr) return false;
#define ZKLG_CONFIGURABLE_CLASS_TEST(name) \
    if (std::strcmp(className, name) == 0) return true;
    ZKLG_CONFIGURABLE_CLASSES(ZKLG_CONFIGURABLE_CLASS_TEST)
#undef ZKLG_CONFIGURABLE_CLASS_TEST
    return false;
}

bool IsConfigurableSetter(const char* className, const char* methodName) {
    if (className == nullptr || methodName == nullptr) return false;
// Class and method have to match within the same entry; a listed method name on another class is
// refused.
#define ZKLG_CONFIGURABLE_SETTER_TEST(cls, method) \
    if (std::strcmp(className, cls) == 0 && std::strcmp(methodName, method) == 0) return true;
    ZKLG_CONFIGURABLE_SETTERS(ZKLG_CONFIGURABLE_SETTER_TEST)
#undef ZKLG_CONFIGURABLE_SETTER_TEST
    return false;
}

bool ParseLogLevel(const zk_wchar* token, zk_size_t length, zk_int32& level) {
    using namespace ZKLoggingConfigurationDetail;
    const Text text(token, length);
#define ZKLG_NAMED_LEVEL_TEST(name, value) \
    if (Equals(text, #name)) {             \
        level = value;                     \
        return true;                       \
    }
    // Expands to one test per named level; "WARN" gives 1300000001. When nothing matches, the
    // function returns false and leaves level unchanged.
    ZKLG_LOG_LEVEL_LIST(ZKLG_NAMED_LEVEL_TEST)
#undef ZKLG_NAMED_LEVEL_TEST
    const std::vector<Token> parts = Split(text, IsLevelSeparator);
    // The word has to open the token: "LogLevel(5)" splits into "LogLevel" and "5", whereas
    // "(LogLevel" starts at 1 and is refused. Plain "LogLevel" is accepted as 0.
    if (parts.empty() || parts[0].start != 0 || !Equals(parts[0].text, "LogLevel")) return false;
    zk_uint32 value = 0;
    if (parts.size() > 1) {
        const Text number = parts[1].text;
        zk_size_t i = 0;
        bool negative = false;
        if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) negative = number[i++] == u'-';
        // Unsigned arithmetic wraps where signed would overflow: 4294967295 ends up as -1. Reading
        // stops at the first character that isn't a digit.
        for (; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i) value = value * 10u + (number[i] - u'0');
        if (negative) value = 0u - value;
    }
    level = static_cast<zk_int32>(value);
    return true;
}

bool ConfigureLoggingFromProperties(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap) {
    if (properties == nullptr || !IsLogManagerEnabled()) return false;
    ZKCategoryRepository* repository = GetLogManager()->GetRepository();
    if (repository == nullptr) return false;
    // The heap serves the map's nodes during this call; the objects created come from the log
    // manager's allocator instead.
    ZKLoggingConfigurationDetail::Configuration configuration(properties, repository,
                                                              heap != nullptr ? heap : GetSystemHeapAllocator());
    return configuration.Run();
}

}  // namespace ZKLG
