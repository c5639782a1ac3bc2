// The front-end manager's requests of the common windows, the boss gauges, the talk choices, the
// notices, the key guide and the cut-scene talk: each finds the operator or HUD scene that owns
// the window, forwards to it and answers its default when it does not exist.
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeManagerWindowsDetail {
// Valid gauge indices are 0 to 2. The index is added to FeHudSceneTable::kBossGauge0, so the
// table's gauge entries must be consecutive, and this count must grow with them.
constexpr zk_int32 kBossGauges = 3;
// Text id of the single button in OpenCommonSelectWindowSpec, looked up in category 0.
constexpr zk_int32 kSpecButtonText = 100;
constexpr zk_int32 kSpecNumber = 10;
// This id and the next replace a choice text whose id is zero or negative in ShowTalkChoices.
constexpr zk_int32 kFirstChoiceText = 202;
constexpr zk_int32 kSecondChoiceText = 203;
constexpr zk_int32 kMenuHeapId = 26;
}  // namespace FeManagerWindowsDetail

zk_int32 FeManager::OpenCommonSelectWindowText(const zk_wchar* message, const zk_wchar* button, zk_int32 secondFlag,
                                               zk_int32 frameVariant) {
    // The option count is not set, so the request's default decides how many options the window
    // has, while OpenCommonSelectWindowSimple forces it to 0.
    FeCommonSelectRequest request;
    request.messageText = message;
    request.option1Text = button;
    request.secondFlag = static_cast<zk_uint8>(secondFlag);
    request.frameVariant = static_cast<zk_uint8>(frameVariant);
    return OpenWithRequest(request);
}

zk_int32 FeManager::OpenCommonSelectWindow3Text(const zk_wchar* message, const zk_wchar* first,
                                                const zk_wchar* second, zk_int32 secondFlag, zk_int32 frameVariant,
                                                zk_int32 initialCursor, zk_int32 cancelAllowed) {
    // Message and options go in as strings here, leaving the category and id fields at what
    // TwoOptions gave them.
    FeCommonSelectRequest request =
        FeCommonSelectRequest::TwoOptions(secondFlag, frameVariant, initialCursor, cancelAllowed);
    request.messageText = message;
    request.option1Text = first;
    request.option2Text = second;
    return OpenWithRequest(request);
}

// The caller picks the message and the accent; the button text, the second flag and the number are
// fixed. Other fields, the frame variant among them, keep the request's defaults.
zk_int32 FeManager::OpenCommonSelectWindowSpec(const FeTextId& message, zk_int32 accent) {
    FeCommonSelectRequest request;
    request.message = {message.category, message.id};
    request.option1 = {0, FeManagerWindowsDetail::kSpecButtonText};
    request.secondFlag = 1;
    request.number = FeManagerWindowsDetail::kSpecNumber;
    request.accent = accent;
    return OpenWithRequest(request);
}

// Meant to be polled with the serial of an opened window. A missing operator and a serial that
// ForThisClient rejects both answer true, so a caller does not wait for a window it will never see
// finish.
bool FeManager::IsCommonSelectWindowCloseFinished(zk_int32 serial) const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common == nullptr || !ForThisClient(serial) || common->IsSelectCloseFinished();
}

void FeManager::OpenCautionWindow(const zk_wchar* text, const zk_wchar* button) {
    // GetNextLayer is called only once the operator is known to exist, so the layer is worked out
    // at the moment of opening.
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->OpenCautionWindow(text, button, GetNextLayer());
}

// Forwards without looking at the window's state, whereas CloseAllWindows reads the caution state
// first and skips some of its values.
void FeManager::CloseCautionWindow() {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->CloseCautionWindow();
}

void FeManager::ShowCommonHelp(const zk_wchar* content, zk_int32 value) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->ShowHelp(content, value);
}

void FeManager::UpdateCommonHelp(const zk_wchar* content, zk_int32 value) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->UpdateHelp(content, value);
}

bool FeManager::IsCommonHelpShown() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr && common->IsHelpShown();
}

void FeManager::ShowServerMessage(const zk_wchar* text, zk_int32 value) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->ShowServerMessage(text, value);
}

// Returns what the operator answers, or 0 when there is no operator to show the message.
zk_int32 FeManager::ShowNetworkMessage(const zk_wchar* text) {
    FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->ShowNetworkMessage(text) : 0;
}

void FeManager::UpdateNetworkMessage(zk_int32 value) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->UpdateNetworkMessage(value);
}

void FeManager::ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->ShowDemoTalk(mapId, textId, seconds);
}

void FeManager::SetDemoTalk(zk_int32 textId, zk_float32 seconds, zk_int32 flag) {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->SetDemoTalk(textId, seconds, flag);
}

// A missing operator counts as idle, so a cut-scene waiting for its talk to end can go on.
bool FeManager::IsDemoTalkIdle() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common == nullptr || common->IsDemoTalkIdle();
}

void FeManager::CloseDemoTalk() {
    if (FeOperatorCommonBase* common = GetCommonOperator()) common->CloseDemoTalk();
}

// Null without a common operator, like the other getters of its scenes and layouts below, so
// callers have to test the result before using it. The pointer should not be kept beyond the
// operator's life.
FeSceneBase* FeManager::GetDemoTalkButton() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetDemoTalkButton() : nullptr;
}

const zk_wchar* FeManager::GetDemoTalkText() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetDemoTalkText() : nullptr;
}

// SetCommonSortTexts and IsCommonSortIdle reach the sort scene through this getter and treat null
// as a scene that is not there.
FeSceneCommonSort* FeManager::GetCommonSortScene() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetSortScene() : nullptr;
}

FeCommonItemNumSelect* FeManager::GetCommonNumSelectScene() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetNumSelectScene() : nullptr;
}

const FeLayoutFile* FeManager::GetCommonLayoutItem() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetLayoutItem() : nullptr;
}

const FeLayoutFile* FeManager::GetCommonLayoutValue8() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetLayoutValue8() : nullptr;
}

const FeLayoutFile* FeManager::GetCommonLayoutValue20() const {
    const FeOperatorCommonBase* common = GetCommonOperator();
    return common != nullptr ? common->GetLayoutValue20() : nullptr;
}

// ---- HUD scenes

void FeManager::ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) {
    // Checked before the index is added to the scene table's base: 2 gives the last gauge's entry,
    // while 3 would reach an entry that belongs to something else.
    if (index < 0 || index >= FeManagerWindowsDetail::kBossGauges) return;
    const FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    // ScenesOf may answer null even when the HUD exists, which drops the request. The index is
    // passed on as well, so the receiver knows which of the gauges is meant.
    if (auto* scenes = hud->ScenesOf(FeHudSceneTable::kBossGauge0 + index))
        scenes->ShowBossGauge(index, nameId, maximum, showDamage);
}

void FeManager::SetBossGaugeValue(zk_int32 index, zk_int32 value) {
    // The same range test guards each of the three gauge calls, since each does its own table
    // lookup and none relies on an earlier ShowBossGauge.
    if (index < 0 || index >= FeManagerWindowsDetail::kBossGauges) return;
    const FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    if (auto* scenes = hud->ScenesOf(FeHudSceneTable::kBossGauge0 + index)) scenes->SetBossGaugeValue(index, value);
}

void FeManager::CloseBossGauge(zk_int32 index) {
    if (index < 0 || index >= FeManagerWindowsDetail::kBossGauges) return;
    const FeHudOperator* hud = GetHudOperator();
    if (hud == nullptr) return;
    if (auto* scenes = hud->ScenesOf(FeHudSceneTable::kBossGauge0 + index)) scenes->CloseBossGauge(index);
}

// Each text falls back on its own: textA 0 with textB 500 shows texts 202 and 500, and a negative
// id is replaced just like 0. Nothing is returned; the outcome is polled through IsTalkChoiceOpen
// and GetTalkChoiceResult.
void FeManager::ShowTalkChoices(zk_int32 textA, zk_int32 textB) {
    const FeHudOperator* hud = GetHudOperator();
    auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kTalk) : nullptr;
    if (scenes == nullptr) return;
    // The talk scene holds the choice's menu-state category while the choice is open.
    scenes->ShowTalkChoices(textA > 0 ? textA : FeManagerWindowsDetail::kFirstChoiceText,
                            textB > 0 ? textB : FeManagerWindowsDetail::kSecondChoiceText);
}

bool FeManager::IsTalkChoiceOpen() const {
    const FeHudOperator* hud = GetHudOperator();
    const auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kTalk) : nullptr;
    return scenes != nullptr && scenes->IsTalkChoiceOpen();
}

// 0 is also the answer when the HUD or its talk scene is missing, so it cannot be taken as proof
// that a choice was shown.
zk_int32 FeManager::GetTalkChoiceResult() const {
    const FeHudOperator* hud = GetHudOperator();
    const auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kTalk) : nullptr;
    return scenes != nullptr ? scenes->GetTalkChoiceResult() : 0;
}

void FeManager::CloseTalkChoice() {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kTalk) : nullptr) scenes->CloseTalkChoice();
}

void FeManager::ShowAdoptionItem(const FeAdoptionItemList& list) {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kAdoptionItem) : nullptr)
        scenes->ShowAdoptionItem(list);
}

// False when the HUD or the scene is missing, so a caller waiting for the notice to go away is
// released.
bool FeManager::IsAdoptionItemShown() const {
    const FeHudOperator* hud = GetHudOperator();
    const auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kAdoptionItem) : nullptr;
    return scenes != nullptr && scenes->IsAdoptionItemShown();
}

void FeManager::CloseAdoptionItem() {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kAdoptionItem) : nullptr)
        scenes->CloseAdoptionItem();
}

// Goes straight to the kEventMessage1 scene, while ShowEventMessage and CloseEventMessage go
// through the HUD operator itself.
void FeManager::ResetEventMessage() {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kEventMessage1) : nullptr)
        scenes->ResetEventMessage();
}

// Two lookups can fail here, the HUD and its scene entry, and both end in null, as may the scene's
// own answer.
FeSceneBase* FeManager::GetLockOnSiteScene() const {
    const FeHudOperator* hud = GetHudOperator();
    const auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kLockOnSite) : nullptr;
    return scenes != nullptr ? scenes->GetLockOnSiteScene() : nullptr;
}

// The guide calls share the kGuide entry and look it up anew each time, so they keep no pointer
// that could go stale when the HUD is replaced. A request made while the scene is missing is
// dropped, not stored for later.
void FeManager::ShowGuide(zk_int32 textId, zk_int32 flag) {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kGuide) : nullptr) scenes->ShowGuide(textId, flag);
}

void FeManager::ShowGuideAlt(zk_int32 textId, zk_int32 flag) {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kGuide) : nullptr)
        scenes->ShowGuideAlt(textId, flag);
}

void FeManager::SetGuideRequest(zk_uint8 state) {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kGuide) : nullptr) scenes->SetGuideRequest(state);
}

void FeManager::CloseGuide() {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kGuide) : nullptr) scenes->CloseGuide();
}

void FeManager::SetGuideTexts(zk_uint8 flag) {
    const FeHudOperator* hud = GetHudOperator();
    if (auto* scenes = hud != nullptr ? hud->ScenesOf(FeHudSceneTable::kGuide) : nullptr) scenes->SetGuideTexts(flag);
}

// Feeds the event into m_pointerState at once, without passing through an operator, so pointer
// input is recorded even while no HUD or common operator exists.
void FeManager::OnSceneEvent(const AppMouseEvent& event) {
    m_pointerState.ApplyEvent(event.kind, event.x, event.y, event.wheel);
}

// ---- Free functions

FeManager* GetFeManager() {
    // The manager is reached through the game world, so the result is null whenever there is no
    // world. The free functions below test for that and fall back to a default.
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetFeManager() : nullptr;
}

void CloseAllWindows() {
    if (FeManager* manager = GetFeManager()) manager->CloseAllWindows();
}

// Outside the class the name resolves to the free function above, which includes the null check on
// the manager.
void CloseAllWindowsFromGame() { CloseAllWindows(); }

// Looked up by id on each call and not cached, so the answer follows the heap's current
// registration.
ZKKR::ZKAllocator* GetFeMenuHeapAllocator() { return ZKKR::FindHeapById(FeManagerWindowsDetail::kMenuHeapId); }

const AppPadState* GetFeInputState() {
    const FeManager* manager = GetFeManager();
    return manager != nullptr ? manager->GetCurrentInputState() : nullptr;
}

bool SetCommonSortTexts(const zk_wchar* title, const zk_wchar* subTitle, zk_int32 highlight) {
    FeManager* manager = GetFeManager();
    FeSceneCommonSort* sort = manager != nullptr ? manager->GetCommonSortScene() : nullptr;
    // A missing manager or sort scene still reports true, and the texts are dropped. The result
    // therefore does not tell whether they were set.
    if (sort == nullptr) return true;
    sort->SetTitle(title);
    sort->SetSubTitle(subTitle);
    sort->SetHighlight(highlight);
    return true;
}

bool IsCommonSortIdle() {
    FeManager* manager = GetFeManager();
    const FeSceneCommonSort* sort = manager != nullptr ? manager->GetCommonSortScene() : nullptr;
    // A scene that does not exist counts as idle, so a caller waiting for the sort window to go
    // away is not stuck.
    return sort == nullptr || !sort->IsShown();
}
