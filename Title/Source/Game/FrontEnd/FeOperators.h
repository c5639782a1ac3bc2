// The operator kinds the front-end manager keeps in its ten slots, with the operations the
// manager asks of each. Each kind answers as an idle operator until a subclass does the work;
// the manager reads the typed operator of a slot only through these operations.
//
// Slot 0 frontend (HUD), 1 now-loading, 2 common, 3 specially-treated, 4 title: resident.
// Slots 5-9 are the menu operators of menu kinds 0-4: in-game, test bonfire, NPC menu, staff
// roll, character making; at most one exists at a time.
#pragma once

#include "Title/Source/Game/FrontEnd/FeOperatorBase.h"

class FeManager;

namespace FeOperatorSlot {
inline constexpr zk_int32 kFrontend = 0;
inline constexpr zk_int32 kNowLoading = 1;
inline constexpr zk_int32 kCommon = 2;
inline constexpr zk_int32 kSpeciallyTreated = 3;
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

// A text of the front end by message category and id.
struct FeTextRef {
    zk_int32 category = 0;
    zk_int32 id = 0;
};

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
};

// The window states of the common operator's selection windows: 0 idle and 4 closed count as
// closed.
namespace FeWindowState {
inline constexpr zk_int32 kIdle = 0;
inline constexpr zk_int32 kClosed = 4;
inline constexpr bool IsClosed(zk_int32 state) { return state == kIdle || state == kClosed; }
}  // namespace FeWindowState

// A request to open a selection window: a message, up to two option texts, the request bytes.
struct FeCommonSelectRequest {
    FeTextRef message;
    FeTextRef option1;
    FeTextRef option2;
    zk_int32 optionCount = 1;
    zk_uint8 secondFlag = 0;
    zk_uint8 frameVariant = 0;
    zk_uint8 initialCursor = 0;
    zk_uint8 cancelAllowed = 0;
    zk_int32 layer = 0;
};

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
    virtual void CloseSelectWindow() {}
    virtual zk_int32 GetSubSelectState() const { return FeWindowState::kIdle; }
    // The caution window: 0 idle, 1 waiting, 3 closed.
    virtual zk_int32 GetCautionState() const { return 0; }
    virtual void OpenSystemMessageWindow(const FeCommonSelectRequest& request) { (void)request; }
    virtual zk_int32 GetSystemMessageState() const { return FeWindowState::kIdle; }
    virtual void CloseSystemMessageWindow() {}
};

class FeOperatorSpeciallyTreatedBase : public FeOperatorBase {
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
