// A recorded input file played into the headless devices: the system keyboard and the pad in
// XInput slot 0 take, at the start of each frame a line names, the state that line gives, and keep
// it until the next line.
//
// The file is text, one state per line:
//   FRAME TOKEN...
// FRAME is the number of the frame the state starts at (the first frame the game runs is 1; a
// line at 0 holds before it), each line's above the last one's. The tokens name what is down or
// where it stands; everything a line leaves out is up or centred:
//   key:NAME   a key held, by its key constant's name (key:W, key:SPACE, key:LSHIFT, key:1)
//   pad:NAME   a pad button held: UP DOWN LEFT RIGHT START BACK LS RS LB RB A B X Y
//   LT=N RT=N  a trigger, 0 to 255
//   LX=N LY=N RX=N RY=N  a stick axis, -32768 to 32767 (up and right positive)
// A "#" starts a comment that runs to the end of its line; blank lines are skipped. A line with a
// frame and no token releases everything. The pad is connected only when some line names a pad
// token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/DInput/DInput.h"

namespace plat::dinput {

struct InputScriptState {
    int32_t frame = 0;
    std::vector<uint8_t> keys;  // scan codes held, in the order the line names them
    XINPUT_GAMEPAD pad{};
};

struct InputScript {
    std::vector<InputScriptState> states;  // in frame order
    bool usesPad = false;
};

// The longest file and line the parser takes.
inline constexpr size_t kInputScriptMaxBytes = size_t(4) << 20;
inline constexpr size_t kInputScriptMaxLine = 4096;
inline constexpr int32_t kInputScriptMaxFrame = 100000000;

// False with "line N: ..." in error (the script left empty) for an unknown token, a value out of
// range, a frame that is not after the line before's, a line that is too long or a text that is.
bool ParseInputScript(const std::string& text, InputScript* script, std::string* error);

// Plays the script from now on: the line at frame 0 (if any) holds at once, each later line from
// the start of its frame (the window layer's frame count). Replaces a script played before.
void PlayInputScript(const InputScript& script);
// States of the played script applied so far.
int32_t GetInputScriptStatesApplied();

}  // namespace plat::dinput
