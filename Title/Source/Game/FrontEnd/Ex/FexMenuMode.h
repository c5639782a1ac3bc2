// The menu modes a command popup holds while it is open: per mode a menu-state category to keep
// switched on and six flags (F0 save request at the end, F1 menu-open lock, F2 soul display forced,
// F3 operators suspended, F4 the application's input flag cleared, F5 the application's input state
// reset at the end). A mode outside 0-7 changes nothing. The application side (F4, F5) is reached
// through a hook the application installs; without it those flags are skipped and the save request
// goes to the running game's save-load system.
//
// Contract: main thread only; O(1). Each flag acts only while the front-end manager exists; the
// record becomes active or inactive either way.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeManager;

namespace FrontendEx {

struct FexMenuModeRow {
    zk_int32 category;  // -1: none
    zk_uint8 flags[6];  // F0-F5
};

// What the application lends the menu modes.
class FexMenuModeApplication {
public:
    virtual ~FexMenuModeApplication() = default;
    // The application's input flag byte.
    virtual void SetInputFlag(zk_uint8 value) = 0;
    // Clears the pressed and held state of the application's input.
    virtual void ResetInputState() = 0;
    // The save request of a menu that closes (code 10).
    virtual void RequestMenuSave() = 0;
};
// Not owned; null: none.
void SetFexMenuModeApplication(FexMenuModeApplication* application);
FexMenuModeApplication* GetFexMenuModeApplication();

struct FexMenuMode {
    static constexpr zk_int32 kNone = -1;
    static constexpr zk_int32 kModeCount = 8;

    zk_int32 mode = kNone;
    MenuStateCategoryHolder holder;
    zk_int32 active = 0;

    FexMenuMode() = default;
    explicit FexMenuMode(zk_int32 value) : mode(value) {}

    // The row of the mode; the empty row (category -1, no flag) outside 0-7.
    static const FexMenuModeRow& RowOf(zk_int32 mode);

    // Through the game's front-end manager, or the one given (null: none).
    void Begin();
    void Begin(FeManager* manager);
    void End();
    void End(FeManager* manager);
};

}  // namespace FrontendEx
