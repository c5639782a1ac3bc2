/*
 * Turns a text of frame-stamped input states into an InputScript, then feeds those states to the
 * headless keyboard and XInput slot 0 as frames start. Parsing fills a local script line by line
 * and hands it over only once the whole text has passed. Playback uses one process-wide player,
 * whose mutex guards the script, the index of the next state and the applied count.
 * PlayInputScript loads the player, applies what is already due and then installs the frame-start
 * hook, which applies the later states.
 */
#include "Platform/DInput/DInputScript.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace plat::dinput {

namespace DInputScriptParse {

struct NamedCode {
    const char* name;
    uint16_t code;
};

constexpr NamedCode kKeys[] = {
#define ZK_DINPUT_SCRIPT_KEY(name, code) {#name, code},
    ZK_DINPUT_KEY_LIST(ZK_DINPUT_SCRIPT_KEY)
#undef ZK_DINPUT_SCRIPT_KEY
};

constexpr NamedCode kPadButtons[] = {
    {"UP", XINPUT_GAMEPAD_DPAD_UP},         {"DOWN", XINPUT_GAMEPAD_DPAD_DOWN},
    {"LEFT", XINPUT_GAMEPAD_DPAD_LEFT},     {"RIGHT", XINPUT_GAMEPAD_DPAD_RIGHT},
    {"START", XINPUT_GAMEPAD_START},        {"BACK", XINPUT_GAMEPAD_BACK},
    {"LS", XINPUT_GAMEPAD_LEFT_THUMB},      {"RS", XINPUT_GAMEPAD_RIGHT_THUMB},
    {"LB", XINPUT_GAMEPAD_LEFT_SHOULDER},   {"RB", XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"A", XINPUT_GAMEPAD_A},                {"B", XINPUT_GAMEPAD_B},
    {"X", XINPUT_GAMEPAD_X},                {"Y", XINPUT_GAMEPAD_Y},
};

// Exact, case-sensitive match: "LB" is found, "lb" is not. The pointer leads into a constant
// table, so it stays valid after the call.
template <size_t N>
const NamedCode* Find(const NamedCode (&table)[N], const std::string& name) {
    for (const NamedCode& entry : table) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

// A whole decimal number (an optional minus sign, then digits) within [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long* value) {
    // The length cap keeps strtoll far from overflow, so the range test below sees the true value.
    // Leading zeros count too: thirteen characters are refused even if they spell 1.
    if (text.empty() || text.size() > 12) return false;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    // Checked by hand because strtoll would accept leading blanks or a plus sign and stop quietly
    // at the first bad character, reading "1.5" as 1.
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// A token that is neither a known key nor a known value, shown as it stands (shortened).
std::string Quoted(const std::string& token) {
    std::string shown = token.size() > 40 ? token.substr(0, 40) + "..." : token;
    for (char& c : shown) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
        // negative. Each byte of a multi-byte character becomes its own "?".
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    }
    return "\"" + shown + "\"";
}

// Reads one token into the state; false with the reason in error.
bool ApplyToken(const std::string& token, InputScriptState& state, bool& usesPad, std::string& error) {
    // On a token shorter than four characters, compare uses what there is, so "key" simply fails
    // to match and ends as an unknown token.
    if (token.compare(0, 4, "key:") == 0) {
        const NamedCode* key = Find(kKeys, token.substr(4));
        if (key == nullptr) {
            error = "unknown key " + Quoted(token.substr(4));
            return false;
        }
        // A key named twice is stored twice, which is harmless: Apply sets the same byte again.
        // The 8-bit code cannot index past the 256 key bytes.
        state.keys.push_back(static_cast<uint8_t>(key->code));
        return true;
    }
    if (token.compare(0, 4, "pad:") == 0) {
        const NamedCode* button = Find(kPadButtons, token.substr(4));
        if (button == nullptr) {
            error = "unknown pad button " + Quoted(token.substr(4));
            return false;
        }
        // Buttons accumulate, so "pad:A pad:LB" holds both, whereas a repeated trigger or axis
        // keeps its last value.
        state.pad.wButtons = static_cast<WORD>(state.pad.wButtons | button->code);
        usesPad = true;
        return true;
    }
    const size_t equals = token.find('=');
    // The split is at the first "=", so "LT=1=2" leaves "1=2" as the value and ParseNumber refuses
    // it. An unlisted name such as "LZ" falls through to the unknown-token error.
    if (equals != std::string::npos) {
        const std::string name = token.substr(0, equals);
        const std::string text = token.substr(equals + 1);
        long long value = 0;
        if (name == "LT" || name == "RT") {
            if (!ParseNumber(text, 0, 255, &value)) {
                error = name + " takes a whole number from 0 to 255, not " + Quoted(text);
                return false;
            }
            (name == "LT" ? state.pad.bLeftTrigger : state.pad.bRightTrigger) = static_cast<BYTE>(value);
            usesPad = true;
            return true;
        }
        SHORT* axis = name == "LX"   ? &state.pad.sThumbLX
                      : name == "LY" ? &state.pad.sThumbLY
                      : name == "RX" ? &state.pad.sThumbRX
                      : name == "RY" ? &state.pad.sThumbRY
                                     : nullptr;
        if (axis != nullptr) {
            if (!ParseNumber(text, -32768, 32767, &value)) {
                error = name + " takes a whole number from -32768 to 32767, not " + Quoted(text);
                return false;
            }
            *axis = static_cast<SHORT>(value);
            usesPad = true;
            return true;
        }
    }
    error = "unknown token " + Quoted(token);
    return false;
}

}  // namespace DInputScriptParse

bool ParseInputScript(const std::string& text, InputScript* script, std::string* error) {
    using namespace DInputScriptParse;
    InputScript parsed;
    auto fail = [&](size_t line, const std::string& message) {
        if (error != nullptr) *error = "line " + std::to_string(line) + ": " + message;
        if (script != nullptr) *script = InputScript();
        return false;
    };
    if (text.size() > kInputScriptMaxBytes)
        return fail(0, "the file is longer than " + std::to_string(kInputScriptMaxBytes) + " bytes");
    size_t lineNumber = 0;
    size_t previousLine = 0;
    // The last line needs no newline: end becomes the text size, start moves one past it and the
    // loop stops. A final newline adds no extra line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        // Measured before the comment is cut off, so comment text and a carriage return count
        // towards the limit.
        if (end - start > kInputScriptMaxLine)
            return fail(lineNumber, "longer than " + std::to_string(kInputScriptMaxLine) + " characters");
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> tokens;
        for (size_t at = 0; at < line.size();) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
            size_t stop = at;
            while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r') ++stop;
            if (stop > at) tokens.push_back(line.substr(at, stop - at));
            at = stop;
        }
        // Skipped only after lineNumber was raised, so reported numbers match the file.
        if (tokens.empty()) continue;
        InputScriptState state;
        long long frame = 0;
        if (!ParseNumber(tokens[0], 0, kInputScriptMaxFrame, &frame))
            return fail(lineNumber, "a line starts with its frame, a whole number from 0 to " +
                                        std::to_string(kInputScriptMaxFrame) + ", not " + Quoted(tokens[0]));
        state.frame = static_cast<int32_t>(frame);
        // Frames must rise strictly, since ApplyDue stops at the first state that is not yet due.
        // A second line at frame 10 is refused, not merged.
        if (!parsed.states.empty() && state.frame <= parsed.states.back().frame)
            return fail(lineNumber, "frame " + std::to_string(state.frame) + " is not after frame " +
                                        std::to_string(parsed.states.back().frame) + " (line " +
                                        std::to_string(previousLine) + ")");
        std::string reason;
        for (size_t i = 1; i < tokens.size(); ++i) {
            if (!ApplyToken(tokens[i], state, parsed.usesPad, reason)) return fail(lineNumber, reason);
        }
        parsed.states.push_back(std::move(state));
        previousLine = lineNumber;
    }
    if (script != nullptr) *script = std::move(parsed);
    return true;
}

namespace DInputScriptPlay {

struct Player {
    std::mutex mutex;
    InputScript script;
    size_t next = 0;
    int32_t applied = 0;
};

Player& Get() {
    static Player* player = new Player();  // frames may start while the process ends
    return *player;
}

// The key array starts all up, so a key held by the previous state is released unless this one
// names it. usesPad belongs to the whole script: a line without pad tokens still centres the pad
// if another line uses it.
void Apply(const InputScript& script, const InputScriptState& state) {
    uint8_t keys[256] = {};
    for (uint8_t code : state.keys) keys[code] = 0x80;
    testing::SetKeyboardState(keys);
    if (script.usesPad) testing::SetXInputState(0, state.pad);
}

// Every line whose frame has come, in order: the last one holds.
void ApplyDue(Player& player, int32_t frame) {
    // With states at 0, 5 and 9, a first call at frame 7 applies two and leaves next at 2. States
    // passed over by a jump in frames are still applied and counted. The caller must hold the
    // player's mutex.
    while (player.next < player.script.states.size() && player.script.states[player.next].frame <= frame) {
        Apply(player.script, player.script.states[player.next]);
        ++player.next;
        ++player.applied;
    }
}

void OnFrameStart(int32_t frame) {
    Player& player = Get();
    std::lock_guard<std::mutex> lock(player.mutex);
    ApplyDue(player, frame);
}

}  // namespace DInputScriptPlay

void PlayInputScript(const InputScript& script) {
    DInputScriptPlay::Player& player = DInputScriptPlay::Get();
    {
        std::lock_guard<std::mutex> lock(player.mutex);
        player.script = script;
        player.next = 0;
        player.applied = 0;
        // Connected with a neutral pad before ApplyDue, so that a state already due is set on top
        // of it and not wiped by it.
        if (script.usesPad) testing::ConnectXInput(0, XINPUT_GAMEPAD{});
        // Frames are absolute, not counted from this call: started at frame 100, states at 10 and
        // 50 are both applied now and the second holds.
        DInputScriptPlay::ApplyDue(player, plat::win32::GetFramesRun());
    }
    // Installed after the block has released the mutex, which OnFrameStart takes for itself.
    plat::win32::SetFrameStartHook(&DInputScriptPlay::OnFrameStart);
}

int32_t GetInputScriptStatesApplied() {
    DInputScriptPlay::Player& player = DInputScriptPlay::Get();
    std::lock_guard<std::mutex> lock(player.mutex);
    return player.applied;
}

}  // namespace plat::dinput
