// The application's four debug switches, each 0 or 1 (all 0 at start-up), flipped from the debug
// GUI's root menu. Switch 0 is the debug drawing of the boot scene (its grid and axes). Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppDebugSwitches {
public:
    static constexpr zk_int32 kCount = 4;
    static constexpr zk_int32 kDebugDrawing = 0;

    // Out-of-range indices read 0 and change nothing.
    static bool IsOn(zk_int32 index);
    static void Set(zk_int32 index, bool on);
    static void Toggle(zk_int32 index);
    static void ResetAll();
};
