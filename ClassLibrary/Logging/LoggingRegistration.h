// The registration steps the logging modules repeat for each of their reflected classes.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace ZKLG {

namespace LoggingRegistration {

// Names the class, links it to its reflection base and registers its argument-less constructor.
template <class T, class Base>
void RegisterConstructibleClass(const char* name, const zk_wchar* wideName) {
    ZKRF::NameClass<T>(name, wideName);
    ZKRF::LinkBaseClass<T, Base>();
    static ZKRF::ZKConcreteConstructor<T> constructor;
}

// Registers the member function under the name in T's method table; the invoker is this
// instantiation's own static.
template <class T, auto Method>
void RegisterMethod(const char* name, const zk_wchar* wideName) {
    static const auto invoker = ZKRF::MakeMethodInvoker(Method);
    ZKRF::RegisterMethodOf<T>(&invoker, name, wideName);
}

}  // namespace LoggingRegistration

}  // namespace ZKLG
