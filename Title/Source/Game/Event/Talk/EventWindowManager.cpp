/*
 * Keeps one event window kind current in m_kind and follows it until the player answers, walks
 * away or the script closes it. The text windows build their text first, then switch kinds through
 * Close, which runs the old kind's close action, then open the new window and store its anchor.
 * Update compares the player with that anchor and asks the front end whether the window is gone.
 * Answers are read back from the front end and mapped to small codes. Item draws roll a lot, give
 * the result to the inventory unless it is a preview, and then show a notice. Script commands
 * become text specs through a layout table.
 */
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/FrontEnd/FeAdoptionItemList.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"

namespace EventWindowManagerDetail {
constexpr zk_int32 kQuestionYesText = 200;
constexpr zk_int32 kQuestionNoText = 201;
constexpr zk_int32 kMessageTitleText = 100;
constexpr zk_int32 kSystemMessageText = 100;
constexpr zk_int32 kFormatTextCategory = 8;
constexpr zk_int32 kNameCategory = 12;
constexpr zk_int32 kNpcListMenu = 24;
constexpr zk_int32 kNpcChoiceFirst = 26;
constexpr zk_int32 kNpcChoiceSecond = 25;
constexpr zk_int32 kDistanceFloat = 7;
constexpr zk_int32 kSecondFloat = 9;
// Each pair is a draw id and the lot rolled in its place: asking for 309600 rolls 60010000.
constexpr zk_int32 kSpecialDraws[2][2] = {{309600, 60010000}, {600000, 60011000}};
constexpr zk_wchar kNameToken[] = u"[ChrName]";
// A one-button request of the common selection window; the message is the caller's to set.
FeCommonSelectRequest OneButton(zk_int32 buttonText) {
    FeCommonSelectRequest request;
    request.option1 = {0, buttonText};
    return request;
}
// This has to equal the number of units in kNameToken without its terminator. Matches compares
// exactly this many, and BuildText skips as many after a hit.
constexpr zk_int32 kNameTokenLength = 9;
// One unit more than the text capacity, for the terminator that AppendCut writes at out[*length].
constexpr zk_int32 kScratch = EventWindowManager::kTextCapacity + 1;

bool IsHighSurrogate(zk_wchar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

zk_int32 Length(const zk_wchar* text) {
    zk_int32 length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// Appends up to the room left, never ending on the first half of a surrogate pair.
void AppendCut(zk_wchar* out, zk_int32* length, const zk_wchar* text, zk_int32 count) {
    // out has to hold kScratch units and *length has to be at most the capacity. With room for 3
    // units and a text of 5 whose third is a high surrogate, 2 units are copied. With no room left
    // the count is 0, and the count > 0 test keeps text[-1] from being read.
    zk_int32 room = EventWindowManager::kTextCapacity - *length;
    if (count > room) {
        count = room;
        if (count > 0 && IsHighSurrogate(text[count - 1])) --count;
    }
    for (zk_int32 i = 0; i < count; ++i) out[*length + i] = text[i];
    *length += count;
    out[*length] = 0;
}

// The formatter cuts its text to the room unit by unit: a pair it split leaves its first half.
zk_int32 FormattedLength(const zk_wchar* text) {
    zk_int32 length = Length(text);
    if (length > 0 && IsHighSurrogate(text[length - 1])) --length;
    return length;
}

// Reads nine units without looking for a terminator first, so the caller makes sure that many are
// left.
bool Matches(const zk_wchar* at) {
    for (zk_int32 i = 0; i < kNameTokenLength; ++i)
        if (at[i] != kNameToken[i]) return false;
    return true;
}
// The message's text, null when the message files have none (the repository answers the empty
// text then): a window is not built around a message that does not exist.
const zk_wchar* FindMessage(zk_int32 category, zk_int32 id) {
    const zk_wchar* text = FeTextId{category, id}.GetText();
    return text != nullptr && text[0] != 0 ? text : nullptr;
}

// The items as the HUD's picked-up items notice: the display mode is the notice's kind (1 a
// reward to confirm, 2 the preview, 3 a plain list), and a notice whose count is hidden stays
// until the window is closed. The notice shows each item's name and count (clamped to the 16 bits
// it has), no upgrade level and the plain name.
FeAdoptionItemList ItemListOf(const EventWindowItem* items, zk_int32 count, zk_int32 mode, bool hideCount) {
    FeAdoptionItemList list;
    list.kind = mode;
    list.count = count < 0 ? 0 : count > FeAdoptionItemList::kCapacity ? FeAdoptionItemList::kCapacity : count;
    for (zk_int32 i = 0; i < list.count; ++i) {
        // The clamp comes before the narrowing cast: 40000 is shown as 32767, while a bare cast to
        // 16 bits would turn it into -25536.
        const zk_int32 shown = items[i].count < 0 ? 0 : items[i].count > 0x7FFF ? 0x7FFF : items[i].count;
        list.entries[i].itemId = items[i].itemId;
        list.entries[i].count = static_cast<zk_int16>(shown);
    }
    list.displayTime = hideCount ? -1.0f : FeAdoptionItemList::DisplayTimeFor(list.count);
    return list;
}

}  // namespace EventWindowManagerDetail

EventWindowTextSpec EventWindowRequest::FromRequest() const {
    EventWindowTextSpec spec;
    spec.category = category;
    spec.formatKind = formatKind;
    spec.messageId = messageId;
    spec.argument = argument;
    spec.nameId = nameId;
    spec.anchor.position = position;
    // Distances are stored squared, so 5 becomes 25 and Update needs no root. A distance of 0
    // stays 0, which Update takes as no closing by distance.
    spec.anchor.closeDistanceSquared = closeDistance * closeDistance;
    spec.anchor.second = second;
    return spec;
}

// The four kinds named here stay open however far the player goes, and Update holds m_timer at
// zero for them. kNone and values outside the enumeration also answer false.
bool EventWindowManager::IsClosedByDistance(zk_int32 kind) {
    return kind > kNone && kind < kKindCount && kind != kScreenMessage && kind != kFrontEndMenu &&
           kind != kFrontEndMenu2 && kind != kBonfireMenu;
}

// Folds the NPC menu's state word into one code. States 25 to 38 are the same as 1 to 14, so 25
// gives 1 and 38 gives 14. States 18 to 22 move up to 20 to 24, which frees 18 and 19 for state
// 23: 19 when the window was closed by distance, 18 otherwise. Anything else is 0.
zk_int32 EventWindowManager::MapMenuState(zk_int32 state, bool closedByDistance) {
    if (state >= 1 && state <= 14) return state;
    if (state >= 25 && state <= 38) return state - 24;
    if (state >= 15 && state <= 17) return state;
    if (state >= 18 && state <= 22) return state + 2;
    if (state == 23) return closedByDistance ? 19 : 18;
    return 0;
}

// Guards FormatString, which gets exactly one argument while the format comes from message data.
// "%d items" passes for a number and fails for a text, "%d/%d" fails at its second conversion, and
// a message without conversions passes for both. A '*' width is refused too, since it would take
// an argument of its own.
bool EventWindowManager::IsFormatFor(const zk_wchar* format, bool textArgument) {
    if (format == nullptr) return false;
    zk_int32 conversions = 0;
    for (const zk_wchar* at = format; *at != 0; ++at) {
        if (*at != u'%') continue;
        ++at;
        // "%%" prints a percent sign and takes no argument, so it does not count as a conversion.
        if (*at == u'%') continue;
        while (*at == u'-' || *at == u'+' || *at == u' ' || *at == u'#' || *at == u'0') ++at;
        while (*at >= u'0' && *at <= u'9') ++at;
        if (*at == u'.') {
            ++at;
            while (*at >= u'0' && *at <= u'9') ++at;
        }
        if (*at == u'l') ++at;
        // A '%' at the very end leaves the terminator here. It matches neither group, so the
        // function returns before the loop could step past the end. A second 'l', as in "%lld", is
        // refused the same way.
        const zk_wchar conversion = *at;
        const bool number = conversion == u'd' || conversion == u'i' || conversion == u'u' || conversion == u'x' ||
                            conversion == u'X' || conversion == u'o' || conversion == u'c';
        const bool text = conversion == u's' || conversion == u'S';
        if (textArgument ? !text : !number) return false;
        if (++conversions > 1) return false;
    }
    return true;
}

void EventWindowManager::Start() {
    m_timer = 0.0f;
    m_kind = kNone;
    m_closedByDistance = 0;
    SetActive(true);
}

void EventWindowManager::Stop() {
    SetActive(false);
    Close(kNone);
    if (FeManager* frontEnd = GetFrontEnd()) frontEnd->ClearNpcMenuResult();
    // Close(kNone) returns early when no window was open, and without a front end it changes only
    // the kind, so the anchors are cleared here in both cases.
    ClearAnchors();
}

void EventWindowManager::Update(zk_float32 frameTime) {
    if (IsClosedByDistance(m_kind)) {
        m_timer += frameTime;
        const EventWindowAnchor& anchor = m_anchors[GetAnchorSlot(m_kind)];
        Vector4 player;
        // A squared distance of 0 turns the check off, and without a local player the window stays
        // open.
        if (anchor.closeDistanceSquared > 0.0f && GetPlayerPosition(&player)) {
            const zk_float32 dx = player.x - anchor.position.x;
            const zk_float32 dy = player.y - anchor.position.y;
            const zk_float32 dz = player.z - anchor.position.z;
            // Reaching the distance is enough: offsets of 3, 0 and 4 give 25 and close a window
            // whose stored value is 25.
            if (dx * dx + dy * dy + dz * dz >= anchor.closeDistanceSquared) {
                CloseCurrent();
                // The mark outlives the close. RunCloseAction clears it when kNone is left, which
                // is when the next window opens, so until then GetOpenMenuKind can tell a
                // walk-away from an ordinary close.
                m_closedByDistance = 1;
            }
        }
    } else {
        m_timer = 0.0f;
    }
    FeManager* frontEnd = GetFrontEnd();
    // m_kind may just have changed through the distance check, so this looks at the kind that is
    // current now. For kNone IsFinished answers false and nothing happens.
    if (frontEnd != nullptr && IsFinished(m_kind, frontEnd)) CloseCurrent();
}

// ---- Switching kinds

void EventWindowManager::Close(zk_int32 kind) {
    // kind is the kind to switch to, not the one to close. Asking for the current kind does
    // nothing, so its close action does not run.
    if (kind == m_kind) return;
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) {
        m_kind = kind;
        return;
    }
    RunCloseAction(m_kind, frontEnd);
    // Going to kNone ends the whole chain: the way back to the NPC menu is forgotten and a menu
    // still open beneath another window is closed as well. Switching to any other kind keeps both.
    if (kind == kNone) {
        m_returnToNpcMenu = 0;
        ClearAnchors();
        if (frontEnd->IsNpcMenuOpen()) frontEnd->CloseNpcMenu();
    }
    m_kind = kind;
}

// After OpenNpcMenu, closing a question asked from that menu makes kNpcMenu current again. Closing
// the menu itself goes to kNone, which also clears m_returnToNpcMenu.
void EventWindowManager::CloseCurrent() { Close(m_returnToNpcMenu != 0 && m_kind != kNpcMenu ? kNpcMenu : kNone); }

void EventWindowManager::CloseKind(zk_int32 kind) {
    if (m_kind == kind) CloseCurrent();
}

void EventWindowManager::CloseNpcMenu() {
    // The refusal mark is cleared even when another kind is current and CloseKind does nothing.
    m_openRefused = 0;
    CloseKind(kNpcMenu);
}

// Acts on the kind being left, while m_kind still holds it. Each case asks the front end whether
// its window is still open, because Update also comes here after the player has closed it.
void EventWindowManager::RunCloseAction(zk_int32 kind, FeManager* frontEnd) {
    switch (kind) {
        // Leaving kNone means a new window starts, so the marks left by the previous one are
        // dropped here.
        case kNone:
            m_closedByDistance = 0;
            m_openRefused = 0;
            break;
        case kQuestion:
        case kMessage:
        case kSystemMessage:
        case kScreenMessage:
        case kItemDialog:
            // A window the player already closed stays closed (an older serial closes nothing).
            if (!frontEnd->IsCommonSelectWindowClosed(m_commonSerial)) frontEnd->CloseCommonSelectWindow(m_commonSerial);
            break;
        case kNpcScreen:
        case kNpcList:
        case kNpcChoice:
            if (frontEnd->IsNpcMenuOpen()) frontEnd->CloseNpcMenu();
            break;
        // The menu itself is not closed here: it may stay open under a window opened from it, and
        // Close shuts it when the switch is to kNone. Only the camera focus is let go.
        case kNpcMenu:
            m_openRefused = 0;
            ReleaseCameraFocus();
            break;
        case kTalkMenu:
            if (frontEnd->IsTalkChoiceOpen()) frontEnd->CloseTalkChoice();
            break;
        case kBonfireMenu:
            if (frontEnd->IsBonfireMenuOpen()) frontEnd->CloseBonfireMenu();
            break;
        case kItemGet:
            if (frontEnd->IsAdoptionItemShown()) frontEnd->CloseAdoptionItem();
            break;
        default:
            break;
    }
}

bool EventWindowManager::IsFinished(zk_int32 kind, FeManager* frontEnd) {
    switch (kind) {
        case kQuestion:
        case kMessage:
        case kSystemMessage:
        case kScreenMessage:
        case kItemDialog:
            // The serial names the window opened last through OpenCommonWindow, so a dialog opened
            // by other means is not taken for this one.
            return frontEnd->IsCommonSelectWindowClosed(m_commonSerial);
        case kNpcScreen:
        case kNpcMenu:
        case kNpcList:
        case kNpcChoice:
            return !frontEnd->IsNpcMenuOpen();
        case kTalkMenu:
            return !frontEnd->IsTalkChoiceOpen();
        case kFrontEndMenu:
        case kFrontEndMenu2:
            return !frontEnd->IsInGameMenuBusy();
        case kBonfireMenu:
            // An online session ends the bonfire menu. The state is asked again afterwards, so the
            // kind can finish in the same frame if the front end closes at once.
            if (frontEnd->IsBonfireMenuOpen() && IsOnlineSession()) frontEnd->CloseBonfireMenu();
            return !frontEnd->IsBonfireMenuOpen();
        case kItemGet:
            return !frontEnd->IsAdoptionItemShown();
        default:
            return false;
    }
}

FeManager* EventWindowManager::BeginOpen() {
    FeManager* frontEnd = GetFrontEnd();
    // ShowDrawn and ShowItemList can leave an item notice up without making kItemGet the current
    // kind. Close would not take such a notice down, so it is done here.
    if (frontEnd != nullptr && frontEnd->IsAdoptionItemShown()) frontEnd->CloseAdoptionItem();
    return frontEnd;
}

void EventWindowManager::OpenCommonWindow(FeManager* frontEnd, const FeCommonSelectRequest& request) {
    FeCommonSelectRequest withText = request;
    // The request points into m_text, so the text has to be complete in m_text before this is
    // called. The serial kept below is what the later close, finish and answer queries refer to.
    withText.messageText = m_text.c_str();
    m_commonSerial = frontEnd->OpenCommonSelectWindowWithSpec(withText);
}

void EventWindowManager::ClearAnchors() {
    m_anchors[0] = EventWindowAnchor();
    m_anchors[1] = EventWindowAnchor();
}

// ---- Opening. The kind is switched before the new window opens: closing the old one after it
// would close the new one too when both are the common operator's dialog 0.

bool EventWindowManager::OpenQuestion(const EventWindowTextSpec& spec) {
    using namespace EventWindowManagerDetail;
    // The text is built before anything is closed, so a missing message or an unsuitable format
    // leaves the current window as it was.
    if (GetFrontEnd() == nullptr || !BuildText(spec, &m_text)) return false;
    FeManager* frontEnd = BeginOpen();
    Close(kQuestion);
    FeCommonSelectRequest request = FeCommonSelectRequest::TwoOptions(0, 0, 0, 1);
    request.option1 = {0, kQuestionYesText};
    request.option2 = {0, kQuestionNoText};
    OpenCommonWindow(frontEnd, request);
    SetAnchor(kQuestion, spec.anchor);
    return true;
}

bool EventWindowManager::OpenMessage(const EventWindowTextSpec& spec) {
    using namespace EventWindowManagerDetail;
    if (GetFrontEnd() == nullptr || !BuildText(spec, &m_text)) return false;
    FeManager* frontEnd = BeginOpen();
    Close(kMessage);
    OpenCommonWindow(frontEnd, EventWindowManagerDetail::OneButton(EventWindowManagerDetail::kMessageTitleText));
    SetAnchor(kMessage, spec.anchor);
    return true;
}

bool EventWindowManager::OpenScreenMessage(const EventWindowTextSpec& spec) {
    if (GetFrontEnd() == nullptr || !BuildText(spec, &m_text)) return false;
    FeManager* frontEnd = BeginOpen();
    Close(kScreenMessage);
    // No button: the script closes it.
    FeCommonSelectRequest request;
    request.optionCount = 0;
    request.thirdFlag = 1;
    OpenCommonWindow(frontEnd, request);
    // The anchor is stored, but IsClosedByDistance leaves this kind out, so its distance does not
    // close the message.
    SetAnchor(kScreenMessage, spec.anchor);
    return true;
}

bool EventWindowManager::OpenItemDialog(const EventWindowTextSpec& spec, zk_int32 itemId) {
    // The checks run from left to right, and giving the item comes last: a missing text stops the
    // call before the inventory has changed. An item the inventory refuses opens no dialog.
    if (GetFrontEnd() == nullptr || !BuildText(spec, &m_text) || !AcceptItem(itemId)) return false;
    FeManager* frontEnd = BeginOpen();
    Close(kItemDialog);
    // The inventory took the item; the dialog shows its text.
    m_itemDialogItem = itemId;
    OpenCommonWindow(frontEnd, EventWindowManagerDetail::OneButton(EventWindowManagerDetail::kMessageTitleText));
    SetAnchor(kItemDialog, spec.anchor);
    return true;
}

bool EventWindowManager::ShowHudText(const EventWindowTextSpec& spec) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr || !BuildText(spec, &m_text)) return false;
    // A timed text on the HUD; no window kind waits for it.
    frontEnd->ShowEventMessage(m_text.c_str());
    return true;
}

bool EventWindowManager::OpenNpcScreen(const tag_PLURSL_SELECT_MENU_PARAM& param, const EventWindowAnchor& anchor) {
    FeManager* frontEnd = BeginOpen();
    if (frontEnd == nullptr) return false;
    Close(kNpcScreen);
    frontEnd->OpenPluralSelect(param);
    SetAnchor(kNpcScreen, anchor);
    return true;
}

bool EventWindowManager::OpenNpcMenu(const NpcMenuRequest& menuRequest, const EventWindowAnchor& anchor) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr || menuRequest.IsEmpty()) return false;
    // A menu that is still open refuses the new one, and m_openRefused records it until a later
    // open, CloseNpcMenu or a close action resets it.
    if (frontEnd->IsNpcMenuOpen()) {
        m_openRefused = 1;
        return false;
    }
    m_openRefused = 0;
    m_returnToNpcMenu = 1;
    BeginOpen();
    // The old result is dropped before the new menu opens, so it cannot be read as the new menu's
    // answer.
    frontEnd->ClearNpcMenuResult();
    Close(kNpcMenu);
    frontEnd->OpenNpcMenuRequest(menuRequest);
    SetAnchor(kNpcMenu, anchor);
    return true;
}

zk_int32 EventWindowManager::GetPluralSelectAnswer() const {
    return GetFrontEnd() != nullptr ? EventOrvaneCtrl::MapQuestionAnswer(GetCommonResponse()) : 0;
}

bool EventWindowManager::OpenNpcList(const EventWindowAnchor& anchor) {
    FeManager* frontEnd = BeginOpen();
    if (frontEnd == nullptr) return false;
    Close(kNpcList);
    frontEnd->OpenNpcMenu(EventWindowManagerDetail::kNpcListMenu);
    SetAnchor(kNpcList, anchor);
    return true;
}

bool EventWindowManager::OpenNpcChoice(zk_int32 which, const EventWindowAnchor& anchor) {
    using namespace EventWindowManagerDetail;
    FeManager* frontEnd = BeginOpen();
    if (frontEnd == nullptr) return false;
    Close(kNpcChoice);
    // Only 1 selects the second menu; every other value opens the first.
    frontEnd->OpenNpcMenu(which == 1 ? kNpcChoiceSecond : kNpcChoiceFirst);
    SetAnchor(kNpcChoice, anchor);
    return true;
}

bool EventWindowManager::OpenBonfireMenu(zk_int32 bonfireId) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return false;
    // No anchor is set, because this kind is not closed by distance.
    Close(kBonfireMenu);
    frontEnd->OpenBonfireMenu(bonfireId);
    return true;
}

bool EventWindowManager::OpenSystemMessage(const EventWindowAnchor& anchor) {
    using namespace EventWindowManagerDetail;
    FeManager* frontEnd = GetFrontEnd();
    // The text is looked up before BeginOpen and Close, so without it the windows already open
    // stay as they are.
    const zk_wchar* text = frontEnd != nullptr ? FindMessage(kSystemTextCategory, kSystemMessageText) : nullptr;
    if (text == nullptr) return false;
    zk_wchar scratch[kScratch] = {};
    zk_int32 length = 0;
    AppendCut(scratch, &length, text, Length(text));
    m_text.Assign(scratch, static_cast<zk_size_t>(length));
    BeginOpen();
    Close(kSystemMessage);
    OpenCommonWindow(frontEnd, EventWindowManagerDetail::OneButton(EventWindowManagerDetail::kMessageTitleText));
    SetAnchor(kSystemMessage, anchor);
    return true;
}

bool EventWindowManager::OpenTalkMenu() {
    FeManager* frontEnd = BeginOpen();
    if (frontEnd == nullptr) return false;
    Close(kTalkMenu);
    frontEnd->ShowTalkChoices(-1, -1);
    // The talk gives no anchor: an earlier window's would close the talk menu by its distance.
    SetAnchor(kTalkMenu, EventWindowAnchor());
    return true;
}

void EventWindowManager::ShowAnnouncement(zk_int32 kind, bool closeFirst) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return;
    // The kind parameter is the announcement's, not a window kind. CloseCurrent may lead back to
    // the NPC menu instead of to no window at all.
    if (closeFirst) CloseCurrent();
    frontEnd->ShowDirectionMessage(kind);
}

void EventWindowManager::RequestBossDefeatWindow() { GameCallLog::Add("EventWindowManager", "RequestBossDefeatWindow"); }

// ---- Queries

bool EventWindowManager::IsFrontEndIdle() const {
    const FeManager* frontEnd = GetFrontEnd();
    // No front end counts as idle here, so a caller that needs one to show something has to check
    // for it separately.
    return frontEnd == nullptr || IsFrontEndIdle(*frontEnd);
}

bool EventWindowManager::IsFrontEndIdle(const FeManager& frontEnd) {
    // An operator still busy (the HUD before its scenes exist among them) could not show what a
    // talk or a result asks of it.
    return !frontEnd.IsAnyOperatorBusy() && !frontEnd.IsFrontendBusyEx() && !frontEnd.IsTalkChoiceOpen();
}

bool EventWindowManager::IsWindowSystemFree() const {
    const FeManager* frontEnd = GetFrontEnd();
    return frontEnd == nullptr || !frontEnd->IsFrontendBusy();
}

zk_int32 EventWindowManager::GetQuestionAnswer() const {
    const FeManager* frontEnd = GetFrontEnd();
    return EventOrvaneCtrl::MapQuestionAnswer(frontEnd != nullptr ? frontEnd->GetCommonSelectResult(m_commonSerial) : 0);
}

zk_int32 EventWindowManager::GetTalkMenuAnswer() const {
    const FeManager* frontEnd = GetFrontEnd();
    // The choice answers nothing (0) until a button is decided, and keeps the last answer after.
    const zk_int32 answer = frontEnd != nullptr ? frontEnd->GetTalkChoiceResult() : -1;
    // A front end that has no decision yet (0) is reported as 3, decided buttons stay 1 and 2, and
    // 0 is left for a missing front end or any other value. EventTalkManager finishes a menu talk
    // on 1 or 2 only.
    if (answer == 0) return 3;
    return answer == 1 || answer == 2 ? answer : 0;
}

zk_int32 EventWindowManager::GetOpenMenuKind() const {
    const FeManager* frontEnd = GetFrontEnd();
    return frontEnd != nullptr ? MapMenuState(frontEnd->GetNpcMenuStateWord(), m_closedByDistance != 0) : 0;
}

// ---- Item draws

bool EventWindowManager::ShowDrawn(const EventItemDraw& draw, zk_int32 mode, bool hideCount, zk_int32 drawFlag) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return false;
    EventWindowItem items[kMaxDrawnItems];
    zk_int32 count = DrawItemLot(draw, drawFlag, items, kMaxDrawnItems);
    if (count <= 0) return false;
    if (count > kMaxDrawnItems) count = kMaxDrawnItems;
    // Mode 2 is the preview: the items are shown but not given. For the other modes nothing is
    // shown unless the inventory took the whole set.
    if (mode != 2 && !AcceptItems(items, count)) return false;
    ++m_itemDrawsGiven;
    // This has to come before the notice is shown: if kItemGet is current, its close action would
    // take the new notice down.
    CloseCurrent();
    frontEnd->ShowAdoptionItem(EventWindowManagerDetail::ItemListOf(items, count, mode, hideCount));
    return true;
}

bool EventWindowManager::GiveItemLot(const EventItemDraw& draw, zk_int32 mode, bool hideCount, zk_int32 drawFlag) {
    return ShowDrawn(draw, mode, hideCount, drawFlag);
}

bool EventWindowManager::GiveSpecialItemLot(const EventItemDraw& draw, zk_int32 mode, bool hideCount,
                                            zk_int32 drawFlag) {
    // Only the ids listed in kSpecialDraws are drawn here; any other returns false without a roll.
    for (const auto& special : EventWindowManagerDetail::kSpecialDraws)
        if (draw.id == special[0]) return ShowDrawn(EventItemDraw{special[1], 0}, mode, hideCount, drawFlag);
    return false;
}

bool EventWindowManager::ShowItemLotReward(const EventItemDraw& draw, zk_int32 drawFlag) {
    // The special lot is tried only when the plain one fails, which includes a refusal by the
    // inventory. For 600000, lot 600000 is rolled first and 60011000 after it.
    return GiveItemLot(draw, 1, false, drawFlag) || GiveSpecialItemLot(draw, 1, false, drawFlag);
}

bool EventWindowManager::GiveItemLotMode3(const EventItemDraw& draw) { return GiveItemLot(draw, 3, false, 1); }

bool EventWindowManager::ShowItemLotPreview(const EventItemDraw& draw, const EventWindowAnchor& anchor) {
    if (!GiveItemLot(draw, 2, true, 1)) return false;
    // ShowDrawn has already closed the current window, so this switch starts from kNone or
    // kNpcMenu and leaves the new notice up. Making the kind current lets Update close the preview
    // by distance.
    Close(kItemGet);
    SetAnchor(kItemGet, anchor);
    return true;
}

bool EventWindowManager::ShowItemList(const EventWindowItem* items, zk_int32 count) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr || items == nullptr || count <= 0) return false;
    if (count > kMaxDrawnItems) count = kMaxDrawnItems;
    // Only shows the items: the inventory is not touched and m_kind stays as it is.
    frontEnd->ShowAdoptionItem(EventWindowManagerDetail::ItemListOf(items, count, 1, false));
    return true;
}

bool EventWindowManager::ShowItemsNotReceived(zk_int32 count) {
    FeManager* frontEnd = GetFrontEnd();
    const zk_wchar* format =
        frontEnd != nullptr ? EventWindowManagerDetail::FindMessage(0, kNotReceivedMessage) : nullptr;
    if (format == nullptr || !IsFormatFor(format, false)) return false;
    zk_wchar scratch[EventWindowManagerDetail::kScratch] = {};
    ZKTX::FormatString(scratch, EventWindowManagerDetail::kScratch, format, count);
    m_text.Assign(scratch, static_cast<zk_size_t>(EventWindowManagerDetail::FormattedLength(scratch)));
    // Shown on its own: no window kind waits for it.
    FeCommonSelectRequest request;
    request.messageText = m_text.c_str();
    request.option1 = {0, kNotReceivedButton};
    // The returned serial is not kept, so m_commonSerial goes on naming the window of the current
    // kind.
    frontEnd->OpenCommonSelectWindowWithSpec(request);
    return true;
}

// ---- Texts and anchors

bool EventWindowManager::BuildText(const EventWindowTextSpec& spec, Text* out) const {
    using namespace EventWindowManagerDetail;
    if (out == nullptr) return false;
    const zk_wchar* message = FindMessage(spec.category, spec.messageId);
    if (message == nullptr) return false;
    // The formatted text (cut to the buffer; a cut never leaves half a surrogate pair).
    zk_wchar formatted[kScratch] = {};
    zk_int32 length = 0;
    switch (spec.formatKind) {
        case 0:
            AppendCut(formatted, &length, message, Length(message));
            break;
        case 1: {
            // Kind 1 inserts the argument as a number: "%d left" with 3 becomes "3 left".
            if (!IsFormatFor(message, false)) return false;
            zk_wchar scratch[kScratch] = {};
            ZKTX::FormatString(scratch, kScratch, message, spec.argument);
            AppendCut(formatted, &length, scratch, FormattedLength(scratch));
            break;
        }
        case 2: {
            // For kind 2 the argument is itself a message id, and that message's text is what gets
            // inserted. If either text is unusable the whole build fails.
            const zk_wchar* inserted = FindMessage(kFormatTextCategory, spec.argument);
            if (inserted == nullptr || !IsFormatFor(message, true)) return false;
            zk_wchar scratch[kScratch] = {};
            ZKTX::FormatString(scratch, kScratch, message, inserted);
            AppendCut(formatted, &length, scratch, FormattedLength(scratch));
            break;
        }
        default:
            return false;
    }
    // Without a name id above 0, or without a text for it, the tokens stay in the text as they
    // are.
    const zk_wchar* name = spec.nameId > 0 ? FindMessage(kNameCategory, spec.nameId) : nullptr;
    if (name == nullptr) {
        out->Assign(formatted, static_cast<zk_size_t>(length));
        return true;
    }
    // Every token of the formatted text in order; the inserted names are not searched again.
    FixedWString shown;
    FixedWideString31::AssignShownName(&shown, name, -1);
    zk_wchar result[kScratch] = {};
    zk_int32 resultLength = 0;
    zk_int32 at = 0;
    // plain marks the start of the text not copied yet. In "Hi [ChrName]!" the token is found at
    // 3, so units 0 to 2 and the name are appended and both at and plain become 12. The last
    // append then adds the "!".
    zk_int32 plain = 0;
    while (at < length) {
        // The length test comes first so that Matches stays inside the formatted text.
        if (length - at >= kNameTokenLength && Matches(formatted + at)) {
            AppendCut(result, &resultLength, formatted + plain, at - plain);
            AppendCut(result, &resultLength, shown.c_str(), static_cast<zk_int32>(shown.size()));
            at += kNameTokenLength;
            plain = at;
        } else {
            ++at;
        }
    }
    // Copies what follows the last token, or the whole text when there was none.
    AppendCut(result, &resultLength, formatted + plain, length - plain);
    out->Assign(result, static_cast<zk_size_t>(resultLength));
    return true;
}

EventWindowAnchor EventWindowManager::BuildAnchor(const Vector4* point, zk_float32 distance, bool noSecond,
                                                  zk_float32 second) const {
    using namespace EventWindowManagerDetail;
    EventWindowAnchor anchor;
    if (point != nullptr) {
        anchor.position = *point;
    } else if (!GetPlayerPosition(&anchor.position)) {
        anchor.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    anchor.position.w = 1.0f;
    if (distance <= 0.0f) distance = GetCommonFloat(kDistanceFloat);
    anchor.closeDistanceSquared = distance * distance;
    anchor.second = noSecond ? -1.0f : (second > 0.0f ? second : GetCommonFloat(kSecondFloat));
    return anchor;
}

namespace EventWindowManagerDetail {
// Where a command's fields are: the argument numbers (0: fixed value) and from how many arguments
// on each is read; the second value's and the position's kind.
struct CommandLayout {
    zk_int32 id;
    zk_uint8 category;
    zk_int32 distance;
    zk_int32 second;  // -1: the default, 0: none (0.0)
    zk_int32 format, formatFrom;
    zk_int32 argument, argumentFrom;
    zk_int32 name, nameFrom;
    zk_int32 point;   // event point argument (or the dummy polygon's)
    zk_int32 entity;  // entity event id argument, 0: an event point
    bool defaultedSecond;
};
// Reading the first row: the distance is argument 2, the point 3, the format kind 4, its argument
// 5 and the name 6. The format pair is read from 6 arguments on and the name from 7, so a call
// with 5 arguments shows the plain message and one with 6 is formatted but has no name.
constexpr CommandLayout kCommands[] = {
    {EventServiceCommand::kOpenQuestion, 6, 2, 0, 4, 6, 5, 6, 6, 7, 3, 0, false},
    {EventServiceCommand::kOpenMessage, 6, 2, 3, 5, 7, 6, 7, 7, 8, 4, 0, true},
    {EventServiceCommand::kOpenQuestionAtDummyPoly, 6, 2, 0, 5, 6, 6, 7, 7, 8, 4, 3, false},
    {EventServiceCommand::kOpenMessageAtDummyPoly, 6, 2, 3, 6, 8, 7, 8, 8, 9, 5, 4, true},
    {EventServiceCommand::kOpenScreenMessage, 6, 0, -1, 2, 0, 3, 0, 4, 5, -1, 0, true},
    {EventServiceCommand::kShowHudText, 6, 0, 0, 2, 0, 3, 0, 4, 5, -1, 0, false},
    {EventServiceCommand::kOpenItemDialog, 8, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, false},
};

// Argument numbers start at 1, and 0 stands for a field the command does not have. A missing
// argument, or a call shorter than from, reads as 0.0.
zk_float64 Argument(const EventWindowCommand& command, zk_int32 number, zk_int32 from) {
    if (number <= 0 || command.arguments == nullptr || command.count < number || command.count < from) return 0.0;
    return command.arguments[number - 1];
}

zk_int32 ToInt(zk_float64 value) {
    // Only a NaN differs from itself. It and values beyond the 32-bit range are handled before the
    // cast, which C++ leaves undefined for them. So 3.9 gives 3 and 3000000000.0 gives 2147483647.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<zk_int32>(value);
}
}  // namespace EventWindowManagerDetail

// Returns false for a command that is not in kCommands and leaves out untouched. Fields the
// command lacks come out as 0, which means a plain message without a name.
bool EventWindowManager::BuildTextSpecFromCommand(const EventWindowCommand& command, EventWindowTextSpec* out) const {
    using namespace EventWindowManagerDetail;
    if (out == nullptr) return false;
    const CommandLayout* layout = nullptr;
    for (const CommandLayout& entry : kCommands)
        if (entry.id == command.id) layout = &entry;
    if (layout == nullptr) return false;
    EventWindowTextSpec spec;
    spec.category = layout->category;
    spec.messageId = ToInt(Argument(command, 1, 0));
    // A kind beyond a byte must not wrap into a known one: every unknown kind is kept as 0xFF.
    const zk_int32 formatKind = ToInt(Argument(command, layout->format, layout->formatFrom));
    // BuildText refuses 0xFF in its default case, so a command with an unknown kind opens no
    // window.
    spec.formatKind = static_cast<zk_uint8>(formatKind >= 0 && formatKind <= 2 ? formatKind : 0xFF);
    spec.argument = ToInt(Argument(command, layout->argument, layout->argumentFrom));
    spec.nameId = ToInt(Argument(command, layout->name, layout->nameFrom));
    zk_float32 distance = static_cast<zk_float32>(Argument(command, layout->distance, 0));
    // Written as a negated comparison so that a NaN gets the default too, like zero and negative
    // distances. Commands without a distance argument also end here.
    if (!(distance > 0.0f)) distance = GetCommonFloat(kDistanceFloat);
    zk_float32 second = layout->second > 0 ? static_cast<zk_float32>(Argument(command, layout->second, 0)) : 0.0f;
    // Only rows marked defaultedSecond fall back to the common float. A question has no second
    // argument and no default, so its value stays 0.0.
    if (layout->defaultedSecond && !(second > 0.0f)) second = GetCommonFloat(kSecondFloat);
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    // An entity command takes the dummy polygon's position, or the origin when the entity is not
    // found. An event point that is not found falls back to the owner's position instead. Rows
    // with point -1 read neither and keep the origin.
    if (layout->entity > 0) {
        position = GetEntityPointPosition(ToInt(Argument(command, layout->entity, 0)),
                                          ToInt(Argument(command, layout->point, 0)));
    } else if (layout->point > 0 &&
               !GetEventPointPosition(ToInt(Argument(command, layout->point, 0)), &position)) {
        position = command.ownerPosition;
    }
    position.w = 1.0f;
    spec.anchor.position = position;
    spec.anchor.closeDistanceSquared = distance * distance;
    spec.anchor.second = second;
    *out = spec;
    return true;
}

// ---- Links to the game

FeManager* EventWindowManager::GetFrontEnd() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

bool EventWindowManager::GetPlayerPosition(Vector4* out) const {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    if (player == nullptr) return false;
    player->GetPosition(out);
    return true;
}

zk_float32 EventWindowManager::GetCommonFloat(zk_int32 index) const {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetEventCommonFloat(index) : 0.0f;
}

bool EventWindowManager::IsOnlineSession() const {
    if (!NetIsOnlineSetUp()) return false;
    const NetOnlineManager* online = NetGetOnlineManager();
    return online != nullptr && online->IsInSession();
}

void EventWindowManager::ReleaseCameraFocus() {
    const GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr) camera->ReleaseFocus();
}

bool EventWindowManager::GetEventPointPosition(zk_int32 pointId, Vector4* out) const {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
    const MapGeneralLocation* location = points != nullptr ? points->FindInAnyArea(pointId) : nullptr;
    // out stays untouched on failure, so the caller can put in its own fallback.
    if (location == nullptr) return false;
    *out = location->GetPosition();
    return true;
}

Vector4 EventWindowManager::GetEntityPointPosition(zk_int32 eventId, zk_int32 dummyPolyId) const {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    MapEntity* entity = maps != nullptr ? maps->FindMapObjectByLocalId(maps->GetWorldMapId(), eventId) : nullptr;
    if (entity == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Matrix44 matrix = GetEntityDummyPolyMatrix(entity, dummyPolyId);
    // Row 3 of the matrix holds the translation, which is the dummy polygon's position.
    return Vector4{matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
}

zk_int32 EventWindowManager::DrawItemLot(const EventItemDraw& draw, zk_int32 drawFlag, EventWindowItem* out,
                                         zk_int32 capacity) {
    (void)drawFlag;
    GameCallLog::AddValue("EventWindowManager", "DrawItemLot", draw.id);
    if (out == nullptr || capacity <= 0) return 0;
    MapItemLotRequest request;
    request.lotType = kMapItemLotOther;
    request.lotId = draw.id;
    // A lot that gives nothing is logged and counted as 0 items. ShowDrawn then returns false,
    // which lets ShowItemLotReward go on to the special lot.
    if (!MapItemLot::RollLot(request)) {
        const std::string line = "item draw " + std::to_string(draw.id) + " gives nothing: no item lot of that id gives items";
        AppLog::Line(line.c_str());
        return 0;
    }
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < request.contents.count && i < MapItemPackRecord::kMaxEntries && count < capacity; ++i) {
        const MapItemPackEntry& entry = request.contents.entries[i];
        // Entries with a quantity of 0 are left out, so the result is packed and count may be
        // smaller than the lot's own count.
        if (entry.quantity == 0) continue;
        out[count++] = EventWindowItem{static_cast<zk_int32>(entry.itemId), static_cast<zk_int32>(entry.quantity),
                                       static_cast<zk_int32>(entry.quantity), 0};
    }
    return count;
}

bool EventWindowManager::AcceptItems(const EventWindowItem* items, zk_int32 count) {
    ItemInventory2* inventory = GetInventory();
    // The upper limit protects the fixed array below, which has room for kMaxDrawnItems requests.
    if (inventory == nullptr || items == nullptr || count <= 0 || count > kMaxDrawnItems) return false;
    ItemAddRequest requests[kMaxDrawnItems];
    for (zk_int32 i = 0; i < count; ++i) {
        requests[i].itemId = items[i].itemId;
        // The request's count has 16 bits: a negative count becomes 0 and 40000 becomes 32767
        // instead of wrapping.
        requests[i].count = static_cast<zk_int16>(items[i].count < 0 ? 0 : items[i].count > 0x7FFF ? 0x7FFF : items[i].count);
        requests[i].durability = inventory->GetMaxDurability(items[i].itemId);
    }
    // The inventory checks the whole set before it adds any of it.
    return inventory->Acquire(requests, count);
}

bool EventWindowManager::AcceptItem(zk_int32 itemId) {
    ItemInventory2* inventory = GetInventory();
    return inventory != nullptr && inventory->CanAcquire(itemId, 1) && inventory->AcquireItem(itemId, 1);
}

ItemInventory2* EventWindowManager::GetInventory() const {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // Without game data there is no inventory, and AcceptItem and AcceptItems then refuse, so only
    // a preview can still be shown.
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
