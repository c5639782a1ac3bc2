// The platform's gamepad text input scripted for a test: the offline platform started with its
// overlay on, the process-wide keyboard manager back at idle with its callbacks registered, and
// the outcomes a player gives (submitted, dismissed, a platform that hands back too much).
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Steam/SteamTesting.h"
#include "Title/Source/TextInput/SoftwareKeyboardManager.h"

namespace ScriptedGamepadKeyboard {

using Script = plat::steam::testing::GamepadTextInputScript;

// Brings the manager back to idle, whatever an earlier test left it in.
inline void SettleManager() {
    SoftwareKeyboard::detail::SoftwareKeyboardManagerImpl* manager = SoftwareKeyboard::GetSoftwareKeyboardManager();
    manager->RegisterCallbacks();
    if (manager->GetState() == -1) return;
    if (manager->GetState() == 0) {
        plat::steam::testing::PostGamepadTextInputDismissed(false);
        SteamAPI_RunCallbacks();
    }
    std::u16string text;
    manager->GetText(text);
}

inline Script Overlay(bool enabled = true) {
    Script script;
    script.overlayEnabled = enabled;
    return script;
}
inline Script Submitted(const std::string& utf8) {
    Script script = Overlay();
    script.outcome = Script::Outcome::Submitted;
    script.enteredText = utf8;
    return script;
}
inline Script Dismissed() {
    Script script = Overlay();
    script.outcome = Script::Outcome::Dismissed;
    return script;
}
// The platform reset and started with the script (by default the overlay on and no outcome: the
// test posts the callbacks itself).
inline void Start(Script script = Overlay()) {
    plat::steam::testing::Reset();
    SteamAPI_Init();
    SettleManager();
    plat::steam::testing::SetGamepadTextInput(script);
}

inline void Stop() {
    SettleManager();
    plat::steam::testing::Reset();
}

// Submits text while the platform reports reportedLength bytes for it.
inline Script Overlong(const std::string& utf8, uint32_t reportedLength) {
    Script script = Submitted(utf8);
    script.reportLength = true;
    script.reportedLength = reportedLength;
    return script;
}

}  // namespace ScriptedGamepadKeyboard
