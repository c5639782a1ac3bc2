// Stand-in for: front end — the front end as the game manager drives it
// The front end as the game manager drives it: its menus, the now-loading display, its text
// language and the word filter's holder. Hooks log to the game call log; its answers come from the test's answers when one is
// set, else those of an idle front end whose title flow starts the play. Delete when the front
// end lands.

#pragma once
#ifndef ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H
#define ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeDoWhileJob.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

struct AppMouseEvent;
class AppPadState;
class IDrawContext;

// The texts a test gives in the message repository's place (FeTextId::GetText asks them first).
class FeTextAnswers {
public:
    virtual ~FeTextAnswers() = default;
    virtual const zk_wchar* GetText(zk_int32 category, zk_int32 id) const = 0;
};
// Not owned; null: no texts.
void SetFeTextAnswers(const FeTextAnswers* answers);

class FeCommonItemNumSelect;
class FeSceneCommonSort;

// The calls of the front end that the real FeManager (which derives from this) does not make
// real yet, answered as an idle front end would.
class FeManagerStandIn : public GameStandIn {
public:
    FeManagerStandIn() : GameStandIn("FeManager") {}
    // The common selection window with two texts and two option values; logged with the first
    // text's id.
    void OpenCommonSelectWindow(const FeTextId& text, const FeTextId& second, zk_int32 option1,
                                zk_int32 option0) {
        (void)second;
        (void)option1;
        (void)option0;
        LogValue("OpenCommonSelectWindow", text.id);
    }

    // ---- The common operator's selection window (two choices, one choice or a bare message) and
    // caution window, as menu dialogs drive them. Without a common operator (commonOperator
    // false, as in the running game until the operator lands) every open answers request 0, both
    // windows answer closed and the selection's result is 3. With one, an open shows its window
    // under the next request number (from 1) and keeps the request; tests play the player by
    // clearing selectWindowOpen (with selectResult) or cautionWindowOpen. Each call is logged
    // ("OpenCommonSelectWindowRecord <request>", "OpenCommonSelectWindowText <request>",
    // "OpenCommonMessageWindow <request>", "ClearCommonSelectResult <request>",
    // "CloseCommonSelectWindow <request>", "OpenCautionWindow", "CloseCautionWindow").
    static constexpr zk_int32 kNoOperatorResult = 3;
    struct CommonSelectRequest {
        const zk_wchar* text = nullptr;
        const zk_wchar* firstChoice = nullptr;
        const zk_wchar* secondChoice = nullptr;
        zk_uint8 layoutVariant = 0;
        zk_uint8 secondChoiceFirst = 0;
        // Sent only when hasTime is set.
        bool hasTime = false;
        zk_float32 time = 0.0f;
    };
    bool commonOperator = false;
    bool selectWindowOpen = false;
    zk_int32 selectResult = 0;
    zk_uint32 selectRequest = 0;
    zk_int32 selectKind = -1;  // 0 record, 1 one choice, 2 message
    CommonSelectRequest lastSelect;
    bool cautionWindowOpen = false;
    const zk_wchar* cautionText = nullptr;
    const zk_wchar* cautionSecondText = nullptr;
    zk_uint32 OpenCommonSelectWindowRecord(const CommonSelectRequest& request) {
        return OpenSelect(0, request, "OpenCommonSelectWindowRecord");
    }
    zk_uint32 OpenCommonSelectWindowText(const zk_wchar* text, const zk_wchar* choice, zk_int32 value,
                                         zk_uint8 layoutVariant) {
        (void)value;
        CommonSelectRequest request;
        request.text = text;
        request.firstChoice = choice;
        request.layoutVariant = layoutVariant;
        return OpenSelect(1, request, "OpenCommonSelectWindowText");
    }
    zk_uint32 OpenCommonMessageWindow(const zk_wchar* text, zk_int32 value1, zk_int32 value0) {
        (void)value1;
        (void)value0;
        CommonSelectRequest request;
        request.text = text;
        return OpenSelect(2, request, "OpenCommonMessageWindow");
    }
    // Request 0 names the current window.
    bool IsCommonSelectWindowClosed(zk_uint32 request) const {
        return !commonOperator || !selectWindowOpen || (request != 0 && request != selectRequest);
    }
    zk_int32 GetCommonSelectResult(zk_uint32 request) const {
        (void)request;
        return commonOperator ? selectResult : kNoOperatorResult;
    }
    void ClearCommonSelectResult(zk_uint32 request) {
        if (commonOperator) selectResult = 0;
        LogValue("ClearCommonSelectResult", request);
    }
    void CloseCommonSelectWindow(zk_uint32 request) {
        if (request == 0 || request == selectRequest) selectWindowOpen = false;
        LogValue("CloseCommonSelectWindow", request);
    }
    void OpenCautionWindow(const zk_wchar* text, const zk_wchar* second) {
        cautionText = text;
        cautionSecondText = second;
        if (commonOperator) cautionWindowOpen = true;
        Log("OpenCautionWindow");
    }
    void CloseCautionWindow() {
        cautionWindowOpen = false;
        Log("CloseCautionWindow");
    }
    bool IsCautionWindowClosed() const { return !commonOperator || !cautionWindowOpen; }
    bool IsCautionWindowShowing() const { return commonOperator && cautionWindowOpen; }
    // The common operator's sort and number windows (null: none; tests set them).
    FeSceneCommonSort* sortWindow = nullptr;
    FeCommonItemNumSelect* numberWindow = nullptr;
    FeSceneCommonSort* GetSortWindow() const { return sortWindow; }
    FeCommonItemNumSelect* GetNumberWindow() const { return numberWindow; }

private:
    zk_uint32 OpenSelect(zk_int32 kind, const CommonSelectRequest& request, const char* hook) {
        zk_uint32 number = 0;
        if (commonOperator) {
            number = ++m_lastSelectRequest;
            selectWindowOpen = true;
            selectResult = 0;
            selectRequest = number;
            selectKind = kind;
            lastSelect = request;
        }
        LogValue(hook, number);
        return number;
    }
    zk_uint32 m_lastSelectRequest = 0;

public:
    // Shows the area name of the number (logged).
    void ShowMapName(zk_int32 areaNameNumber) { LogValue("ShowMapName", areaNameNumber); }
    // Whether the frontend operator's item-get scene shows (tests set it), and its closing.
    bool itemGetSceneShowing = false;
    bool IsItemGetSceneShowing() const { return itemGetSceneShowing; }
    void CloseItemGetScene() {
        Log("CloseItemGetScene");
        itemGetSceneShowing = false;
    }
    // Derives the pointer state once a frame.
    void Update(zk_float32 dt);
    bool IsCommonOperatorIdle() const;
    bool IsFrontendBusy() const;
    // Draws the menus into the context.
    void Draw(IDrawContext* context) {
        (void)context;
        Log("Draw");
    }
    // A mouse event of the boot scene; it also reaches the pointer state.
    void OnSceneEvent(const AppMouseEvent& event);

    // ---- What the menus' input reading takes: the current input state (null until the owner
    // sets it: the menus then read no buttons) and the pointer state, fed by the window's mouse
    // events and derived once a frame by Update (the window counts as active unless the owner
    // says otherwise).
    const AppPadState* GetCurrentInputState() const { return currentInputState; }
    FePointerState* GetPointerState() { return &pointerState; }
    const FePointerState* GetPointerState() const { return &pointerState; }
    const AppPadState* currentInputState = nullptr;
    FePointerState pointerState;
    bool pointerWindowActive = true;

    // ---- What a cut-scene asks of the front end
    // The three calls that make the front end ready for a cut-scene.
    void PrepareForDemo() { Log("PrepareForDemo"); }
    // The five layers' hide and show operations by mask.
    void HideLayers(zk_uint32 mask) { LogValue("HideLayers", mask); }
    void ShowLayers(zk_uint32 mask) { LogValue("ShowLayers", mask); }
    void EnterDemoDisplay() {
        Log("EnterDemoDisplay");
        demoDisplay = true;
    }
    void LeaveDemoDisplay() {
        Log("LeaveDemoDisplay");
        demoDisplay = false;
    }
    bool demoDisplay = false;
    // The talk overlay a cut-scene's talk clips open.
    bool demoOverlay = false;
    bool IsInDemoOverlay() const { return demoOverlay; }
    void LeaveDemoOverlay() {
        Log("LeaveDemoOverlay");
        demoOverlay = false;
    }
    // The text of a talk line for the map, shown for the seconds.
    void ShowTalkText(zk_int32 mapId, zk_int32 textId, zk_float32 seconds) {
        (void)mapId;
        (void)seconds;
        LogValue("ShowTalkText", textId);
        demoOverlay = true;
    }

    // ---- The boss gauges of the three enemy groups of a boss battle: opened with a maximum, a
    // name text id and a kind (1 health, 2 count), shown values, closed. Each is logged with its
    // group ("OpenBossGauge", "CloseBossGauge") and, for values, the value ("UpdateBossGauge").
    struct BossGauge {
        bool open = false;
        zk_int32 maximum = 0;
        zk_int32 nameId = 0;
        zk_int32 kind = 0;
        zk_int32 value = 0;
    };
    static constexpr zk_int32 kBossGaugeCount = 3;
    BossGauge bossGauges[kBossGaugeCount];
    void OpenBossGauge(zk_int32 group, zk_int32 maximum, zk_int32 nameId, zk_int32 kind) {
        if (group < 0 || group >= kBossGaugeCount) return;
        bossGauges[group] = {true, maximum, nameId, kind, maximum};
        LogValue("OpenBossGauge", group);
    }
    void UpdateBossGauge(zk_int32 group, zk_int32 value) {
        if (group < 0 || group >= kBossGaugeCount) return;
        bossGauges[group].value = value;
        LogValue("UpdateBossGauge", value);
    }
    void CloseBossGauge(zk_int32 group) {
        if (group < 0 || group >= kBossGaugeCount) return;
        bossGauges[group].open = false;
        LogValue("CloseBossGauge", group);
    }
    zk_int32 GetBossGaugeCount() const {
        zk_int32 count = 0;
        for (const BossGauge& gauge : bossGauges) count += gauge.open ? 1 : 0;
        return count;
    }

    // ---- The two event request words the event scripts clear. Each is logged
    // ("ClearEventRequestWords", "ClearEventRequestWord1", "ClearEventRequestWord2").
    zk_uint32 eventRequestWords[2] = {0, 0};
    void ClearEventRequestWords() {
        eventRequestWords[0] = 0;
        eventRequestWords[1] = 0;
        Log("ClearEventRequestWords");
    }
    void ClearEventRequestWord1() {
        eventRequestWords[0] = 0;
        Log("ClearEventRequestWord1");
    }
    void ClearEventRequestWord2() {
        eventRequestWords[1] = 0;
        Log("ClearEventRequestWord2");
    }

    // ---- The key-guide scene and the HUD's one-argument messages. The scene is shown with a
    // text and the "several" flag, its text changed, the flag set, its disabled look set and
    // hidden ("ShowKeyGuide <text>", "ChangeKeyGuideText <text>", "SetKeyGuideSeveral 0|1",
    // "SetKeyGuideDisabled 0|1" when it changes, "HideKeyGuide"); tests set whether a guide may
    // show. A message is logged ("ShowHudMessage <id>") and kept with its argument, which is
    // inserted as a text argument only, never read as a format.
    bool keyGuideShown = false;
    zk_int32 keyGuideText = 0;
    bool keyGuideSeveral = false;
    bool keyGuideDisabled = false;
    bool keyGuidePermitted = true;
    void ShowKeyGuide(zk_int32 textId, bool several) {
        keyGuideShown = true;
        keyGuideText = textId;
        keyGuideSeveral = several;
        LogValue("ShowKeyGuide", textId);
    }
    void ChangeKeyGuideText(zk_int32 textId, bool several) {
        keyGuideText = textId;
        keyGuideSeveral = several;
        LogValue("ChangeKeyGuideText", textId);
    }
    void SetKeyGuideSeveral(bool several) {
        keyGuideSeveral = several;
        LogValue("SetKeyGuideSeveral", several ? 1 : 0);
    }
    void SetKeyGuideDisabled(bool disabled) {
        if (disabled == keyGuideDisabled) return;
        keyGuideDisabled = disabled;
        LogValue("SetKeyGuideDisabled", disabled ? 1 : 0);
    }
    void HideKeyGuide() {
        keyGuideShown = false;
        Log("HideKeyGuide");
    }
    zk_int32 lastHudMessage = 0;
    std::u16string lastHudArgument;
    void ShowHudMessage(zk_int32 messageId, const zk_wchar* argument) {
        lastHudMessage = messageId;
        lastHudArgument = argument != nullptr ? argument : u"";
        LogValue("ShowHudMessage", messageId);
    }

    // ---- The in-game windows the event system opens: the common operator's question (dialog 0,
    // with its answer), message dialog and item dialog, frontend screen 6, the NPC menu's screens
    // and lists, the talk menu (with its answer), the bonfire menu, the item-get window, message
    // boxes, announcement banners, HUD texts, the menu operator's busy flag, the window system's
    // busy flag and the current menu state. Every open sets its window's field, every close clears
    // it; tests clear the fields to play the player finishing a window. Each call is logged
    // ("OpenQuestion <first choice>", "CloseQuestion", "OpenMessageDialog <title>", ...) and the
    // last window text kept; texts are shown as they stand, never read as a format. System texts
    // are the text answers' category kFeSystemTextCategory.
    static constexpr zk_int32 kFeSystemTextCategory = -1;
    struct ItemGetEntry {
        zk_int32 itemId = 0;
        zk_int32 count = 0;
        zk_int32 quantity = 0;
        zk_int32 flags = 0;
    };
    bool questionOpen = false;
    bool messageDialogOpen = false;
    bool itemDialogOpen = false;
    bool screenMessageOpen = false;
    bool talkMenuOpen = false;
    bool menuOperatorBusy = false;
    bool windowSystemBusy = false;
    zk_int32 questionAnswer = 0;
    zk_int32 talkMenuAnswer = 0;
    zk_int32 menuState = 0;
    std::u16string lastWindowText;
    zk_int32 lastItemDialogItem = 0;
    zk_int32 lastMessageBoxButton = 0;
    zk_int32 lastAnnouncement = 0;
    zk_int32 itemGetMode = 0;
    zk_int32 itemGetFirstWord = 0;
    std::vector<ItemGetEntry> itemGetEntries;
    void OpenQuestion(const zk_wchar* text, const FeTextId& yes, const FeTextId& no) {
        (void)no;
        questionOpen = true;
        questionAnswer = 0;
        KeepText(text);
        LogValue("OpenQuestion", yes.id);
    }
    void CloseQuestion() {
        questionOpen = false;
        Log("CloseQuestion");
    }
    void OpenMessageDialog(const zk_wchar* text, const FeTextId& title) {
        messageDialogOpen = true;
        KeepText(text);
        LogValue("OpenMessageDialog", title.id);
    }
    void CloseMessageDialog() {
        messageDialogOpen = false;
        Log("CloseMessageDialog");
    }
    void OpenItemDialog(const zk_wchar* text, zk_int32 itemId) {
        itemDialogOpen = true;
        lastItemDialogItem = itemId;
        KeepText(text);
        LogValue("OpenItemDialog", itemId);
    }
    void CloseItemDialog() {
        itemDialogOpen = false;
        Log("CloseItemDialog");
    }
    void OpenScreenMessage(const zk_wchar* text) {
        screenMessageOpen = true;
        KeepText(text);
        LogValue("OpenScreenMessage", 6);
    }
    void CloseScreenMessage() {
        screenMessageOpen = false;
        Log("CloseScreenMessage");
    }
    void OpenTalkMenu(zk_int32 first, zk_int32 second) {
        (void)second;
        talkMenuOpen = true;
        talkMenuAnswer = -1;
        LogValue("OpenTalkMenu", first);
    }
    void CloseTalkMenu() {
        talkMenuOpen = false;
        Log("CloseTalkMenu");
    }
    // The item-get window with its entries (display mode; with the count hidden the list's first
    // word is -1); showing until closed.
    void ShowItemGetWindow(const ItemGetEntry* entries, zk_int32 count, zk_int32 mode, bool hideCount) {
        itemGetEntries.assign(entries, entries + (count > 0 ? count : 0));
        itemGetMode = mode;
        itemGetFirstWord = hideCount ? -1 : count;
        itemGetSceneShowing = true;
        LogValue("ShowItemGetWindow", count);
    }
    void ShowMessageBox(const zk_wchar* text, const FeTextId& button) {
        lastMessageBoxButton = button.id;
        KeepText(text);
        LogValue("ShowMessageBox", button.id);
    }
    void ShowAnnouncement(zk_int32 kind) {
        lastAnnouncement = kind;
        LogValue("ShowAnnouncement", kind);
    }
    void ShowHudText(const zk_wchar* text) {
        KeepText(text);
        Log("ShowHudText");
    }
    void ResetMenuState() {
        menuState = 0;
        Log("ResetMenuState");
    }
    // ---- The talk's message, HUD hold and texts: the message of a line (map, message id, the
    // speaker's name id, seconds, flag) shows until closed ("ShowTalkMessage <message>",
    // "CloseTalkMessage"); the HUD hides for a talk and is restored ("HideHudForTalk",
    // "RestoreHudAfterTalk"); a map's talk texts load and drop ("LoadTalkTexts <map>",
    // "DropTalkTexts <map>"). Tests clear talkMessageShown to play the front end ending a message.
    bool talkMessageShown = false;
    zk_int32 talkMessageId = 0;
    zk_int32 talkMessageName = 0;
    zk_float32 talkMessageSeconds = 0.0f;
    bool hudHiddenForTalk = false;
    void ShowTalkMessage(zk_int32 mapKey, zk_int32 messageId, zk_int32 nameId, zk_float32 seconds, zk_int32 flag) {
        (void)mapKey;
        (void)flag;
        talkMessageShown = true;
        talkMessageId = messageId;
        talkMessageName = nameId;
        talkMessageSeconds = seconds;
        LogValue("ShowTalkMessage", messageId);
    }
    void CloseTalkMessage() {
        talkMessageShown = false;
        Log("CloseTalkMessage");
    }
    bool IsTalkMessageShown() const { return talkMessageShown; }
    void HideHudForTalk() {
        hudHiddenForTalk = true;
        Log("HideHudForTalk");
    }
    void RestoreHudAfterTalk() {
        hudHiddenForTalk = false;
        Log("RestoreHudAfterTalk");
    }
    void LoadTalkTexts(zk_int32 mapKey) { LogValue("LoadTalkTexts", mapKey); }
    void DropTalkTexts(zk_int32 mapKey) { LogValue("DropTalkTexts", mapKey); }
    // Whether any dialog, menu or window of the front end is busy.
    bool IsAnyDialogBusy() const;

private:
    void KeepText(const zk_wchar* text) { lastWindowText = text != nullptr ? text : u""; }
};

// The folder name of the front end's current text language, by its language number: "Japanese",
// "English", "French", "Germany", "Italian", "Spanish", "Korean", "Chinese", "Russian", "Polish",
// "Portuguese"; "English" for a number outside the list.
const zk_wchar* GetLanguageFolder();

// The word filter's holder (Title/Source/Game/Regulation); these two log and forward to it.
WordCheckerHolder* CreateWordCheckerHolder(ZKKR::ZKAllocator* allocator);
void DestroyWordCheckerHolder(WordCheckerHolder* holder, ZKKR::ZKAllocator* allocator);

// The front end's central object: the flag the title flow raises and clears, and the error code
// of the next failure dialog.
struct FeCentralObject {
    bool titleFlag = false;
    zk_int32 errorCode = 0;
};
// The process-wide central object (null until installed).
FeCentralObject* GetFeCentralObject();
void SetFeCentralObject(FeCentralObject* object);

// What the online handles ask of the front end's message repository (false without one; found
// false when it has no such text) and its composer. The process-wide object is null until one
// is installed.
class FrontEndMessageServices {
public:
    virtual ~FrontEndMessageServices() = default;
    virtual bool HasMessageRepository() = 0;
    virtual bool LookupMessage(zk_int32 mapId, zk_int32 number, std::u16string& text) = 0;
    virtual bool ComposeMessage(const zk_uint8* templateData, zk_size_t size, zk_size_t maxChars,
                                std::u16string& text) = 0;
};
FrontEndMessageServices* GetFrontEndMessageServices();
void SetFrontEndMessageServices(FrontEndMessageServices* services);

// The answers a test gives in the front end's place (none by default: the common operator idle,
// not busy, English, the input not captured).
class FrontEndStandInAnswers {
public:
    virtual ~FrontEndStandInAnswers() = default;
    virtual bool IsCommonOperatorIdle() const = 0;
    virtual bool IsFrontendBusy() const = 0;
    virtual zk_int32 GetTextLanguage() const = 0;
    // Whether the front-end operator holds the input.
    virtual bool IsInputCaptured() const = 0;
};
// Not owned; null: the defaults.
void SetFrontEndStandInAnswers(const FrontEndStandInAnswers* answers);

// What the player's controls ask of the front-end system: whether its operator holds the input
// (true without an operator; the stand-in's operator is the answers', idle by default).
class FeSystem {
public:
    static bool IsInputCaptured();
};

// The real manager over the calls above.
#include "Title/Source/Game/FrontEnd/FeManager.h"  // IWYU pragma: export

#endif  // ZK_TITLE_FRONTEND_FRONTENDSTANDIN_H
