// Runs an action and answers the message of the panic it raised, or "(no panic)". Tests run with
// the panic mode "ThrowException", so a panic arrives as corvale2::ZKPanicException.
#pragma once

#include <string>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKTest {

template <class F>
std::string PanicText(F&& action) {
    try {
        std::forward<F>(action)();
    } catch (const corvale2::ZKPanicException& e) {
        return e.what();
    }
    return "(no panic)";
}

}  // namespace ZKTest
