// The front end's central object: it carves the front-end heaps from the Menu heap, keeps the ten
// operator slots (five resident operators, at most one of five menu operators), steps and draws
// them once per frame, and keeps the modal bookkeeping the rest of the game relies on: the window
// flags, the common-window request serial, the menu-open lock, the menu-state categories, the
// system messages and the layers of open windows.
//
// Contract: one per world, main thread only. Every operation tolerates a missing operator and
// answers its default. Operators come from the factory given (none: every slot stays empty) and
// live on the front-end heaps: resident ones on the launch heap, menu operators on the dynamic
// system heap. What the manager asks of the game around it (phase, input, session and save
// errors, the return to the title, the local player's state listener) goes through the host
// (none: those steps do nothing). Calls the front end does not make real yet are answered by the
// stand-in base. Cost per update: one pass over the ten slots plus the layout scenes.
#pragma once
#ifndef ZK_TITLE_FRONTEND_FEMANAGER_H
#define ZK_TITLE_FRONTEND_FEMANAGER_H

#include <optional>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/FeStatusTextCache.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeItemMenuContext;
class AppResourceManagerBase;
class HeapMemory;
struct FeAdoptionItemList;
class FeHudOperator;
class FeMessageRepository;
class FeGameMoviePlayer;
class FeMoviePlayer;
class FeRenderSystem;
class FeTextFileSource;
class FeSceneBase;
class NpcMenuRequest;
struct tag_PLURSL_SELECT_MENU_PARAM;
class FeSceneCommonSort;
class FeCommonItemNumSelect;
class FeComponentBase;
class FeLayoutFile;
class IDrawContext;
class AppPadState;
struct AppMouseEvent;

// The eleven menu parameter tables, in slot order.
namespace FeParamSlot {
inline constexpr zk_int32 kColorPalette = 0;
inline constexpr zk_int32 kControllerSetting = 1;
inline constexpr zk_int32 kTimeSetting = 2;
inline constexpr zk_int32 kHpStSetting = 3;
inline constexpr zk_int32 kWeaponThreshold = 4;
inline constexpr zk_int32 kColorSet = 5;
inline constexpr zk_int32 kScrollSpeed = 6;
inline constexpr zk_int32 kPluralSelect = 7;
inline constexpr zk_int32 kLoadingDisplayItem = 8;
inline constexpr zk_int32 kItemUseCheck = 9;
inline constexpr zk_int32 kLevelUpStatusCalc = 10;
inline constexpr zk_int32 kCount = 11;
// A weapon threshold row: five 32-bit float thresholds, highest grade first.
inline constexpr zk_size_t kWeaponThresholdRowSize = 20;
// A colour-set row begins with its red, green, blue and alpha bytes.
inline constexpr zk_size_t kColorSetRowSize = 4;
// An HP and stamina gauge row: its floats reach up to offset 0x30.
inline constexpr zk_size_t kHpStSettingRowSize = 0x34;
// The level-up page reads 64 marker bits from each row.
inline constexpr zk_size_t kLevelUpStatusCalcRowSize = 8;
}  // namespace FeParamSlot

// What the front end asks of the game around it.
class FeManagerHost {
public:
    virtual ~FeManagerHost() = default;
    // The game manager's phase (0 start-up, 1 title, 4 the return to the title).
    virtual zk_int32 GetPhase() const = 0;
    virtual bool IsInGame() const = 0;
    virtual void StartReturnToTitle() = 0;
    // The menu trigger bits of the current input state (0x10 menu, 0x20 alternate menu).
    virtual zk_uint32 GetMenuTriggerBits() const = 0;
    // The game manager's screen fade: its value (above 0: faded) and whether it runs.
    virtual zk_float32 GetFadeValue() const = 0;
    virtual bool IsFadeRunning() const = 0;
    virtual bool IsCutscenePlaying() const = 0;
    // The HUD display option of the game's settings (1 without a settings record).
    virtual zk_int32 GetHudDisplayOption() const = 0;
    // The online session: whether one exists, whether it reports an error and its error kind,
    // and whether its multiplay control asks for the menus to be dropped.
    virtual bool HasOnlineSession() const = 0;
    virtual bool HasSessionError() const = 0;
    virtual zk_int32 GetSessionErrorKind() const = 0;
    virtual bool DropsMenus() const = 0;
    // The save-load system's error kind (0: none).
    virtual zk_int32 GetSaveErrorKind() const = 0;
    // The local player's front-end state listener.
    virtual void OnMenuStateCategory(zk_int32 category, bool on) = 0;
    // The game is in one of its loading states (none in the base).
    virtual bool IsLoading() const { return false; }
};

class FeManager {
public:
    static constexpr zk_int32 kTopmostLayer = 0x7FFFFFFF;
    static constexpr zk_int32 kMenuStateCategoryCount = 20;
    static constexpr zk_int32 kNpcMenuRefused = 23;

    // Window flags.
    static constexpr zk_uint32 kFlagGuard = 0x1;
    static constexpr zk_uint32 kFlagInGameMenu = 0x2;
    static constexpr zk_uint32 kFlagBonfireMenu = 0x4;
    static constexpr zk_uint32 kFlagNpcMenu = 0x8;
    static constexpr zk_uint32 kFlagEndroll = 0x10;
    static constexpr zk_uint32 kFlagTalk = 0x100;
    static constexpr zk_uint32 kFlagTalkBackdrop = 0x200;
    static constexpr zk_uint32 kFlagCharaMaking = 0x1000;
    static constexpr zk_uint32 kFlagBusy = 0x1000000;
    static constexpr zk_uint32 kMenuFlags = 0x1E;

    // HideHud / ShowHud flag that takes and gives back a menu-open lock.
    static constexpr zk_uint32 kHudLockFlag = 0x1000;

    FeManager();
    ~FeManager();
    FeManager(const FeManager&) = delete;
    FeManager& operator=(const FeManager&) = delete;

    // Not owned; set before Initialize. Null: no operators / the host's steps do nothing.
    void SetOperatorFactory(FeOperatorFactory* factory) { m_factory = factory; }
    // Deletes the slot's operator and makes it anew with the current factory (a host that swaps
    // the factory of a running manager swaps its resident operators so).
    FeOperatorBase* RemakeOperator(zk_int32 slot);
    void SetHost(FeManagerHost* host) { m_host = host; }
    FeManagerHost* GetHost() const { return m_host; }

    // ---- Phases
    // Carves the heaps from the Menu heap, sets up the layout scene system on the launch heap
    // (when a render system is given and none exists), creates the menu services and the
    // now-loading operator and shows its loading display.
    void Initialize(HeapMemory* menuHeap, FeRenderSystem* renderSystem);
    // Deletes every operator and gives the heaps back; the destructor runs it.
    void Finalize();
    void CreateResidentOperators();
    void StartTitle();
    void StartTitleFromGame() { StartTitle(); }
    void EnterTitle(zk_uint8 mode);
    void EnterGame();
    void SetupOperators();
    void UnloadOperators();
    void ReleaseForTitle();
    void DestroyTitleOperator();
    void ReleaseMenuOperators();
    void SwitchMenuOperator(zk_int32 kind);

    // ---- Per frame
    void Update(zk_float32 dt);
    void UpdateSuspended(zk_float32 dt);
    // Draws every layout scene (the application ends the render system's frame after its 2D pass),
    // then steps and draws a movie the movie player has open.
    void Draw(IDrawContext& context);
    void Draw(IDrawContext* context);

    // ---- Layers
    zk_int32 GetTopLayer() const { return m_topLayer; }
    zk_int32 GetNextLayer() const;

    // ---- Window flags
    zk_uint32 GetWindowFlags() const { return m_windowFlags; }
    void UpdateWindowFlags();

    // ---- Menus, now-loading, busy queries and item use (FeManagerMenus.cpp). Each opening first
    // makes its menu operator current; an opening that meets a busy window flag is dropped, except
    // the NPC menu's, which leaves result 23 in the NPC menu result word. Without the operator each
    // query answers its default.
    // Only while no window flag is set: flags gain 0x1000003 and the menu opens in mode 0 or 1.
    void OpenInGameMenu() { OpenInGameMenuMode(0); }
    void OpenInGameMenuAlt() { OpenInGameMenuMode(1); }
    bool PrepareInGameMenu();
    bool InGameMenuQueryA();
    bool InGameMenuQueryB();
    bool InGameMenuQueryC(bool value) const;
    bool IsInGameMenuOpen() const;
    bool IsInGameMenuBusy() const;
    bool IsInGameMenuSubOpen() const;
    zk_int32 GetInGameMenuStateA() const;
    zk_int32 GetInGameMenuStateB() const;
    // Clears flag 0x2, closes the menu and releases the menu operators.
    void CloseInGameMenu();
    // Clears flag 0x2; the menu closes itself at its next update.
    void RequestInGameMenuClose();
    // How many times the in-game menu opened a page (its operator counts each opening).
    void CountInGameMenuOpen() { ++m_inGameMenuOpens; }
    zk_int32 GetInGameMenuOpenCount() const { return m_inGameMenuOpens; }
    // The bonfire menu's operator counts each command menu it starts.
    void CountBonfireMenuOpen() { ++m_bonfireMenuOpens; }
    zk_int32 GetBonfireMenuOpenCount() const { return m_bonfireMenuOpens; }
    // Only while no window flag is set: the flags become 0x1000005 and the bonfire menu opens.
    void OpenBonfireMenu(zk_int32 bonfireId);
    bool IsBonfireMenuOpen() const;
    void CloseBonfireMenu();
    // Opens the NPC menu unless a window of 0x1000016 is up; refused: the result becomes 23.
    void OpenNpcMenu(zk_int32 request);
    void OpenNpcMenuDefault() { OpenNpcMenu(0); }
    // The same against 0x100001E; answers whether it opened.
    bool OpenNpcMenuWithParam(zk_int32 request);
    // The talk menu of a request and the paid plural-select choice, under the same guard as
    // OpenNpcMenu (refused: the result becomes 23).
    void OpenNpcMenuRequest(const NpcMenuRequest& menuRequest);
    void OpenPluralSelect(const tag_PLURSL_SELECT_MENU_PARAM& param);
    bool IsNpcMenuOpen() const;
    void CloseNpcMenu();
    // Closes it and clears flag 0x8.
    void CloseNpcMenuAndClearFlag();
    void SetNpcMenuParam(zk_int32 param) { m_npcMenuParam = param; }
    zk_int32 GetNpcMenuParam() const { return m_npcMenuParam; }
    // The result word and the request (parameter) word.
    void ClearNpcMenuResult() {
        m_npcMenuResult = 0;
        m_npcMenuParam = 0;
    }
    void ClearNpcMenuRequest() { m_npcMenuParam = 0; }
    zk_int32 GetNpcMenuResult() const { return m_npcMenuResult; }
    zk_int32* GetNpcMenuResultWord() { return &m_npcMenuResult; }
    zk_int32 GetNpcMenuStateWord() const { return m_npcMenuResult; }
    // Starts the staff roll when no window flag is set: the flags become 0x1000011.
    void StartEndroll();
    bool IsEndrollRunning() const;
    // Releases the menu operators, makes the character-making operator, opens it (flags gain
    // 0x1001) and writes its variant byte: 1, or 0 for Variant0.
    void OpenCharaMaking() { OpenCharaMakingWith(1); }
    void OpenCharaMakingVariant0() { OpenCharaMakingWith(0); }
    bool IsCharaMakingOpen() const;
    // While non-zero, every update opens character making (variant 0).
    void SetCharaMakingRequest(zk_int32 request) { m_charaMakingRequest = request; }
    zk_int32 GetCurrentMenuKind() const { return m_currentMenuKind; }
    // The in-game menu (as CloseInGameMenu), the NPC and bonfire menus and the common selection
    // window.
    void CloseAllMenus();
    void ReleaseMenus() { ReleaseMenuOperators(); }
    // A picked-up items notice, a selection, sub selection or system message window not idle, the
    // player-message window in a mode, or the summon sign window open; true without the common
    // operator.
    bool IsFrontendBusy() const;
    // IsFrontendBusy, the caution window not idle, the in-game menu busy or open, an NPC, bonfire
    // or character-making menu open, or the title active (no movie player plays here).
    bool IsFrontendBusyEx() const;
    // The now-loading display: variant 1, variant 0, its end.
    void ShowNowLoading() { ShowNowLoadingWith(1); }
    void ShowNowLoadingVariant0() { ShowNowLoadingWith(0); }
    void CloseNowLoading();
    // True without the operator.
    bool IsItemUseCheckIdle() const;
    // Kind 1 true; 2 the local player may act; 3 its negation; 4 the player's mode row (no mode
    // table here: false); anything else false.
    bool CheckItemUseCondition(zk_int32 kind) const;
    // Only while flag 0x1000000 is clear: flags gain 0x1000001, then the item's use is confirmed
    // through the item-use check operator when its "ItemUseCheckDialogParam" row selects a
    // message, else handed straight to the local player (request bit 0x800, item and value). An
    // item id with bit 0x8000 asks nothing.
    void ShowItemUseCheckDialog(zk_int32 itemId, zk_int32 value);
    // The row ids of "LoadingDisplayItemParam" whose first field is 0 or names an event flag the
    // test finds set (null: none is set), in table order.
    using EventFlagTest = bool (*)(zk_uint32 flagId);
    void CollectLoadingDisplayItems(std::vector<zk_int32>& list, EventFlagTest isFlagSet) const;

    // ---- Common selection window and request serial
    // Each opening answers the new serial, 0 without a common operator.
    zk_int32 OpenCommonSelectWindow(const FeTextId& message, const FeTextId& button, zk_int32 secondFlag,
                                    zk_int32 frameVariant);
    zk_int32 OpenCommonSelectWindowWithSpec(const FeCommonSelectRequest& request);
    zk_int32 GetRequestSerial() const { return static_cast<zk_int32>(m_requestSerial); }
    // Lets a test reach the end of the serial range without 2^31 requests.
    void SetRequestSerialForTesting(zk_int32 serial) { m_requestSerial = static_cast<zk_uint32>(serial); }
    bool IsCommonSelectWindowClosed(zk_int32 serial) const;
    bool IsCommonSelectWindowOpen(zk_int32 serial) const;
    zk_int32 GetCommonSelectResult(zk_int32 serial) const;
    void ClearCommonSelectResult(zk_int32 serial);
    void CloseCommonSelectWindow(zk_int32 serial);
    bool IsSubSelectWindowClosed() const;
    bool IsCautionWindowWaiting() const;
    bool IsSystemMessageWindowClosed() const;

    // ---- Menu-open lock and HUD
    void AddMenuOpenLock();
    zk_int32 ReleaseMenuOpenLock();
    zk_int32 GetMenuOpenLockCount() const { return m_menuOpenLockCount; }
    void HideHud(zk_uint32 flags);
    void ShowHud(zk_uint32 flags);
    void ResetHud();
    // The HUD operator's banner message; type 3 also hides every HUD scene once until the next
    // ResetHud.
    void ShowDirectionMessage(zk_int32 type);
    // Every hide/show flag of the HUD scenes (the lock flag is not one of them).
    static constexpr zk_uint32 kAllHudSceneFlags = ~kHudLockFlag;
    // 3 while the HUD operator exists.
    zk_int32 GetBossGaugeCount() const;

    // ---- Requests of the HUD (FeManagerRequests.cpp): each forwards to the HUD operator and
    // answers its default without it.
    // The HUD operator of slot 0, null when slot 0 holds none.
    FeHudOperator* GetHudOperator() const;
    bool IsDirectionMessageShown() const;
    void CloseDirectionMessage();
    // Shown now, or kept until the HUD's scenes exist.
    void ShowMapName(zk_int32 id);
    // The area-name id whose picture the HUD showed last; -1 before any or without the HUD.
    zk_int32 GetShownMapName() const;
    // Set and clear every operator's suspended byte (the HUD hides while suspended).
    void SuspendOperators();
    void ResumeOperators();
    // Some slot's IsBusy.
    bool IsAnyOperatorBusy() const;

    // ---- The in-game operator's pages that the title shows (FeManagerTitlePages.cpp)
    // Each opening first makes the in-game operator current. A page's state: 2 confirmed, 3
    // cancelled, 0 while none was opened.
    void OpenScreenSettingsPage();
    void OpenGameSettingsPage();
    zk_int32 GetScreenSettingsPageState() const;
    zk_int32 GetGameSettingsPageState() const;
    // Makes the in-game operator current.
    void UseIngameOperator() { SwitchMenuOperator(FeMenuKind::kInGame); }
    // Closes the current menu operator again.
    void EndMenuOperator() { SwitchMenuOperator(FeMenuKind::kNone); }
    bool IsMenuOperatorLoading() const;
    // The status page of the in-game operator (a save slot's character at the title).
    void StartStatusPage();
    bool IsStatusPageRunning() const;
    // Mode 1 only while no window flag is set, modes 2 and 3 while none but 0x2 is; each takes the
    // next layer and sets flags 0x1000001.
    void OpenPlayerMessageWindow(const zk_wchar* text);
    // Modes 2 (own message) and 3 (read message) with the message shown (its id and rating count).
    void OpenPlayerMessageWindowMode2(const zk_wchar* text, zk_int32 messageId = 0, zk_int32 ratingCount = 0);
    void OpenPlayerMessageWindowMode3(const zk_wchar* text, zk_int32 messageId = 0, zk_int32 ratingCount = 0);
    bool IsPlayerMessageWindowInMode1() const;
    bool IsMessageWindowInMode2() const;
    bool IsMessageWindowInMode3() const;
    // Closes it and clears flag 0x1000000.
    void ClosePlayerMessageWindow();
    // Only while no window flag is set: the flags become 0x1000001 (the repatriation window
    // releases the menu operators first).
    void OpenSummonSignWindow(const zk_wchar* text, zk_int32 value);
    // The same for the sign of a handle (the window summons from it on a yes).
    void OpenSummonSignWindowWithJob(zk_int32 signHandle, const zk_wchar* text, zk_int32 value);
    bool IsSummonSignWindowOpen() const;
    // Closes it and clears flag 0x1000000.
    void CloseSummonSignWindow();
    void OpenRepatriationWindow();
    bool IsRepatriationWindowOpen() const;
    // Flags gain 0x101 / CloseTalk clears 0x100.
    void OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose);
    bool IsTalkClosed() const;
    void CloseTalk();
    // Flags gain 0x201.
    void ShowTalkBackdrop();
    void HideTalkBackdrop();
    void ShowEventMessage(const zk_wchar* text);
    void CloseEventMessage();
    // The HUD's first event message is back at its rest label (true without a HUD or the scene).
    bool IsEventMessageAtRest() const;
    // A menu (in-game, NPC, bonfire, character making), the summon sign, repatriation or common
    // selection window is open, or a window stands above layer 1.
    bool IsMenuOpen() const;
    // The common selection window with two options (a, b, c, d: second flag, frame variant,
    // initial cursor, cancel allowed) or with none (closed by code or countdown); the new serial,
    // 0 without the common operator.
    zk_int32 OpenCommonSelectWindow3(const FeTextId& message, const FeTextId& first, const FeTextId& second,
                                     zk_int32 secondFlag, zk_int32 frameVariant, zk_int32 initialCursor,
                                     zk_int32 cancelAllowed);
    zk_int32 OpenCommonSelectWindowSimple(const FeTextId& message, zk_int32 secondFlag, zk_int32 frameVariant);
    // Caution window states 0 idle and 3 closed; true without the common operator.
    bool IsCautionWindowClosed() const;
    void CloseSystemMessageWindow();
    // Releases the menu operators, then closes the common selection window unless closed, the
    // system message window unless idle, the caution window unless closed or waiting, and every
    // HUD window (FeHudOperator::CloseAllWindows),
    // clearing flag 0x1000000 when the player-message window was open.
    void CloseAllWindows();

    // ---- Common windows, boss gauges, talk choices, notices, the guide and the cut-scene talk
    // (FeManagerWindows.cpp): each forwards to the common operator or the HUD operator's scene
    // and answers its default without it.
    // One button with texts given directly; the new serial, 0 without the common operator.
    zk_int32 OpenCommonSelectWindowText(const zk_wchar* message, const zk_wchar* button, zk_int32 secondFlag,
                                        zk_int32 frameVariant);
    zk_int32 OpenCommonSelectWindow3Text(const zk_wchar* message, const zk_wchar* first, const zk_wchar* second,
                                         zk_int32 secondFlag, zk_int32 frameVariant, zk_int32 initialCursor,
                                         zk_int32 cancelAllowed);
    // One button labelled with text 100 of category 0, number 10 and the accent given.
    zk_int32 OpenCommonSelectWindowSpec(const FeTextId& message, zk_int32 accent);
    // The serial's window has finished its close animation (true for another client's serial).
    bool IsCommonSelectWindowCloseFinished(zk_int32 serial) const;
    // The caution window at the next layer.
    void OpenCautionWindow(const zk_wchar* text, const zk_wchar* button);
    void CloseCautionWindow();
    void ShowCommonHelp(const zk_wchar* content, zk_int32 value);
    void UpdateCommonHelp(const zk_wchar* content, zk_int32 value);
    bool IsCommonHelpShown() const;
    void ShowServerMessage(const zk_wchar* text, zk_int32 value);
    // Queues the text on the network banner; answers the message's serial (0 without a banner).
    zk_int32 ShowNetworkMessage(const zk_wchar* text);
    void UpdateNetworkMessage(zk_int32 value);
    void ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds);
    void SetDemoTalk(zk_int32 textId, zk_float32 seconds, zk_int32 flag);
    bool IsDemoTalkIdle() const;
    void CloseDemoTalk();
    FeSceneBase* GetDemoTalkButton() const;
    const zk_wchar* GetDemoTalkText() const;
    FeSceneCommonSort* GetCommonSortScene() const;
    FeCommonItemNumSelect* GetCommonNumSelectScene() const;
    // Layouts of the common binder (null without the common operator's scenes); the first is the
    // command popups' list.
    const FeLayoutFile* GetCommonLayoutItem() const;
    const FeLayoutFile* GetCommonLayoutValue8() const;
    const FeLayoutFile* GetCommonLayoutValue20() const;
    // Gauge indexes 0-2 only.
    void ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage);
    void SetBossGaugeValue(zk_int32 index, zk_int32 value);
    void CloseBossGauge(zk_int32 index);
    // Texts of category 0 (202 / 203 when not positive); menu-state category 8 goes on.
    void ShowTalkChoices(zk_int32 textA, zk_int32 textB);
    bool IsTalkChoiceOpen() const;
    // 1 the first answer, 2 the second, 0 none.
    zk_int32 GetTalkChoiceResult() const;
    void CloseTalkChoice();
    // The picked-up items notice of the list.
    void ShowAdoptionItem(const FeAdoptionItemList& list);
    bool IsAdoptionItemShown() const;
    void CloseAdoptionItem();
    void ResetEventMessage();
    FeSceneBase* GetLockOnSiteScene() const;
    void ShowGuide(zk_int32 textId, zk_int32 flag);
    void ShowGuideAlt(zk_int32 textId, zk_int32 flag);
    void SetGuideRequest(zk_uint8 state);
    void CloseGuide();
    void SetGuideTexts(zk_uint8 flag);
    // What the menus' input reading takes: the current input state (null until the owner sets it:
    // the menus then read no buttons) and the pointer state, fed by the window's mouse events and
    // derived once an update (the window counts as active unless the owner says otherwise).
    void SetCurrentInputState(const AppPadState* state) { m_currentInputState = state; }
    const AppPadState* GetCurrentInputState() const { return m_currentInputState; }
    FePointerState* GetPointerState() { return &m_pointerState; }
    const FePointerState* GetPointerState() const { return &m_pointerState; }
    void SetPointerWindowActive(bool active) { m_pointerWindowActive = active; }
    void OnSceneEvent(const AppMouseEvent& event);

private:
    const AppPadState* m_currentInputState = nullptr;
    FePointerState m_pointerState;
    bool m_pointerWindowActive = true;

public:
    // ---- Menu-state categories
    void SetMenuStateCategory(zk_int32 category, bool on);
    bool IsMenuStateCategoryActive(zk_int32 category) const;

    // ---- System messages (texts of category 1)
    void RequestSystemMessage(zk_int32 messageId) { m_requestedSystemMessage = messageId; }
    void SetSystemMessageBlocked(bool blocked) { m_systemMessageBlocked = blocked; }
    bool IsSystemMessageBlocked() const { return m_systemMessageBlocked; }
    // While set, the HUD's soul counter stays shown (a menu mode sets it).
    bool IsSoulDisplayForced() const { return m_soulDisplayForced; }
    void SetSoulDisplayForced(bool forced) { m_soulDisplayForced = forced; }
    bool IsNowLoadingShown() const;
    // The game loads: its host says so, or the manager runs its loading update.
    bool IsGameLoading() const { return m_suspendedUpdate || (m_host != nullptr && m_host->IsLoading()); }
    // How often the game opened the now-loading screen (a request while it is shown continues
    // it), and how often a load lasted long enough for its tips.
    zk_int32 GetNowLoadingOpenCount() const { return m_nowLoadingOpens; }
    zk_int32 GetNowLoadingTipsShownCount() const;

    // ---- Parameter tables ("param:/" files on the Regulation heap's allocator)
    // Not owned; null: the loads ask for nothing.
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    AppResourceManagerBase* GetResourceManager() const { return m_resources; }
    // Slots 0 and 1.
    void LoadColorParams();
    // Slots 2-4 and 6-10; nothing while the time-setting table is held.
    void LoadParamTables();
    // Slot 5.
    void LoadColorSetParam();
    void ReleaseParamTables();
    // A row's data by id, or null while the table is absent, not loaded or without the id.
    const void* GetParamRow(zk_int32 slot, zk_int32 id) const;
    const void* GetColorPaletteRow(zk_int32 id) const { return GetParamRow(FeParamSlot::kColorPalette, id); }
    const void* GetTimeSetting(zk_int32 id) const { return GetParamRow(FeParamSlot::kTimeSetting, id); }
    // The time (seconds) of a time-setting row, or the fallback without the row.
    zk_float32 GetTimeSettingSeconds(zk_int32 id, zk_float32 fallback) const;
    const void* GetHpStSetting() const { return GetParamRow(FeParamSlot::kHpStSetting, 1); }
    const void* GetWeaponThresholdRow(zk_int32 id) const { return GetParamRow(FeParamSlot::kWeaponThreshold, id); }
    const void* GetColorSetRow(zk_int32 id) const { return GetParamRow(FeParamSlot::kColorSet, id); }
    const void* GetScrollSpeedRow(zk_int32 id) const { return GetParamRow(FeParamSlot::kScrollSpeed, id); }
    // Also sets next to id + 1, with or without the row.
    const void* GetPluralSelectRow(zk_int32 id, zk_int32& next) const;
    const void* GetItemUseCheckRow(zk_int32 id) const { return GetParamRow(FeParamSlot::kItemUseCheck, id); }
    const void* GetLevelUpStatusCalcRow(zk_int32 id) const {
        return GetParamRow(FeParamSlot::kLevelUpStatusCalc, id);
    }
    // The loading-screen items' table (no data while absent).
    // The table of a slot (the empty view for another slot or while it is not loaded).
    ParamTable GetParamView(zk_int32 slot) const {
        return slot >= 0 && slot < FeParamSlot::kCount ? m_params[slot].View() : ParamTable();
    }
    ParamTable CollectLoadingDisplayItems() const { return m_params[FeParamSlot::kLoadingDisplayItem].View(); }
    // How many of the eleven are held (asked) and accepted (loaded).
    ResourceLoadCount GetParamTableCount() const;
    static const zk_wchar* GetParamPath(zk_int32 slot);

    // ---- Always-mounted layout binders 02, 40, 03 and 18: kept loaded on the Menu heap from
    // Initialize to Finalize.
    static constexpr zk_int32 kBinderCount = 4;
    static constexpr zk_int32 kBinderNumbers[kBinderCount] = {2, 40, 3, 18};
    const FrontendEx::FexLayoutBndResourceProxy& GetBinder(zk_int32 index) const { return m_binders[index]; }
    bool AreBindersReady() const;

    // ---- Operators
    FeOperatorBase* GetOperator(zk_int32 slot) const;
    FeOperatorFrontendBase* GetFrontendOperator() const;
    FeOperatorCommonBase* GetCommonOperator() const;
    FeOperatorIngameBase* GetIngameOperator() const;
    bool IsTitleActive() const { return m_titleActive; }
    // The full-screen movie player, made when the title starts (null before); kept to Finalize.
    FeMoviePlayer* GetMoviePlayer() const;
    // The movie player's subtitle table image, given by the title flow (null: none).
    void SetMovieText(const void* data, zk_size_t size);

    // The launch heap's back allocator (null before Initialize).
    ZKKR::ZKAllocator* GetBackAllocator() { return m_backAllocator ? &*m_backAllocator : nullptr; }

    // ---- Message texts (FeManagerTexts.cpp): the repository Initialize makes on the launch heap,
    // its files on the Menu heap, and Finalize destroys before the heaps go back. Only the manager
    // that made the repository (and carved the heaps) destroys them, so a second manager that goes
    // away leaves the first one's texts alone.
    // Null before Initialize, without heaps, and once another holder replaced it.
    FeMessageRepository* GetMessageRepository() const;
    // The local player's status texts, refreshed by each Update.
    const FeStatusTextCache& GetStatusTextCache() const { return m_statusTexts; }
    // The item references' context (on the launch heap from Initialize to Finalize; null
    // without front-end heaps or while another manager's is installed).
    FeItemMenuContext* GetItemMenuContext() const { return m_itemContext; }
    // An area's talk and map message texts, held while the area is up: false without the
    // repository, when a slot already holds the area or all are taken / when none holds it.
    bool LoadMapTexts(zk_int32 mapId);
    bool ReleaseMapTexts(zk_int32 mapId);
    // The event system's two request words, which its scripts clear together or one at a time
    // (index 0 or 1; other indexes answer 0 and change nothing).
    static constexpr zk_int32 kEventRequestWordCount = 2;
    zk_uint32 GetEventRequestWord(zk_int32 index) const;
    void SetEventRequestWord(zk_int32 index, zk_uint32 value);
    void ClearEventRequestWord(zk_int32 index) { SetEventRequestWord(index, 0); }
    void ClearEventRequestWords();
    // Where the repository reads its files (not owned; null, the default: the file loading
    // service). Set before Initialize.
    void SetTextFileSource(FeTextFileSource* source) { m_textSource = source; }
    // The two font sets of the language ("title:/font/<language>/FeFont_Small.fontbnd.dcx" and
    // "FeFont_Big", font ids 2 and 3), asked of the resource manager with the repository and let
    // go with it.
    static constexpr zk_int32 kFontSetCount = 2;
    static constexpr zk_uint32 kFontSetIds[kFontSetCount] = {2, 3};
    // Those of the two whose binder has loaded and whose font set the application's font renderer
    // holds.
    zk_int32 GetFontSetCount() const;

    // ---- Input capture and the title flow's flag (FeManagerInput.cpp)
    // Whether the frontend operator (slot 0) holds the input; true without one, so nothing acts
    // on the player's buttons while the front end cannot say.
    bool IsInputCaptured() const;
    // Raised and cleared by the title flow; a regulation save fails at once while it is up.
    void SetTitleFlowFlag(bool raised) { m_titleFlowFlag = raised; }
    bool IsTitleFlowFlagRaised() const { return m_titleFlowFlag; }
    // The error code the next failure dialog shows (0: none).
    void SetFailureErrorCode(zk_int32 code) { m_failureErrorCode = code; }
    zk_int32 GetFailureErrorCode() const { return m_failureErrorCode; }

private:
    bool m_titleFlowFlag = false;
    zk_int32 m_failureErrorCode = 0;

private:
    void CreateMessageTexts(ZKKR::ZKAllocator* fileAllocator, ZKKR::ZKAllocator* ownAllocator);
    void DestroyMessageTexts();
    void CreateItemMenuContext(ZKKR::ZKAllocator* allocator);
    void DestroyItemMenuContext();

    FeOperatorBase* CreateOperator(zk_int32 slot);
    void DeleteOperator(zk_int32 slot);
    ZKKR::ZKAllocator* SlotAllocator(zk_int32 slot) const;
    template <class T>
    T* Typed(zk_int32 slot) const {
        return static_cast<T*>(m_slots[slot]);
    }
    void OpenInGameMenuMode(zk_int32 mode);
    void OpenCharaMakingWith(zk_uint8 variant);
    // UpdateWindowFlags' part for the talk and its backdrop.
    void SettleTalkFlags();
    void ShowNowLoadingWith(zk_int32 variant);
    bool IsMenuKindOpen(zk_int32 kind) const;
    bool ForThisClient(zk_int32 serial) const;
    zk_int32 OpenWithRequest(const FeCommonSelectRequest& request);
    void UpdateMenuButtons();
    void UpdateSystemMessages();
    void ShowSystemMessage(zk_int32 messageId, bool returnToTitle);
    void LoadSlotsLoad(zk_int32 first, zk_int32 last);
    void LoadParam(zk_int32 slot);

    FeOperatorFactory* m_factory = nullptr;
    FeManagerHost* m_host = nullptr;
    AppResourceManagerBase* m_resources = nullptr;
    FrontendEx::FexLayoutBndResourceProxy m_binders[kBinderCount];
    CheckedParamTable m_params[FeParamSlot::kCount];
    std::optional<ZKKR::ZKBackAllocator> m_backAllocator;
    FeOperatorBase* m_slots[FeOperatorSlot::kCount] = {};
    bool m_layoutSystemOwned = false;
    // The icon texture manager was made by this manager's Initialize.
    bool m_iconsOwned = false;
    FeRenderSystem* m_renderSystem = nullptr;

    zk_int32 m_npcMenuResult = 0;
    zk_int32 m_npcMenuParam = 0;
    zk_int32 m_charaMakingRequest = 0;
    zk_uint32 m_eventRequestWords[kEventRequestWordCount] = {};
    zk_int32 m_topLayer = 1;
    zk_uint8 m_titleStartMode = 0;
    bool m_titleActive = false;
    bool m_systemMessageShown = false;
    bool m_sessionErrorPending = false;
    bool m_systemMessageBlocked = false;
    bool m_soulDisplayForced = false;
    bool m_suspendedUpdate = false;
    bool m_menuLockInhibit = true;
    bool m_shownForThisError = false;
    zk_int32 m_networkMessageDelay = 0;
    zk_int32 m_requestedSystemMessage = -1;
    zk_int32 m_pendingNetworkMessage = -1;
    zk_int32 m_menuOpenLockCount = 0;
    zk_int32 m_inGameMenuOpens = 0;
    zk_int32 m_bonfireMenuOpens = 0;
    zk_int32 m_nowLoadingOpens = 0;
    zk_int32 m_previousLockCount = 0;
    // Unsigned, so the step past the largest positive serial does not overflow.
    zk_uint32 m_requestSerial = 0;
    zk_int32 m_currentMenuKind = FeMenuKind::kNone;
    zk_int32 m_menuStateCounters[kMenuStateCategoryCount] = {};
    zk_uint32 m_windowFlags = 0;
    // Whether this manager carved the process-wide heap set (and so gives it back).
    bool m_heapsOwned = false;

    // ---- Message texts
    FeTextFileSource* m_textSource = nullptr;
    FeMessageRepository* m_messageRepository = nullptr;
    FeGameMoviePlayer* m_moviePlayer = nullptr;
    FeStatusTextCache m_statusTexts;
    FeItemMenuContext* m_itemContext = nullptr;
    ZKKR::ZKAllocator* m_itemContextAllocator = nullptr;
    ResourceObjectRef m_fontSets[kFontSetCount];
};

// The render system the application draws the front end with (null: none); the game manager
// hands it to the manager it makes.
void SetFeAppRenderSystem(FeRenderSystem* renderSystem);
FeRenderSystem* GetFeAppRenderSystem();

// The game world's front-end manager (null while no world exists), what closing every window
// asks of it (nothing without one; CloseAllWindowsFromGame is the same), the Menu heap's
// allocator, and the common sort scene's texts and state (true / true without the scene).
FeManager* GetFeManager();
void CloseAllWindows();
void CloseAllWindowsFromGame();
ZKKR::ZKAllocator* GetFeMenuHeapAllocator();
// The current input state the game's front-end manager reads (null without one).
const AppPadState* GetFeInputState();
bool SetCommonSortTexts(const zk_wchar* title, const zk_wchar* subTitle, zk_int32 highlight);
bool IsCommonSortIdle();

// Whether the HUD should hide under the selected conditions (0x1 a menu open, 0x2 now-loading
// shown, 0x4 a system message up, 0x400 returning to the title, 0x800 a cut-scene, 0x1000 the
// screen fade, 0x100000 the HUD option off). Without a manager or host the conditions that need
// them are false.
bool IsHudSuppressed(const FeManager* manager, zk_uint32 conditions);
// The condition set the HUD scenes ask with.
inline constexpr zk_uint32 kHudSceneSuppressConditions = 0x101C00;

#endif  // ZK_TITLE_FRONTEND_FEMANAGER_H
