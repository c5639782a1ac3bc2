// What a test steers of the effect system stand-in: it answers in its place while registered, which the
// first GetSfxStandInControl does; ResetSfxStandInControl gives the defaults of a world that comes up at
// once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

struct SfxStandInState {
    bool effectsReady = true;
};

struct SfxStandInControl final : SfxStandInAnswers, SfxStandInState {
    bool IsReady() const override { return effectsReady; }
};

inline SfxStandInControl& GetSfxStandInControl() {
    static SfxStandInControl control;
    static const bool registered = (SetSfxStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetSfxStandInControl() {
    SfxStandInControl& control = GetSfxStandInControl();
    static_cast<SfxStandInState&>(control) = SfxStandInState();
}
