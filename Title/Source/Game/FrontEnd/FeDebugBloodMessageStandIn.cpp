/*
 * Writes one blood message whose content comes from the command line or a system property. Both
 * sources are parsed by ParseContent into one shared state, and Step, called repeatedly, sends the
 * content once the server is in the world and logged in. The command line has to be taken before
 * the first Step to win over the property.
 */
#include "Title/Source/Game/FrontEnd/FeDebugBloodMessageStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/FrontEnd/FeDebugLines.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeDebugBloodMessageDetail {

struct State {
    bool pending = false;
    // Set once either source has given its answer; it keeps the property from being read again on
    // later steps.
    bool propertyAsked = false;
    PlayerMessageContent content;
};

State& TheState() {
    static State state;
    return state;
}

// A whole number of at most six characters (a sign and digits); false for anything else.
bool ReadNumber(const std::u16string& text, zk_size_t begin, zk_size_t end, zk_int32& out) {
    // Six characters hold at most 999999, so the sum below cannot overflow. An empty range is
    // refused, which makes "1,,2" and a trailing comma fail.
    if (begin >= end || end - begin > 6) return false;
    bool negative = text[begin] == u'-';
    zk_size_t i = negative ? begin + 1 : begin;
    if (i >= end) return false;
    zk_int32 value = 0;
    for (; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + zk_int32(text[i] - u'0');
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace FeDebugBloodMessageDetail

bool FeDebugBloodMessage::ParseContent(const std::u16string& text, PlayerMessageContent& out) {
    zk_int32 values[5] = {PlayerMessageContent::kNone, PlayerMessageContent::kNone, PlayerMessageContent::kNone,
                          PlayerMessageContent::kNone, PlayerMessageContent::kNoConjunction};
    zk_size_t begin = 0;
    int count = 0;
    for (;;) {
        const zk_size_t comma = text.find(u',', begin);
        const zk_size_t end = comma == std::u16string::npos ? text.size() : comma;
        // The count is tested first, so a sixth number is refused before anything is written past
        // the array. For "3,-1,12" three values are read and the last two keep their defaults.
        if (count == 5 || !FeDebugBloodMessageDetail::ReadNumber(text, begin, end, values[count])) return false;
        ++count;
        if (comma == std::u16string::npos) break;
        begin = comma + 1;
    }
    for (int i = 0; i < 4; ++i)
        if (values[i] < -1 || values[i] > 32767) return false;
    if (values[4] < 0 || values[4] > 255) return false;
    // Assigned only after every check has passed, so a refused text leaves out as it was.
    out.template1 = zk_int16(values[0]);
    out.template2 = zk_int16(values[1]);
    out.word1 = zk_int16(values[2]);
    out.word2 = zk_int16(values[3]);
    out.conjunction = zk_uint8(values[4]);
    return true;
}

bool FeDebugBloodMessage::TakeCommandLine(const std::vector<std::u16string>& arguments) {
    std::u16string found;
    // Without the key propertyAsked stays false, and the system property still gets its turn.
    if (!FeDebugLines::FindCommandLineValue(arguments, kKey, found)) return true;
    FeDebugBloodMessageDetail::State& state = FeDebugBloodMessageDetail::TheState();
    state.propertyAsked = true;
    if (!ParseContent(found, state.content)) {
        // A malformed value also cancels a message taken earlier, and the property is not tried in
        // its place.
        state.pending = false;
        return false;
    }
    state.pending = true;
    return true;
}

void FeDebugBloodMessage::TakeSystemProperty() {
    FeDebugBloodMessageDetail::State& state = FeDebugBloodMessageDetail::TheState();
    if (state.propertyAsked) return;
    state.propertyAsked = true;
    const std::u16string value = FeDebugLines::SystemPropertyValue(kKey);
    if (value.empty()) return;
    if (!ParseContent(value, state.content)) {
        ZKKR::TraceWithCategory("FrontEnd", "Debug.Online.BloodMessage: the content is not 1 to 5 numbers; nothing is written");
        return;
    }
    state.pending = true;
}

void FeDebugBloodMessage::Step(NetSvrManager& server) {
    TakeSystemProperty();
    FeDebugBloodMessageDetail::State& state = FeDebugBloodMessageDetail::TheState();
    if (!state.pending || server.GetPhase() != NetSvrManager::kPhaseInWorld || server.GetLoginStatus() != 1) return;
    // When the server does not take the message, pending stays set and the next Step tries again.
    if (!server.CreateBloodMessage(state.content)) return;
    state.pending = false;
    ZKKR::TraceWithCategory("FrontEnd", "Debug.Online.BloodMessage: the message is being written");
}

bool FeDebugBloodMessage::IsPending() { return FeDebugBloodMessageDetail::TheState().pending; }

// Resets propertyAsked as well, so the next Step reads the system property afresh.
void FeDebugBloodMessage::Clear() { FeDebugBloodMessageDetail::TheState() = FeDebugBloodMessageDetail::State(); }
