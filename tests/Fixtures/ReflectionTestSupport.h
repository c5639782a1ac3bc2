// Helpers the reflection tests share: a class's runtime class in short, and registrations made once
// however often a test runs (the registry keeps them for the life of the process).
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKTest {

template <class T>
ZKRF::ZKRuntimeClass* RC() {
    return ZKRF::GetRuntimeClassOf<T>();
}

}  // namespace ZKTest

// Runs a test's registrations once, however often the test runs.
#define ZK_TEST_REGISTER_ONCE(...)                          \
    static const bool registeredOnce = [] {                 \
        __VA_ARGS__;                                        \
        return true;                                        \
    }();                                                    \
    (void)registeredOnce
