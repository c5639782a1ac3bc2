// The operator kinds the front-end manager keeps in its ten slots, with the operations the
// manager asks of each. Each kind answers as an idle operator until a subclass does the work;
// the manager reads the typed operator of a slot only through these operations.
//
// Slot 0 frontend (HUD), 1 now-loading, 2 common, 3 item-use check, 4 title: resident.
// Slots 5-9 are the menu operators of menu kinds 0-4: in-game, test bonfire, NPC menu, staff
// roll, character making; at most one exists at a time.
#pragma once

#include "Title/Source/Game/FrontEnd/FeOperatorBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;
class NpcMenuRequest;
struct tag_PLURSL_SELECT_MENU_PARAM;

namespace FeOperatorSlot {
inline constexpr zk_int32 kFrontend = 0;
inline constexpr zk_int32 kNowLoading = 1;
inline constexpr zk_int32 kCommon = 2;
inline constexpr zk_int32 kItemUseCheck = 3;
inline constexpr zk_int32 kTitle = 4;
inline constexpr zk_int32 kFirstMenu = 5;
inline constexpr zk_int32 kCount = 10;
// The slot of a menu kind (0-4).
inline constexpr zk_int32 ForMenuKind(zk_int32 kind) { return kFirstMenu + kind; }
}  // namespace FeOperatorSlot

namespace FeMenuKind {
inline constexpr zk_int32 kInGame = 0;
inline constexpr zk_int32 kTestBonfire = 1;
inline constexpr zk_int32 kNpcMenu = 2;
inline constexpr zk_int32 kEndroll = 3;
inline constexpr zk_int32 kCharaMaking = 4;
inline constexpr zk_int32 kNone = 5;
}  // namespace FeMenuKind

// The HUD operator: the manager raises its reset request (it re-shows its scenes on its next
// update) and asks for its boss gauges.
class FeOperatorFrontendBase : public FeOperatorBase {
public:
    // The reset also ends a hiding by banner type 3.
    void RequestReset() {
        m_resetRequest = true;
        m_hiddenByBanner = false;
    }
    bool IsHiddenByBanner() const { return m_hiddenByBanner; }
    void SetHiddenByBanner() { m_hiddenByBanner = true; }
    // The banner message of a type (its scene is the operator's).
    virtual void ShowDirectionMessage(zk_int32 type) { (void)type; }
    bool IsResetRequested() const { return m_resetRequest; }
    void ClearResetRequest() { m_resetRequest = false; }
    // The window scenes that make the front end busy while shown.
    virtual bool IsItemGetShown() const { return false; }
    virtual zk_int32 GetPlayerMessageMode() const { return 0; }
    virtual bool IsSummonSignWindowOpen() const { return false; }
    virtual bool IsRepatriationWindowOpen() const { return false; }
    // Whether one of its scenes holds the player's input (none does in the base).
    virtual bool IsInputCaptured() const { return false; }

private:
    bool m_resetRequest = false;
    bool m_hiddenByBanner = false;
};

// The now-loading screen: survives every return to the title.
class FeOperatorNowLoadingBase : public FeOperatorBase {
public:
    bool CanRelease() const override { return false; }
    // Starts the loading display with the variant (0 or 1).
    virtual void ShowLoading(zk_int32 variant) { (void)variant; }
    // Raises the display's end request.
    virtual void RequestEnd() {}
    virtual bool IsShown() const { return false; }
    // How often a load lasted long enough for the tips page.
    virtual zk_int32 GetTipsShownCount() const { return 0; }
};

// The window states of the common operator's selection windows: 0 idle and 4 closed count as
// closed.
namespace FeWindowState {
inline constexpr zk_int32 kIdle = 0;
inline constexpr zk_int32 kClosed = 4;
inline constexpr bool IsClosed(zk_int32 state) { return state == kIdle || state == kClosed; }
}  // namespace FeWindowState

// A request to open a selection window: a message, up to two option texts (by reference, or
// given directly: a direct text wins over its reference), the request bytes.
struct FeCommonSelectRequest {
    FeTextId message;
    FeTextId option1;
    FeTextId option2;
    // 0 no button, 1 one button, 2 two options.
    zk_int32 optionCount = 1;
    zk_uint8 secondFlag = 0;
    zk_uint8 frameVariant = 0;
    zk_uint8 initialCursor = 0;
    zk_uint8 cancelAllowed = 0;
    // Shows the number element of the option area (the no-button window sets it).
    zk_uint8 thirdFlag = 0;
    // A countdown of timeSeconds closes the window with result 5.
    zk_uint8 timed = 0;
    zk_float32 timeSeconds = 0.0f;
    zk_int32 number = 0;
    // Non-zero: the message area plays its accented label and shows the number.
    zk_int32 accent = 0;
    const zk_wchar* messageText = nullptr;
    const zk_wchar* option1Text = nullptr;
    const zk_wchar* option2Text = nullptr;
    zk_int32 layer = 0;

    // A two-option request with its four bytes; the texts are the caller's to set.
    static FeCommonSelectRequest TwoOptions(zk_int32 secondFlag, zk_int32 frameVariant, zk_int32 initialCursor,
                                            zk_int32 cancelAllowed) {
        FeCommonSelectRequest request;
        request.optionCount = 2;
        request.secondFlag = static_cast<zk_uint8>(secondFlag);
        request.frameVariant = static_cast<zk_uint8>(frameVariant);
        request.initialCursor = static_cast<zk_uint8>(initialCursor);
        request.cancelAllowed = static_cast<zk_uint8>(cancelAllowed);
        return request;
    }
};

class FeSceneBase;
class FeSceneCommonSort;
class FeCommonItemNumSelect;
class FeComponentBase;
class FeLayoutFile;

// The common operator: the common selection window, the sub selection window, the caution
// window and the system message window. Survives every return to the title.
class FeOperatorCommonBase : public FeOperatorBase {
public:
    bool CanRelease() const override { return false; }
    virtual void OpenSelectWindow(const FeCommonSelectRequest& request) { (void)request; }
    virtual zk_int32 GetSelectState() const { return FeWindowState::kIdle; }
    // The window's answer state (2: answered).
    virtual zk_int32 GetSelectAnswerState() const { return 0; }
    virtual zk_int32 GetSelectResult() const { return 0; }
    virtual void ClearSelectResult() {}
    // Closes the item description box beside the menus when it shows; nothing otherwise.
    virtual void CloseItemInfoWindow() {}
    virtual void CloseSelectWindow() {}
    // The window's layout has finished its close animation.
    virtual bool IsSelectCloseFinished() const { return true; }
    virtual zk_int32 GetSubSelectState() const { return FeWindowState::kIdle; }
    // The caution window: 0 idle, 1 waiting, 3 closed.
    virtual zk_int32 GetCautionState() const { return 0; }
    virtual void OpenCautionWindow(const zk_wchar* text, const zk_wchar* buttonText, zk_int32 layer) {
        (void)text;
        (void)buttonText;
        (void)layer;
    }
    virtual void CloseCautionWindow() {}
    virtual void OpenSystemMessageWindow(const FeCommonSelectRequest& request) { (void)request; }
    virtual zk_int32 GetSystemMessageState() const { return FeWindowState::kIdle; }
    virtual void CloseSystemMessageWindow() {}
    // The help scene: shown with a content text and a value, updated while shown.
    virtual void ShowHelp(const zk_wchar* content, zk_int32 value) {
        (void)content;
        (void)value;
    }
    virtual void UpdateHelp(const zk_wchar* content, zk_int32 value) {
        (void)content;
        (void)value;
    }
    virtual bool IsHelpShown() const { return false; }
    // The server-message and network-message scenes.
    virtual void ShowServerMessage(const zk_wchar* text, zk_int32 value) {
        (void)text;
        (void)value;
    }
    // Queues a banner message; answers its serial (0 without a banner).
    virtual zk_int32 ShowNetworkMessage(const zk_wchar* text) {
        (void)text;
        return 0;
    }
    virtual void UpdateNetworkMessage(zk_int32 value) { (void)value; }
    // The cut-scene subtitle scene: a talk line of a map for some seconds.
    virtual void ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds) {
        (void)mapId;
        (void)textId;
        (void)seconds;
    }
    virtual void SetDemoTalk(zk_int32 textId, zk_float32 seconds, zk_int32 flag) {
        (void)textId;
        (void)seconds;
        (void)flag;
    }
    virtual bool IsDemoTalkIdle() const { return true; }
    virtual void CloseDemoTalk() {}
    virtual FeSceneBase* GetDemoTalkButton() const { return nullptr; }
    virtual const zk_wchar* GetDemoTalkText() const { return nullptr; }
    // The sort and number-select scenes the menu dialogs drive, and three layouts of the common
    // binder the menus make scenes from (null while the operator's scenes do not exist).
    virtual FeSceneCommonSort* GetSortScene() const { return nullptr; }
    virtual FeCommonItemNumSelect* GetNumSelectScene() const { return nullptr; }
    virtual const FeLayoutFile* GetLayoutItem() const { return nullptr; }
    virtual const FeLayoutFile* GetLayoutValue8() const { return nullptr; }
    virtual const FeLayoutFile* GetLayoutValue20() const { return nullptr; }
    // The common binder's layout of the command popups (the first of the three above).
    const FeLayoutFile* GetCommandListLayout() const { return GetLayoutItem(); }
};

class FeOperatorItemUseCheckBase : public FeOperatorBase {
public:
    virtual bool IsIdle() const { return true; }
    // The item use confirmation: the message, then the item and value handed on once confirmed.
    virtual void OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) {
        (void)messageId;
        (void)itemId;
        (void)value;
    }
};

class FeOperatorTitleBase : public FeOperatorBase {
public:
    virtual void SetStartMode(zk_uint8 mode) { (void)mode; }
    // While held, the title stays active after every operator is idle.
    virtual bool HoldsTitle() const { return false; }
    virtual bool IsStartupRunning() const { return false; }
};

class FeOperatorIngameBase : public FeOperatorBase {
public:
    virtual bool IsMenuShown() const { return false; }
    virtual bool IsSubPageActive() const { return false; }
    virtual bool IsOpenPending() const { return false; }
    virtual bool IsMenuOpen() const { return false; }
    // Mode 0: the menu; 1: the alternate menu.
    virtual void OpenMenu(zk_int32 mode) { (void)mode; }
    virtual void CloseMenu() {}
    // Raises the close request the menu acts on at its next update.
    virtual void RequestClose() {}
    // The manager's further queries of the menu: its preparation, two state tests, a test that
    // passes its argument through when it has nothing to add, a sub-menu test and two states.
    virtual bool Prepare() { return false; }
    virtual bool QueryA() const { return false; }
    virtual bool QueryB() const { return false; }
    virtual bool QueryC(bool value) const { return value; }
    virtual bool IsSubMenuOpen() const { return false; }
    virtual zk_int32 GetStateA() const { return 2; }
    virtual zk_int32 GetStateB() const { return 2; }
};

// The bonfire, NPC menu, staff roll and character-making operators: open until closed.
class FeOperatorMenuBase : public FeOperatorBase {
public:
    virtual bool IsOpen() const { return false; }
    virtual void Close() {}
};
class FeOperatorTestBonfireBase : public FeOperatorMenuBase {
public:
    virtual void Open(zk_int32 bonfireId) { (void)bonfireId; }
};
class FeOperatorNpcMenuBase : public FeOperatorMenuBase {
public:
    // Writes its result to the manager's NPC menu result word.
    explicit FeOperatorNpcMenuBase(zk_int32* result) : m_result(result) {}
    virtual void Open(zk_int32 request, zk_int32 param) {
        (void)request;
        (void)param;
    }
    // The talk menu of a request, and the paid plural-select choice.
    virtual void OpenRequest(const NpcMenuRequest& menuRequest) { (void)menuRequest; }
    virtual void OpenPluralSelect(const tag_PLURSL_SELECT_MENU_PARAM& param) { (void)param; }

protected:
    zk_int32* m_result;
};
class FeOperatorEndrollBase : public FeOperatorMenuBase {
public:
    virtual void Start() {}
};
class FeOperatorCharaMakingBase : public FeOperatorMenuBase {
public:
    virtual void Open(zk_uint8 variant) { (void)variant; }
    // Written by the manager once the operator has opened: 1 or 0.
    void SetVariant(zk_uint8 variant) { m_variant = variant; }
    zk_uint8 GetVariant() const { return m_variant; }

private:
    zk_uint8 m_variant = 0;
};

// Makes the operator of a slot on the allocator given (FeOperatorAllocation::New); the object
// made for a slot is of that slot's kind above. Null: the slot stays empty.
class FeOperatorFactory {
public:
    virtual ~FeOperatorFactory() = default;
    virtual FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) = 0;
};
