// What a test steers of the running game's front end: its title. ResetFrontEndStandInControl
// installs a quiet title that asks for no play, so a test starts its plays itself unless it
// installs a title that asks (ZKTest::ScopedFakeTitleOperator).
#pragma once

#include "Fixtures/FakeTitleOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

inline void ResetFrontEndStandInControl() { SetFeTitleOperatorMaker(&ZKTest::MakeQuietFakeTitleOperator); }
