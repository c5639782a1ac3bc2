// What a test steers of the cut-scene system stand-in: it answers in its place while registered, which the
// first GetDemoStandInControl does; ResetDemoStandInControl gives the defaults of a world that comes up at
// once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Demo/DemoStandIn.h"

struct DemoStandInState {
    bool cutScenePlaying = false;
};

struct DemoStandInControl final : DemoStandInAnswers, DemoStandInState {
    bool IsPlaying() const override { return cutScenePlaying; }
};

inline DemoStandInControl& GetDemoStandInControl() {
    static DemoStandInControl control;
    static const bool registered = (SetDemoStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetDemoStandInControl() {
    DemoStandInControl& control = GetDemoStandInControl();
    static_cast<DemoStandInState&>(control) = DemoStandInState();
}
