// The event window manager: the questions, messages, menus and item windows event scripts open
// through the front end. It remembers the one kind of window it opened, closes it when the player
// walks away from where it was opened or when the front end reports it finished, returns to the
// NPC menu after a window opened from it, builds window texts from message ids (with the
// "[ChrName]" substitution) and gives item draws as rewards through the item-get window.
//
// Texts: a message used as a format is accepted only when its conversions match the one argument
// given (one number or one text), so message data cannot make the formatter read an argument of
// the wrong type. A name inserted for "[ChrName]" is inserted as it stands after formatting (never
// read as a format), cut to 31 UTF-16 units with the front end's tag characters replaced, so it
// can carry neither markup nor format directives. Texts are cut to the 127-character buffer.
//
// Contract: main thread only; no operation allocates.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "Title/Source/Game/Event/EventSubManager.h"

class FeManager;
struct FeCommonSelectRequest;
class ItemInventory2;
class NpcMenuRequest;
struct tag_PLURSL_SELECT_MENU_PARAM;

// Where a window was opened and how far the player may walk from it.
struct EventWindowAnchor {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    // 0 or less: the window never closes by distance.
    zk_float32 closeDistanceSquared = 0.0f;
    // Kept with the anchor (-1: none).
    zk_float32 second = -1.0f;
    zk_int32 words[2] = {0, 0};
};

// A window's text: a message, how it is formatted and the name put for "[ChrName]".
struct EventWindowTextSpec {
    EventWindowAnchor anchor;
    zk_uint8 category = 6;
    // 0 the message, 1 formatted with the argument, 2 formatted with the text of message (8,
    // argument); other values fail.
    zk_uint8 formatKind = 0;
    zk_int32 messageId = 0;
    zk_int32 argument = 0;
    // Positive: every "[ChrName]" becomes the text of message (12, name id).
    zk_int32 nameId = 0;
};

// A window request as map objects build it.
struct EventWindowRequest {
    zk_uint8 category = 6;
    zk_uint8 formatKind = 0;
    zk_int32 messageId = 0;
    zk_int32 argument = 0;
    zk_int32 nameId = 0;
    zk_float32 second = 0.0f;
    zk_float32 closeDistance = 0.0f;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};

    EventWindowTextSpec FromRequest() const;
};

// An item draw as the windows give it: its id and second word.
struct EventItemDraw {
    zk_int32 id = 0;
    zk_int32 second = 0;
};

// One item of an item list: id, count, quantity and flags.
struct EventWindowItem {
    zk_int32 itemId = 0;
    zk_int32 count = 0;
    zk_int32 quantity = 0;
    zk_int32 flags = 0;
};

// A window command of the event script: its id, its arguments (argument 1 first; integers and
// floats alike, converted where needed) and the position of the script's owner.
struct EventWindowCommand {
    zk_int32 id = 0;
    const zk_float64* arguments = nullptr;
    zk_int32 count = 0;
    Vector4 ownerPosition = {0.0f, 0.0f, 0.0f, 1.0f};
};

class EventWindowManager : public EventSubManager {
public:
    enum Kind : zk_int32 {
        kNone = 0,
        kQuestion = 1,
        kMessage = 2,
        kScreenMessage = 3,
        kItemDialog = 4,
        kNpcScreen = 5,
        kNpcMenu = 6,
        kTalkMenu = 7,
        kFrontEndMenu = 8,
        kFrontEndMenu2 = 9,
        kBonfireMenu = 10,
        kNpcList = 11,
        kSystemMessage = 12,
        kNpcChoice = 13,
        kItemGet = 14,
        kKindCount = 15
    };
    static constexpr zk_int32 kTextCapacity = 127;
    static constexpr zk_int32 kMaxDrawnItems = 16;
    static constexpr zk_int32 kNotReceivedMessage = 99005000;
    static constexpr zk_int32 kNotReceivedButton = 204;
    // The system messages' text category ("IngameSystem"), whose text 100 the system message shows.
    static constexpr zk_int32 kSystemTextCategory = 1;
    typedef ZKTX::ZKFixedBasicString<zk_wchar, kTextCapacity + 1> Text;

    // Whether the kind closes when the player leaves its anchor's distance (not 0, 3, 8, 9, 10).
    static bool IsClosedByDistance(zk_int32 kind);
    // The anchor slot of the kind: 0 for kinds 0 and 6, else 1.
    static zk_int32 GetAnchorSlot(zk_int32 kind) { return kind == kNone || kind == kNpcMenu ? 0 : 1; }
    // The number of a front-end menu state (GetOpenMenuKind).
    static zk_int32 MapMenuState(zk_int32 state, bool closedByDistance);
    // Whether the message may be formatted with one argument of the class: at most one
    // conversion, of a number ('d', 'i', 'u', 'x', 'X', 'o', 'c') or of a text ('s', 'S'), with
    // flags, digits and an 'l' only; "%%" is plain text.
    static bool IsFormatFor(const zk_wchar* format, bool textArgument);

    // Map start and end.
    void Start() override;
    void Stop() override;
    void Update(zk_float32 frameTime) override;

    // ---- Opening (every one false without a front end)
    bool OpenQuestion(const EventWindowTextSpec& spec);
    bool OpenMessage(const EventWindowTextSpec& spec);
    bool OpenScreenMessage(const EventWindowTextSpec& spec);
    // Only when the inventory accepts the item.
    bool OpenItemDialog(const EventWindowTextSpec& spec, zk_int32 itemId);
    // A HUD text; the window kind does not change.
    bool ShowHudText(const EventWindowTextSpec& spec);
    // The paid plural-select choice over the parameter's rows.
    bool OpenNpcScreen(const tag_PLURSL_SELECT_MENU_PARAM& param, const EventWindowAnchor& anchor);
    // Nothing for a request without entries; refused (open refused set) while the NPC menu is busy.
    bool OpenNpcMenu(const NpcMenuRequest& menuRequest, const EventWindowAnchor& anchor);
    // FE_COMMON_RESPONSE as the event side reads it: 1, 2, 3 (for 3..5), else 0 (and 0 without a
    // front end). Scripts ask it with query 130423.
    zk_int32 GetPluralSelectAnswer() const;
    bool OpenNpcList(const EventWindowAnchor& anchor);
    // List 26 (which 0) or 25 (which 1).
    bool OpenNpcChoice(zk_int32 which, const EventWindowAnchor& anchor);
    bool OpenBonfireMenu(zk_int32 bonfireId);
    bool OpenSystemMessage(const EventWindowAnchor& anchor);
    bool OpenTalkMenu();
    // The banner of the kind, the current window closed first when asked.
    void ShowAnnouncement(zk_int32 kind, bool closeFirst);
    // The bonfire manager's lit notice: announcement of the code.
    void ShowBonfireMessage(zk_int32 code) { ShowAnnouncement(code, false); }
    // The window that announces a defeated boss (logged, "EventWindowManager.RequestBossDefeatWindow").
    void RequestBossDefeatWindow();

    // ---- Closing by script command: each closes the current window only when it is of its kind.
    void CloseQuestion() { CloseKind(kQuestion); }
    void CloseMessage() { CloseKind(kMessage); }
    void CloseItemDialog() { CloseKind(kItemDialog); }
    void CloseNpcScreen() { CloseKind(kNpcScreen); }
    void CloseNpcMenu();
    void CloseBonfireMenu() { CloseKind(kBonfireMenu); }

    // ---- Queries
    bool IsFrontEndIdle() const;
    // No operator, dialog, menu or window of this front end busy, the talk choice among them.
    static bool IsFrontEndIdle(const FeManager& frontEnd);
    bool IsWindowSystemFree() const;
    // Dialog 0's answer: 1, 2, 3 (for 3..5), else 0.
    zk_int32 GetQuestionAnswer() const;
    // The talk menu's answer: 0 → 3, 1 → 1, 2 → 2, else 0.
    zk_int32 GetTalkMenuAnswer() const;
    zk_int32 GetOpenMenuKind() const;

    // ---- Item draws and lists (the front end and the inventory needed)
    // Mode as display mode; except in mode 2 the inventory must accept every item.
    bool GiveItemLot(const EventItemDraw& draw, zk_int32 mode, bool hideCount, zk_int32 drawFlag);
    // Draws 309600 and 600000 as 60010000 and 60011000; false for others.
    bool GiveSpecialItemLot(const EventItemDraw& draw, zk_int32 mode, bool hideCount, zk_int32 drawFlag);
    bool ShowItemLotReward(const EventItemDraw& draw, zk_int32 drawFlag);
    bool GiveItemLotMode3(const EventItemDraw& draw);
    bool ShowItemLotPreview(const EventItemDraw& draw, const EventWindowAnchor& anchor);
    bool ShowItemList(const EventWindowItem* items, zk_int32 count);
    // Message 99005000 with the count in a message box with button text 204.
    bool ShowItemsNotReceived(zk_int32 count);

    // ---- Texts and anchors
    // The spec's text into the buffer; false when a message is missing or the format is refused.
    bool BuildText(const EventWindowTextSpec& spec, Text* out) const;
    // At the point (null: the local player's position, (0, 0, 0, 1) without one); distance ≤ 0
    // becomes common float 7; the second value -1 with no second, else the value (≤ 0: common
    // float 9).
    EventWindowAnchor BuildAnchor(const Vector4* point, zk_float32 distance, bool noSecond, zk_float32 second) const;

    // The text spec of the window commands OpenQuestion, OpenMessage, their dummy-polygon forms,
    // OpenScreenMessage, OpenItemDialog and ShowHudText; false for other ids. An argument read only
    // from a number of arguments on is 0 with fewer.
    bool BuildTextSpecFromCommand(const EventWindowCommand& command, EventWindowTextSpec* out) const;

    zk_int32 GetKind() const { return m_kind; }
    bool IsClosedByDistanceMarked() const { return m_closedByDistance != 0; }
    void ClearClosedByDistance() { m_closedByDistance = 0; }
    bool IsOpenRefused() const { return m_openRefused != 0; }
    bool IsReturningToNpcMenu() const { return m_returnToNpcMenu != 0; }
    zk_float32 GetTimer() const { return m_timer; }
    const EventWindowAnchor& GetAnchor(zk_int32 slot) const { return m_anchors[slot == 0 ? 0 : 1]; }
    const Text& GetText() const { return m_text; }
    // The item the last item dialog showed (the inventory took it as the dialog opened).
    zk_int32 GetItemDialogItem() const { return m_itemDialogItem; }
    // The item draws given to the player (the item-get window shown) since the manager was made.
    zk_int32 GetItemDrawsGiven() const { return m_itemDrawsGiven; }

protected:
    // What the windows ask of the game (tests answer in its place).
    virtual FeManager* GetFrontEnd() const;
    virtual bool GetPlayerPosition(Vector4* out) const;
    virtual zk_float32 GetCommonFloat(zk_int32 index) const;
    // Online play set up and the net context reporting a session.
    virtual bool IsOnlineSession() const;
    virtual void ReleaseCameraFocus();
    // The position of the event point (false when it does not resolve).
    virtual bool GetEventPointPosition(zk_int32 pointId, Vector4* out) const;
    // The position of the dummy polygon of the map object with the event id in the current area
    // (the object's position when the polygon is missing); (0, 0, 0, 1) when no such object is
    // loaded.
    virtual Vector4 GetEntityPointPosition(zk_int32 eventId, zk_int32 dummyPolyId) const;
    // The items of the draw into out, at most capacity; answers the count (0: an empty draw, also
    // for a lot that is missing or of no mode that gives items, logged). An event draw is the
    // row of the draw's id in the "Other" item-lot table, rolled by the row's own mode; every
    // draw is logged, "EventWindowManager.DrawItemLot <id>".
    virtual zk_int32 DrawItemLot(const EventItemDraw& draw, zk_int32 drawFlag, EventWindowItem* out, zk_int32 capacity);
    // Whether the inventory takes every item, all or none (its acquisition checks: a valid item,
    // room for it, a unique item not held yet), adding them when it does; and the same for one
    // item. Both refuse without an inventory.
    virtual bool AcceptItems(const EventWindowItem* items, zk_int32 count);
    virtual bool AcceptItem(zk_int32 itemId);
    // The game data manager's inventory; null without one.
    virtual ItemInventory2* GetInventory() const;

private:
    // Switches the current kind, running the old kind's close action.
    void Close(zk_int32 kind);
    // Closes to the NPC menu when returning to it (and not in it), else to none.
    void CloseCurrent();
    void CloseKind(zk_int32 kind);
    void RunCloseAction(zk_int32 kind, FeManager* frontEnd);
    bool IsFinished(zk_int32 kind, FeManager* frontEnd);
    // The front end with the item-get window closed; null without a front end.
    FeManager* BeginOpen();
    void SetAnchor(zk_int32 kind, const EventWindowAnchor& anchor) { m_anchors[GetAnchorSlot(kind)] = anchor; }
    void ClearAnchors();
    bool ShowDrawn(const EventItemDraw& draw, zk_int32 mode, bool hideCount, zk_int32 drawFlag);
    // Opens the request on the common selection window with the built text as its message and
    // keeps its serial.
    void OpenCommonWindow(FeManager* frontEnd, const FeCommonSelectRequest& request);

    EventWindowAnchor m_anchors[2];
    zk_float32 m_timer = 0.0f;
    zk_int32 m_kind = kNone;
    zk_int32 m_itemDrawsGiven = 0;
    zk_uint8 m_closedByDistance = 0;
    zk_uint8 m_openRefused = 0;
    zk_uint8 m_returnToNpcMenu = 0;
    // The serial of the common selection window the current question, message, screen message or
    // item dialog opened (0 without the common operator, whose answers are then a closed window's).
    zk_int32 m_commonSerial = 0;
    zk_int32 m_itemDialogItem = 0;
    Text m_text;
};
