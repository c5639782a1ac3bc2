// Stand-in for: front end — the front end as the game manager drives it
// The front end's windows and dialogs that the real manager does not make yet, as the game's
// events drive them. Hooks log to the game call log; its answers come from the test's answers
// when one is set, else those of an idle front end. Delete when the front end lands.

#pragma once
#ifndef ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H
#define ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

struct AppMouseEvent;
class AppPadState;
class IDrawContext;


// The calls of the front end that the real FeManager (which derives from this) does not make
// real yet, answered as an idle front end would.
class FeManagerStandIn : public GameStandIn {
public:
    FeManagerStandIn() : GameStandIn("FeManager") {}
public:
};


// The real manager over the calls above.
#include "Title/Source/Game/FrontEnd/FeManager.h"  // IWYU pragma: export

#endif  // ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H
