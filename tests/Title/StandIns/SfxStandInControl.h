// What a test steers and reads of the effect system stand-in: it answers in its place and hears the
// effects made while registered, which the first GetSfxStandInControl does; ResetSfxStandInControl
// gives the defaults of a world that comes up at once and forgets the effects.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

struct SfxStandInState {
    bool effectsReady = true;
    // Each effect the effect system made, in order.
    std::vector<RaveloSfxSystem::CreatedSfx> createdSfx;
};

struct SfxStandInControl final : SfxStandInAnswers, SfxSystemStandInRecord, SfxStandInState {
    bool IsReady() const override { return effectsReady; }
    void RecordSfx(const RaveloSfxSystem::CreatedSfx& made) override { createdSfx.push_back(made); }
};

inline SfxStandInControl& GetSfxStandInControl() {
    static SfxStandInControl control;
    static const bool registered =
        (SetSfxStandInAnswers(&control), SetSfxSystemStandInRecord(&control), true);
    (void)registered;
    return control;
}
inline void ResetSfxStandInControl() {
    SfxStandInControl& control = GetSfxStandInControl();
    static_cast<SfxStandInState&>(control) = SfxStandInState();
}
