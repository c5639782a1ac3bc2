// The front-end manager's requests of the HUD: each finds the HUD operator, forwards to it and
// answers its default when it does not exist.
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeManagerRequestsDetail {
// ClosePlayerMessageWindow and CloseSummonSignWindow take back kFlagBusy alone. With kFlagGuard
// still set, m_windowFlags stays nonzero right after a close, so an opener that demands zero
// refuses until the guard is gone too.
constexpr zk_uint32 kWindowOpened = FeManager::kFlagBusy | FeManager::kFlagGuard;
constexpr zk_uint32 kFlagTalk = FeManager::kFlagTalk;
constexpr zk_uint32 kFlagTalkBackdrop = FeManager::kFlagTalkBackdrop;
}  // namespace FeManagerRequestsDetail

// The cast yields null both for an empty slot and for an operator of another type, so one null
// check in the callers covers both cases.
FeHudOperator* FeManager::GetHudOperator() const {
    return dynamic_cast<FeHudOperator*>(GetOperator(FeOperatorSlot::kFrontend));
}

bool FeManager::IsDirectionMessageShown() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->IsDirectionMessageShown();
}

void FeManager::CloseDirectionMessage() {
    if (FeHudOperator* hud = GetHudOperator()) hud->CloseDirectionMessage();
}

void FeManager::ShowMapName(zk_int32 id) {
    if (FeHudOperator* hud = GetHudOperator()) hud->ShowMapName(id);
}

// Without a HUD the answer is -1 rather than 0, which keeps it apart from an id of 0.
zk_int32 FeManager::GetShownMapName() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr ? hud->GetShownMapName() : -1;
}

// Suspension is passed on as a plain on or off and nothing is counted: after two calls, a single
// ResumeOperators still sends false to each filled slot.
void FeManager::SuspendOperators() {
    for (FeOperatorBase* op : m_slots) {
        if (op != nullptr) op->SetSuspended(true);
    }
}

void FeManager::ResumeOperators() {
    for (FeOperatorBase* op : m_slots) {
        if (op != nullptr) op->SetSuspended(false);
    }
}

bool FeManager::IsAnyOperatorBusy() const {
    for (const FeOperatorBase* op : m_slots) {
        if (op != nullptr && op->IsBusy()) return true;
    }
    return false;
}

void FeManager::OpenPlayerMessageWindow(const zk_wchar* text) {
    FeHudOperator* hud = GetHudOperator();
    // Any set bit blocks this window, the in-game menu's and the talk's included. Modes 2 and 3
    // are more lenient.
    if (hud == nullptr || m_windowFlags != 0) return;
    hud->OpenPlayerMessageWindow(1, text, GetNextLayer());
    m_windowFlags |= FeManagerRequestsDetail::kWindowOpened;
}

void FeManager::OpenPlayerMessageWindowMode2(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount) {
    FeHudOperator* hud = GetHudOperator();
    // The in-game menu's bit is masked out, so this window may open while that menu is up. Flags
    // of kFlagInGameMenu alone pass; kFlagInGameMenu together with kFlagGuard is refused.
    if (hud == nullptr || (m_windowFlags & ~kFlagInGameMenu) != 0) return;
    hud->OpenPlayerMessageWindowFor(2, text, GetNextLayer(), messageId, ratingCount);
    // Or-ed in because kFlagInGameMenu may be set at this point, and a plain assignment would drop
    // it.
    m_windowFlags |= FeManagerRequestsDetail::kWindowOpened;
}

void FeManager::OpenPlayerMessageWindowMode3(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount) {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr || (m_windowFlags & ~kFlagInGameMenu) != 0) return;
    hud->OpenPlayerMessageWindowFor(3, text, GetNextLayer(), messageId, ratingCount);
    m_windowFlags |= FeManagerRequestsDetail::kWindowOpened;
}

// 1 is the mode number OpenPlayerMessageWindow hands to the HUD, as 2 and 3 are for the two
// openers after it. The openers and these three queries must keep using the same numbers.
bool FeManager::IsPlayerMessageWindowInMode1() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->GetPlayerMessageMode() == 1;
}

bool FeManager::IsMessageWindowInMode2() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->GetPlayerMessageMode() == 2;
}

bool FeManager::IsMessageWindowInMode3() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->GetPlayerMessageMode() == 3;
}

void FeManager::ClosePlayerMessageWindow() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    hud->ClosePlayerMessageWindow();
    m_windowFlags &= ~kFlagBusy;
}

void FeManager::OpenSummonSignWindow(const zk_wchar* text, zk_int32 value) {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr || m_windowFlags != 0) return;
    // Assignment loses no bit, since the test above lets nothing but zero through. The flags are
    // set before the HUD is called, so anything that call runs would already find the window
    // marked as open.
    m_windowFlags = FeManagerRequestsDetail::kWindowOpened;
    hud->OpenSummonSignWindow(text, value);
}

void FeManager::OpenSummonSignWindowWithJob(zk_int32 signHandle, const zk_wchar* text, zk_int32 value) {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr || m_windowFlags != 0) return;
    m_windowFlags = FeManagerRequestsDetail::kWindowOpened;
    hud->OpenSummonSignWindowForSign(signHandle, text, value);
}

bool FeManager::IsSummonSignWindowOpen() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->IsSummonSignWindowOpen();
}

void FeManager::CloseSummonSignWindow() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    hud->CloseSummonSignWindow();
    m_windowFlags &= ~kFlagBusy;
}

void FeManager::OpenRepatriationWindow() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    // Runs before the flags are tested, so the menus are released even when the window is then
    // refused, and the test sees the flags as the release leaves them. hud was fetched earlier and
    // is used afterwards, so the release must not destroy the HUD operator.
    ReleaseMenuOperators();
    if (m_windowFlags != 0) return;
    m_windowFlags = FeManagerRequestsDetail::kWindowOpened;
    hud->OpenRepatriationWindow();
}

bool FeManager::IsRepatriationWindowOpen() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->IsRepatriationWindowOpen();
}

void FeManager::OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    // The flags are not tested first: a talk opens whatever else is up, and or-ing keeps the bits
    // of the other windows.
    m_windowFlags |= FeManagerRequestsDetail::kFlagTalk | kFlagGuard;
    hud->OpenTalk(mapId, lineId, nameId, seconds, autoClose);
}

// Answers false without a HUD, whereas SettleTalkFlags counts a missing HUD as a closed talk.
bool FeManager::IsTalkClosed() const {
    const FeHudOperator* hud = GetHudOperator();
    return hud != nullptr && hud->IsTalkClosed();
}

void FeManager::CloseTalk() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    // The guard bit that OpenTalk set along with this one remains.
    m_windowFlags &= ~FeManagerRequestsDetail::kFlagTalk;
    hud->CloseTalk();
}

void FeManager::SettleTalkFlags() {
    // The talk and its backdrop hold their flags only while they are up.
    const FeHudOperator* hud = GetHudOperator();
    // Covers a talk that ended without CloseTalk. A missing HUD counts as closed too; otherwise
    // the bit would stay set with no talk behind it and keep OpenPlayerMessageWindow refusing.
    if ((m_windowFlags & kFlagTalk) && (hud == nullptr || hud->IsTalkClosed())) m_windowFlags &= ~kFlagTalk;
    if ((m_windowFlags & kFlagTalkBackdrop) && (hud == nullptr || hud->IsTalkBackdropSettled()))
        m_windowFlags &= ~kFlagTalkBackdrop;
}

void FeManager::ShowTalkBackdrop() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    m_windowFlags |= FeManagerRequestsDetail::kFlagTalkBackdrop | kFlagGuard;
    hud->ShowTalkBackdrop();
}

void FeManager::HideTalkBackdrop() {
    FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    // Hiding sets the flag just as showing does, because the backdrop still counts as up until the
    // HUD reports it settled. SettleTalkFlags then clears the bit.
    m_windowFlags |= FeManagerRequestsDetail::kFlagTalkBackdrop | kFlagGuard;
    hud->HideTalkBackdrop();
}

void FeManager::ShowEventMessage(const zk_wchar* text) {
    if (FeHudOperator* hud = GetHudOperator()) hud->ShowEventMessage(text);
}

bool FeManager::IsEventMessageAtRest() const {
    const FeHudOperator* hud = GetHudOperator();
    // True without a HUD, so a caller waiting for the message to finish is not held up.
    return hud == nullptr || hud->IsEventMessageAtRest();
}

void FeManager::CloseEventMessage() {
    if (FeHudOperator* hud = GetHudOperator()) hud->CloseEventMessage();
}

bool FeManager::IsMenuOpen() const {
    const auto menuOpen = [this](zk_int32 kind) {
        const auto* menu = Typed<FeOperatorMenuBase>(FeOperatorSlot::ForMenuKind(kind));
        return menu != nullptr && menu->IsOpen();
    };
    if (IsInGameMenuOpen() || IsNpcMenuOpen() || menuOpen(FeMenuKind::kTestBonfire)) return true;
    if (IsSummonSignWindowOpen() || IsRepatriationWindowOpen() || menuOpen(FeMenuKind::kCharaMaking)) return true;
    const FeOperatorCommonBase* common = GetCommonOperator();
    if (common != nullptr && !FeWindowState::IsClosed(common->GetSelectState())) return true;
    // Catches what the tests above do not name but which has taken a layer: a top layer of 2
    // counts as open, 1 does not.
    return GetTopLayer() > 1;
}

zk_int32 FeManager::OpenCommonSelectWindow3(const FeTextId& message, const FeTextId& first, const FeTextId& second,
                                            zk_int32 secondFlag, zk_int32 frameVariant, zk_int32 initialCursor,
                                            zk_int32 cancelAllowed) {
    // TwoOptions takes the flags, the cursor and the cancel setting; the texts follow by category
    // and id. OpenCommonSelectWindow3Text builds the same request from ready strings.
    FeCommonSelectRequest request =
        FeCommonSelectRequest::TwoOptions(secondFlag, frameVariant, initialCursor, cancelAllowed);
    request.message = {message.category, message.id};
    request.option1 = {first.category, first.id};
    request.option2 = {second.category, second.id};
    return OpenWithRequest(request);
}

zk_int32 FeManager::OpenCommonSelectWindowSimple(const FeTextId& message, zk_int32 secondFlag,
                                                 zk_int32 frameVariant) {
    FeCommonSelectRequest request;
    request.message = {message.category, message.id};
    // With no options the window carries a message alone, and option1 and option2 keep their
    // defaults.
    request.optionCount = 0;
    // Narrowed to one byte: 1 stays 1, but 256 would arrive as 0.
    request.secondFlag = static_cast<zk_uint8>(secondFlag);
    request.frameVariant = static_cast<zk_uint8>(frameVariant);
    request.thirdFlag = 1;
    return OpenWithRequest(request);
}

bool FeManager::IsCautionWindowClosed() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    if (common == nullptr) return true;
    const zk_int32 state = common->GetCautionState();
    // 0 and 3 both count as closed, and so does a missing common operator. Any other state, 1
    // included, means the window is still in use.
    return state == 0 || state == 3;
}

void FeManager::CloseSystemMessageWindow() {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->CloseSystemMessageWindow();
}

void FeManager::CloseAllWindows() {
    ReleaseMenuOperators();
    if (FeOperatorCommonBase* common = GetCommonOperator()) {
        if (!FeWindowState::IsClosed(common->GetSelectState())) common->CloseSelectWindow();
        if (common->GetSystemMessageState() != FeWindowState::kIdle) common->CloseSystemMessageWindow();
        const zk_int32 caution = common->GetCautionState();
        // Narrower than !IsCautionWindowClosed(): state 1 counts as not closed there, yet gets no
        // close request here.
        if (caution != 0 && caution != 1 && caution != 3) common->CloseCautionWindow();
    }
    if (FeHudOperator* hud = GetHudOperator()) {
        // The mode has to be read before the HUD closes its windows, so that it tells what was up
        // beforehand. When no player message is up, kFlagBusy is left alone, since another window
        // may have set it.
        if (hud->GetPlayerMessageMode() != 0) m_windowFlags &= ~kFlagBusy;
        hud->CloseAllWindows();
    }
}
