// What a test steers of the running game's front end: the now-loading stand-in's close, answered in
// its place while registered, which the first GetFrontEndStandInControl does, and the title.
// ResetFrontEndStandInControl gives the defaults of a world that comes up at once, with a quiet
// title that asks for no play, so a test starts its plays itself unless it installs a title that
// asks (ZKTest::ScopedFakeTitleOperator).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/FakeTitleOperator.h"
#include "Title/Source/Game/FrontEnd/FeOperatorStandIns.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

struct FrontEndStandInState {
    bool frontEndLoadingClosed = true;
};

struct FrontEndStandInControl final : FeOperatorStandInAnswers, FrontEndStandInState {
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
    SetFeTitleOperatorMaker(&ZKTest::MakeQuietFakeTitleOperator);
}
