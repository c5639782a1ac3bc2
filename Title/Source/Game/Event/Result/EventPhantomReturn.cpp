/*
 * Queues notices of departing visitors and plays them as a short chain of steps. AddNotice cuts
 * the id and name to fixed-size text and appends a notice; Update runs the current chain and, once
 * it is finished, has ShowNext turn the oldest notice into message, wait and reward steps. Message
 * and reward depend on both players' modes and the notice's flag. The suppress value is read when
 * a notice is added and again when it starts, and holds back the message but not the reward.
 * Update must keep being called: waits count its frame times, and only there is the session's end
 * noticed.
 */
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventPhantomReturnDetail {
constexpr zk_size_t kMaxUnits = FixedWString::kMaxLength;

// UTF-16 writes a character above U+FFFF as a high half followed by a low half, U+1F600 as D83D
// DE00. The two ranges do not overlap, so a single unit tells which half it is.
bool IsHighSurrogate(zk_wchar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(zk_wchar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// For an uncounted text that is too long this gives kMaxUnits + 1, not the real length: the one
// extra unit is how Assign learns that it has to cut. A negative length means uncounted, and null
// gives 0 whatever the length says.
zk_size_t LengthOf(const zk_wchar* text, zk_int32 length) {
    if (text == nullptr) return 0;
    if (length >= 0) return static_cast<zk_size_t>(length);
    // Only the first units are kept: an uncounted text is read no further than one past them, so
    // a name without its terminator is never read beyond that.
    zk_size_t n = 0;
    while (n <= kMaxUnits && text[n] != 0) ++n;
    return n;
}
}  // namespace EventPhantomReturnDetail

void FixedWideString31::Assign(FixedWString* out, const zk_wchar* text, zk_int32 length) {
    using namespace EventPhantomReturnDetail;
    if (out == nullptr) return;
    zk_size_t n = LengthOf(text, length);
    // A zero inside a counted text ends it: the text is shown and compared as a C string.
    for (zk_size_t i = 0; i < n; ++i) {
        if (text[i] == 0) {
            n = i;
            break;
        }
    }
    if (n > kMaxUnits) {
        n = kMaxUnits;
        // A high half in the last kept unit has lost its partner to the cut, so it goes too and 30
        // units remain. Only a text that was cut is checked; a lone half at the end of a shorter
        // one stays.
        if (IsHighSurrogate(text[n - 1])) --n;
    }
    out->Assign(text, n);
}

void FixedWideString31::AssignShownName(FixedWString* out, const zk_wchar* text, zk_int32 length) {
    using namespace EventPhantomReturnDetail;
    if (out == nullptr) return;
    FixedWString cut;
    Assign(&cut, text, length);
    // Each unit is replaced by exactly one unit, so the result keeps the length of the cut text
    // and fits the array.
    zk_wchar units[FixedWString::kMaxLength + 1] = {};
    for (zk_size_t i = 0; i < cut.size(); ++i) {
        zk_wchar unit = cut[i];
        if (unit == u'<') unit = 0xFF1C;
        if (unit == u'>') unit = 0xFF1E;
        // '#' opens the front end's colour markup ("#c[rrggbb]...#c").
        if (unit == u'#') unit = 0xFF03;
        if (unit < 0x20 || unit == 0x7F) unit = u' ';
        // A lone surrogate would pair with the message text next to it: it becomes U+FFFD.
        if (IsHighSurrogate(unit) && i + 1 < cut.size() && IsLowSurrogate(cut[i + 1])) {
            units[i] = unit;
            units[i + 1] = cut[i + 1];
            // Steps over the low half just copied; otherwise the next turn would take it for a
            // lone one and replace it.
            ++i;
            continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) unit = 0xFFFD;
        units[i] = unit;
    }
    out->Assign(units, cut.size());
}

void ShowMessageJob::ShowOnHud(FeManager* frontEnd, zk_int32 messageId, const zk_wchar* argument) {
    if (frontEnd == nullptr) return;
    const FeTextId message{kMessageCategory, messageId};
    const zk_wchar* text = message.GetText();
    if (text == nullptr || text[0] == 0) return;
    // Null and empty differ: null shows the text unformatted, while an empty string still goes
    // through Format.
    if (argument == nullptr) {
        frontEnd->ShowEventMessage(text);
        return;
    }
    frontEnd->ShowEventMessage(message.Format(argument).c_str());
}

zk_int32 ShowMessageJob::Update(FeManager* frontEnd) {
    ShowOnHud(frontEnd, m_messageId, m_text.c_str());
    m_result = kFinished;
    return m_result;
}

EventPhantomReturn::EventPhantomReturn(zk_uint8 mode) : m_mode(mode) {}

EventPhantomReturn::~EventPhantomReturn() = default;

zk_uint8 EventPhantomReturn::GetLocalPlayerMode() {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    return player != nullptr ? player->GetMode() : 0;
}

zk_uint8 EventPhantomReturn::SuppressOfResultType(zk_int32 type) {
    switch (type) {
        case 1:
        case 3:
        case 4:
        case 6:
        case 7:
        case 14:
        case 15:
        case 18:
        case 19:
        case 26:
        case 27:
        case 28:
            return 1;
        default:
            return 0;
    }
}

// The id is remembered before the queue is checked for room, so a notice dropped because four are
// waiting still counts as reported. Repeats are ignored until the id is removed, pushed out or
// cleared at the session's end.
void EventPhantomReturn::AddNotice(zk_uint8 mode, const zk_wchar* playerId, zk_int32 idLength, const zk_wchar* name,
                                   zk_int32 nameLength, zk_uint8 flag) {
    FixedWString id;
    FixedWideString31::Assign(&id, playerId, idLength);
    for (const FixedWString& reported : m_reported)
        if (reported == id) return;
    if (m_reported.full()) m_reported.erase(m_reported.begin());
    m_reported.push_back(id);
    if (m_notices.full()) return;
    Notice notice;
    notice.mode = mode;
    notice.playerId = id;
    notice.flag = flag;
    // Keeps the value of this moment; a result that arrives while the notice waits is caught by
    // the second test in ShowNext.
    notice.suppress = m_suppress;
    FixedWString shown;
    FixedWideString31::AssignShownName(&shown, name, nameLength);
    for (zk_size_t i = 0; i < shown.size(); ++i) notice.name[i] = shown[i];
    notice.name[shown.size()] = 0;
    m_notices.push_back(notice);
}

// Cuts the id just as AddNotice did, so that the two compare equal. A notice already waiting for
// this id still plays.
void EventPhantomReturn::RemoveReportedId(const zk_wchar* playerId, zk_int32 length) {
    FixedWString id;
    FixedWideString31::Assign(&id, playerId, length);
    for (auto it = m_reported.begin(); it != m_reported.end(); ++it) {
        if (*it == id) {
            m_reported.erase(it);
            return;
        }
    }
}

zk_int32 EventPhantomReturn::MessageOf(const Notice& notice) const {
    ModeRow own;
    ModeRow theirs;
    // Tested before the switch, so it overrides the per-mode messages and can give one even for a
    // mode the switch answers with 0, such as 16.
    if (ReadModeRow(m_mode, &own) && own.modeClass == 7 && ReadModeRow(notice.mode, &theirs) && theirs.byte8 != 0)
        return kDualModeMessage;
    // Matters for modes 1 to 5 only: mode 3 gives 1222001 with the flag and 1222004 without it.
    const bool flag = notice.flag != 0;
    switch (notice.mode) {
        case 1:
        case 3:
            return flag ? 1222001 : 1222004;
        case 2:
        case 4:
            return flag ? 1222002 : 1222005;
        case 5:
            return flag ? 1222003 : 1222006;
        case 6:
            return 1222008;
        case 7:
        case 8:
        case 9:
        case 10:
            return 1222007;
        case 11:
            return 1222011;
        case 12:
            return 1222010;
        case 13:
            return 1222009;
        case 14:
            return 1222013;
        case 15:
            return 1222012;
        default:
            return 0;
    }
}

void EventPhantomReturn::Push(Step::Kind kind, zk_int32 value, zk_float32 seconds) {
    if (m_stepCount >= 4) return;
    m_steps[m_stepCount].kind = kind;
    m_steps[m_stepCount].value = value;
    m_steps[m_stepCount].seconds = seconds;
    ++m_stepCount;
}

void EventPhantomReturn::ShowNext() {
    if (m_notices.empty()) return;
    // A copy, because the erase below moves the remaining notices down and a reference would then
    // show another one.
    const Notice notice = m_notices[0];
    m_notices.erase(m_notices.begin());
    const zk_int32 message = MessageOf(notice);
    // A notice without a message ends here, its reward included. No steps are set, so the next
    // Update takes the following notice.
    if (message <= 0) return;
    m_stepCount = 0;
    m_stepAt = 0;
    m_waited = 0.0f;
    if (notice.suppress == 0 && m_suppress == 0) {
        Push(Step::kMessage, message, 0.0f);
        Push(Step::kWait, 0, kMessageWait);
        FixedWideString31::Assign(&m_messageText, notice.name, -1);
    }
    ModeRow own;
    ModeRow theirs;
    if (notice.flag != 0 && ReadModeRow(m_mode, &own) && own.role == 0 && ReadModeRow(notice.mode, &theirs) &&
        theirs.modeClass == 3) {
        // The visitor's mode picks the draw: 3 gives 10040, 4 the online parameter word, and other
        // modes of this class 0. With a draw of 0 there is no reward step, but the 1.0 s wait is
        // still added.
        const zk_int32 draw = notice.mode == 3 ? kOwnerModeDraw : (notice.mode == 4 ? GetDrawParamWord() : 0);
        if (draw != 0) Push(Step::kReward, draw, 0.0f);
        Push(Step::kWait, 0, kRewardWait);
    }
}

void EventPhantomReturn::Update(zk_float32 frameTime) {
    // One pass of the chain: instant steps run on until a wait holds it.
    zk_float32 time = frameTime;
    while (m_stepAt < m_stepCount) {
        const Step& step = m_steps[m_stepAt];
        if (step.kind == Step::kMessage) {
            ShowMessageJob job(step.value, m_messageText);
            job.Update(GetFrontEnd());
        } else if (step.kind == Step::kReward) {
            Remunerate(step.value);
        } else {
            // The first wait reached uses up the frame's time, and any excess over a wait is
            // dropped. With frames of 0.5 s the message's wait ends in its 14th Update, the reward
            // is given in that same call, and the reward's wait ends two calls later.
            m_waited += time;
            time = 0.0f;
            if (m_waited < step.seconds) break;
            m_waited = 0.0f;
        }
        ++m_stepAt;
    }
    if (m_stepAt >= m_stepCount) {
        m_stepCount = 0;
        m_stepAt = 0;
        ShowNext();
    }
    // Comes after ShowNext, so a notice started in this call was still judged by the old suppress
    // value. Waiting notices and the chain being played outlive the session.
    if (!IsSessionActive()) {
        m_suppress = 0;
        m_reported.clear();
    }
}

bool EventPhantomReturn::ReadModeRow(zk_uint8 mode, ModeRow* out) const {
    // The table has a row for each mode 0-17: the world's owner (mode 0) reads its row as well,
    // or the owner's reward would never be given.
    if (mode > 17 || out == nullptr) return false;
    const zk_uint8* row =
        static_cast<const zk_uint8*>(GetChrStandInTables().FindRow(ChrStandInTables::kChrModeParam, mode));
    // The table refuses rows shorter than its 12 bytes, so byte 8 is inside the row.
    if (row == nullptr) return false;
    out->modeClass = row[0];
    out->role = row[1];
    out->byte8 = row[8];
    return true;
}

// Without online play this is false, so Update then empties the remembered ids every frame.
bool EventPhantomReturn::IsSessionActive() const {
    if (!NetIsOnlineSetUp()) return false;
    const NetOnlineManager* online = NetGetOnlineManager();
    return (online != nullptr && online->IsInSession()) || NetIsOtherMemberConnected();
}

FeManager* EventPhantomReturn::GetFrontEnd() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

zk_int32 EventPhantomReturn::GetDrawParamWord() const {
    return NetIsOnlineSetUp() ? NetGetOnlineParamWord(kDrawParamWord) : 0;
}

// Update moves on whatever happens here: without a game, event manager or window manager the
// reward is skipped and not tried again.
void EventPhantomReturn::Remunerate(zk_int32 draw) {
    const GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr)
        windows->ShowItemLotReward(EventItemDraw{draw, 0}, 1);
}
