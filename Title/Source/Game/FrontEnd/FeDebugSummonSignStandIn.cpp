/*
 * Keeps one request for a summon sign in a single shared state and hands it to the online manager
 * once that can take it. The kind comes from a command-line property, a run option or the system
 * property, each checked by the same parser. Step is called again and again: it reads the system
 * property at most once, then waits until the sign manager accepts the request.
 */
#include "Title/Source/Game/FrontEnd/FeDebugSummonSignStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/FrontEnd/FeDebugLines.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"

namespace FeDebugSummonSignDetail {

// propertyAsked bars the system property from being read: it is set by its first read or by a
// value found earlier on the command line.
struct State {
    bool pending = false;
    bool propertyAsked = false;
    zk_int32 kind = 0;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace FeDebugSummonSignDetail

// Two characters at most keep the sum small: "19" gives 1, then 1 * 10 + 9 = 19 and passes, "20"
// fails the range check, and "07" reads as 7.
bool FeDebugSummonSign::ParseKind(const std::u16string& text, zk_int32& out) {
    if (text.empty() || text.size() > 2) return false;
    zk_int32 value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + zk_int32(c - u'0');
    }
    if (value >= kKindCount) return false;
    out = value;
    return true;
}

bool FeDebugSummonSign::TakeCommandLine(const std::vector<std::u16string>& arguments) {
    std::u16string found;
    if (!FeDebugLines::FindCommandLineValue(arguments, kKey, found)) return true;
    FeDebugSummonSignDetail::State& state = FeDebugSummonSignDetail::TheState();
    // Set before parsing, so a malformed command-line value does not fall back to the system
    // property.
    state.propertyAsked = true;
    state.pending = ParseKind(found, state.kind);
    return state.pending;
}

bool FeDebugSummonSign::TakeOption(const std::vector<std::u16string>& arguments, std::string& error) {
    const std::u16string* value = nullptr;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != kOption) continue;
        if (i + 1 >= arguments.size()) {
            error = "--summon-sign needs a sign kind 0-19";
            return false;
        }
        // The value is consumed with its option, and a later option overwrites an earlier one, so
        // only the last value is parsed.
        value = &arguments[++i];
    }
    if (value == nullptr) return true;
    zk_int32 kind = 0;
    if (!ParseKind(*value, kind)) {
        std::string text;
        for (const char16_t c : *value) text += c < 0x80 ? static_cast<char>(c) : '?';
        error = "--summon-sign takes a sign kind 0-19, not \"" + text + "\"";
        return false;
    }
    // The state is touched only after a successful parse: a refused option leaves an earlier
    // request as it was, an accepted one replaces it.
    FeDebugSummonSignDetail::State& state = FeDebugSummonSignDetail::TheState();
    state.propertyAsked = true;
    state.pending = true;
    state.kind = kind;
    return true;
}

void FeDebugSummonSign::TakeSystemProperty() {
    FeDebugSummonSignDetail::State& state = FeDebugSummonSignDetail::TheState();
    if (state.propertyAsked) return;
    state.propertyAsked = true;
    const std::u16string value = FeDebugLines::SystemPropertyValue(kKey);
    if (value.empty()) return;
    if (!ParseKind(value, state.kind)) {
        ZKKR::TraceWithCategory("FrontEnd", "Debug.Online.SummonSign: the kind is not a number 0-19; no sign is placed");
        return;
    }
    state.pending = true;
}

void FeDebugSummonSign::Step(NetSvrManager& server) {
    TakeSystemProperty();
    FeDebugSummonSignDetail::State& state = FeDebugSummonSignDetail::TheState();
    if (!state.pending || server.GetPhase() != NetSvrManager::kPhaseInWorld || server.GetLoginStatus() != 1) return;
    NetSvrSummonSignManager* signs = server.GetSummonSignManager();
    // The request is cleared only past this line, so a missing sign manager or a refusal leaves it
    // for the next call.
    if (signs == nullptr || !signs->PlaceOwnSignByCovenant(state.kind)) return;
    state.pending = false;
    ZKKR::TraceWithCategory("FrontEnd", "Debug.Online.SummonSign: an own sign of kind %d is being placed", state.kind);
}

bool FeDebugSummonSign::IsPending() { return FeDebugSummonSignDetail::TheState().pending; }

// This resets propertyAsked as well, so the next Step reads the system property again.
void FeDebugSummonSign::Clear() { FeDebugSummonSignDetail::TheState() = FeDebugSummonSignDetail::State(); }
