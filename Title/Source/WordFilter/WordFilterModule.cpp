/*
 * Makes the lexicon and the rule classes known to the reflection system by name, so that archives
 * can construct and serialise them. The public function runs once and calls one template per
 * class; the template names the class before it hands over the loading and the saving method.
 */
#include "Title/Source/WordFilter/WordFilterModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCRule.h"

namespace WordFilterModuleDetail {

// The loading form first, as the archives look them up.
template <class T>
void RegisterArchived(const char* name, const zk_wchar* wideName) {
    // Both overloads share the name _Serialize, so a bare &T::_Serialize would be ambiguous;
    // casting to these pointer types picks one by its archive parameter.
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (T::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    // Statics of a template function exist once per T, so each class has its own constructor and
    // invokers, and the addresses registered below stay valid until the program ends.
    static ZKRF::ZKConcreteConstructor<T> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<T>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace WordFilterModuleDetail

void RegisterTitleWordFilterModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    using namespace WordChecker::detail;
    using WordFilterModuleDetail::RegisterArchived;
    RegisterArchived<WCLexicon>(ZKRF_NAMES("WCLexicon"));
    RegisterArchived<WCPlainRule>(ZKRF_NAMES("WCPlainRule"));
    RegisterArchived<WCExchangeRule>(ZKRF_NAMES("WCExchangeRule"));
    RegisterArchived<WCAlternationRule>(ZKRF_NAMES("WCAlternationRule"));
    RegisterArchived<WCDeleteCharRule>(ZKRF_NAMES("WCDeleteCharRule"));
    RegisterArchived<WCSkipReadingRule>(ZKRF_NAMES("WCSkipReadingRule"));
    RegisterArchived<WCReverseRule>(ZKRF_NAMES("WCReverseRule"));
    RegisterArchived<WCToLowerRule>(ZKRF_NAMES("WCToLowerRule"));
}
