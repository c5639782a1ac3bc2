// Reads arbitrary bytes as a recorded input file: a script the parser takes has its frames in
// rising order within range, only scan codes of the key table and a pad only when a pad token was
// read; one it refuses names its line and leaves no state.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/DInput/DInputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    plat::dinput::InputScript script;
    std::string error;
    if (!plat::dinput::ParseInputScript(text, &script, &error)) {
        if (!script.states.empty() || error.compare(0, 5, "line ") != 0) std::abort();
        return 0;
    }
    int32_t previous = -1;
    bool padSeen = false;
    for (const plat::dinput::InputScriptState& state : script.states) {
        if (state.frame <= previous || state.frame > plat::dinput::kInputScriptMaxFrame) std::abort();
        previous = state.frame;
        for (uint8_t code : state.keys) {
            bool known = false;
            for (BYTE scan : plat::dinput::kKeyScanCodes) known = known || scan == code;
            if (!known) std::abort();
        }
        const XINPUT_GAMEPAD& pad = state.pad;
        padSeen = padSeen || pad.wButtons != 0 || pad.bLeftTrigger != 0 || pad.bRightTrigger != 0 ||
                  pad.sThumbLX != 0 || pad.sThumbLY != 0 || pad.sThumbRX != 0 || pad.sThumbRY != 0;
    }
    if (padSeen && !script.usesPad) std::abort();
    return 0;
}
