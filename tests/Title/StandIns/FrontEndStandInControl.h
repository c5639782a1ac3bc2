// What a test steers of the running game's operator stand-ins (the title's play, the now-loading display's
// close): it answers in their place while registered, which the first GetFrontEndStandInControl does;
// ResetFrontEndStandInControl gives the defaults of a world that comes up at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeOperatorStandIns.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

struct FrontEndStandInState {
    // The title operator asks for a play once at the title, as its "start" would; Reset turns it off, so a
    // test starts its plays itself unless it sets it.
    bool frontEndStartsPlay = true;
    bool frontEndLoadingClosed = true;
};

struct FrontEndStandInControl final : FeOperatorStandInAnswers, FrontEndStandInState {
    bool StartsPlay() const override { return frontEndStartsPlay; }
    bool IsNowLoadingClosed() const override { return frontEndLoadingClosed; }
};

inline FrontEndStandInControl& GetFrontEndStandInControl() {
    static FrontEndStandInControl control;
    static const bool registered = (SetFeOperatorStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetFrontEndStandInControl() {
    FrontEndStandInControl& control = GetFrontEndStandInControl();
    static_cast<FrontEndStandInState&>(control) = FrontEndStandInState();
    control.frontEndStartsPlay = false;
}
