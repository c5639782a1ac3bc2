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
#include "Title/Source/Game/FrontEnd/FeDoWhileJob.h"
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
    bool IsCommonOperatorIdle() const;
    bool IsFrontendBusy() const;
    // ---- The in-game windows the event system opens: the talk menu (with its answer), the menu
    // operator's busy flag, the window system's busy flag and the current menu state. Every open
    // sets its window's field, every close clears it; tests clear the fields to play the player
    // finishing a window. Each call is logged ("OpenTalkMenu <first choice>", "CloseTalkMenu", ...).
    bool talkMenuOpen = false;
    bool menuOperatorBusy = false;
    bool windowSystemBusy = false;
    zk_int32 talkMenuAnswer = 0;
    zk_int32 menuState = 0;
    void OpenTalkMenu(zk_int32 first, zk_int32 second) {
        (void)second;
        talkMenuOpen = true;
        talkMenuAnswer = -1;
        LogValue("OpenTalkMenu", first);
    }
    void CloseTalkMenu() {
        talkMenuOpen = false;
        Log("CloseTalkMenu");
    }
    void ResetMenuState() {
        menuState = 0;
        Log("ResetMenuState");
    }
    // Whether any dialog, menu or window of the front end is busy.
    bool IsAnyDialogBusy() const;
};

// The answers a test gives in the front end's place (none by default: the common operator idle,
// not busy).
class FrontEndStandInAnswers {
public:
    virtual ~FrontEndStandInAnswers() = default;
    virtual bool IsCommonOperatorIdle() const = 0;
    virtual bool IsFrontendBusy() const = 0;
};
// Not owned; null: the defaults.
void SetFrontEndStandInAnswers(const FrontEndStandInAnswers* answers);

// The real manager over the calls above.
#include "Title/Source/Game/FrontEnd/FeManager.h"  // IWYU pragma: export

#endif  // ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H
