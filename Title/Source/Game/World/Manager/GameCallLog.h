// The game's call log: one line per hook the game manager and the stand-ins of its subsystems
// call, "<who>.<hook>", followed by the frame time or an integer argument when the hook takes
// one. Off by default; tests turn it on and compare the lines, and the game manager logs only
// the calls they check (its order of managers, the frames' steps, what is made and destroyed).
// Safe to write from several threads at once (the draw hooks log from the render-pass tasks).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameCallLog {
public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Add(const char* who, const char* hook);
    static void Add(const char* who, const char* hook, zk_float32 frameTime);
    // "<who>.<hook> <value>" for hooks that take an integer argument.
    static void AddValue(const char* who, const char* hook, zk_int64 value);
    static const std::vector<std::string>& Lines();
    static void Clear();
};
