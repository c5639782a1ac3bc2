/*
 * Creates the scene for each HUD slot and passes the HUD operator's requests on to those scenes.
 * MakeScene hands a new scene out without keeping its pointer; later requests look the scene up in
 * its slot through SceneOf. A command to a missing scene does nothing, and a query then answers
 * with a fixed default. SetHud has to be called before any slot lookup can succeed. The banner is
 * the exception: it is a member of this set, is advanced by UpdateScenes and needs no operator.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeHudScenes.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/FeHudSceneTable.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBloodMassage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBossHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneCoopPlayerHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEnemyHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEventMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneMapName.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePanelLEquip.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerNetCurrentKeyword.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerVoiceChatIcon.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneReticle.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneServerMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSoul.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSpEffectIcon.h"

// The class made for a slot must fit the type that slot's getter gives to SceneOf. If the two
// drift apart, the cast yields null and the slot's requests silently do nothing. The source
// pointers are handed on as they are, null included, so each scene has to cope with a missing
// source.
FeSceneBase* FeHudScenes::MakeScene(zk_int32 slot, ZKKR::ZKAllocator* allocator) {
    using Slot = FeHudSceneTable::Slot;
    const Sources& s = m_sources;
    switch (slot) {
        case Slot::kHpGauge:
            return new (allocator) FeSceneHpGuage(s.manager, s.player);
        case Slot::kNetKeyword:
            return new (allocator) FeScenePlayerNetCurrentKeyword(s.online);
        case Slot::kVoiceChatIcon:
            return new (allocator) FeScenePlayerVoiceChatIcon(s.online);
        case Slot::kSoul:
            return new (allocator) FeSceneSoul(s.player);
        case Slot::kEquipmentPanel:
            return new (allocator) FeScenePanelLEquip(s.manager, s.player);
        case Slot::kGuide:
            return new (allocator) FeSceneGuide(s.manager);
        case Slot::kLockOnSite:
            return new (allocator) FeSceneLockOnSite(s.lockOn, s.manager);
        case Slot::kEnemyGauges:
            return new (allocator) FeSceneEnemyHpGuage(s.gauges);
        case Slot::kCoopGauges:
            return new (allocator) FeSceneCoopPlayerHpGuage(s.gauges);
        case Slot::kTalk:
            return new (allocator) FeTalk(s.talk, s.manager);
        case Slot::kTalkBackdrop:
            return new (allocator) FeTalkBack();
        // The three boss slots get the same class and source; only the slot number tells the
        // scenes apart, and GetGauges uses it to order them.
        case Slot::kBossGauge0:
        case Slot::kBossGauge1:
        case Slot::kBossGauge2:
            return new (allocator) FeSceneBossHpGuage(s.gauges);
        case Slot::kReticle:
            return new (allocator) FeSceneReticle();
        // The notices and the bad-status scenes.
        case Slot::kAdoptionItem:
            return new (allocator) FeSceneAdoptionItem(s.manager, s.items);
        case Slot::kMapName:
            return new (allocator) FeSceneMapName(s.manager);
        // Both messages are the same class. GetEventMessage maps index 0 to the first slot and
        // index 1 to the second.
        case Slot::kEventMessage1:
        case Slot::kEventMessage2:
            return new (allocator) FeSceneEventMessage();
        case Slot::kServerMessage:
            return new (allocator) FeSceneServerMessage();
        case Slot::kToleranceGauge:
            return new (allocator) FeSceneToleranceGuage(s.tolerance, s.manager);
        case Slot::kSpecialEffectIcons:
            return new (allocator) FeSceneSpecialEffectIcon(s.effects);
        case Slot::kPlayerMessageWindow:
            return new (allocator) FeSceneBloodMassage(s.manager);
        case Slot::kSummonSignWindow:
            return new (allocator) FeSceneSummonSignWindow(s.signs, s.portrait);
        case Slot::kRepatriationWindow:
            return new (allocator) FeSceneRepatriationWindow(s.manager, s.repatriation);
        default:
            // Null tells the operator that this slot has no class of its own.
            return nullptr;
    }
}

// The dynamic_cast is what tells a typed scene from a plain one in the same slot; a static_cast
// would hand out a wrongly typed pointer. Casting a null scene gives null again, so callers have
// one case to test, whether the operator, the scene or the right class is absent.
template <class T>
T* FeHudScenes::SceneOf(zk_int32 slot) const {
    // A slot whose scene could not be made holds a plain scene instead.
    return m_hud != nullptr ? dynamic_cast<T*>(m_hud->GetScene(slot)) : nullptr;
}

FeSceneHpGuage* FeHudScenes::GetHpGauge() const { return SceneOf<FeSceneHpGuage>(FeHudSceneTable::kHpGauge); }
FeSceneSoul* FeHudScenes::GetSoul() const { return SceneOf<FeSceneSoul>(FeHudSceneTable::kSoul); }
FeScenePanelLEquip* FeHudScenes::GetPanel() const {
    return SceneOf<FeScenePanelLEquip>(FeHudSceneTable::kEquipmentPanel);
}
FeSceneGuide* FeHudScenes::GetGuide() const { return SceneOf<FeSceneGuide>(FeHudSceneTable::kGuide); }
FeTalk* FeHudScenes::GetTalk() const { return SceneOf<FeTalk>(FeHudSceneTable::kTalk); }
FeSceneLockOnSite* FeHudScenes::GetLockOnSite() const {
    return SceneOf<FeSceneLockOnSite>(FeHudSceneTable::kLockOnSite);
}

// Builds a new set of pointers on each call. Any of them may be null, and the set is meant for
// immediate use, since keeping it could outlive the scenes it points to.
FeHpGaugeScenes FeHudScenes::GetGauges() const {
    FeHpGaugeScenes gauges;
    // This needs the boss slots to have consecutive numbers: i = 2 looks up kBossGauge0 + 2, which
    // has to be kBossGauge2.
    for (zk_int32 i = 0; i < FeHpGaugeScenes::kBossGaugeCount; ++i)
        gauges.boss[i] = SceneOf<FeSceneBossHpGuage>(FeHudSceneTable::kBossGauge0 + i);
    gauges.enemies = SceneOf<FeSceneEnemyHpGuage>(FeHudSceneTable::kEnemyGauges);
    gauges.coop = SceneOf<FeSceneCoopPlayerHpGuage>(FeHudSceneTable::kCoopGauges);
    return gauges;
}

void FeHudScenes::UpdateScenes(zk_float32 dt) {
    FeScenePanelLEquip* panel = GetPanel();
    // Refresh is repeated on every update until the panel reports itself started, and is not
    // called from here after that.
    if (panel != nullptr && !panel->IsStarted()) panel->Refresh();
    // Requested on every update, ahead of Update, so loading is under way before the banner
    // advances.
    m_banner.LoadShared();
    m_banner.Update(dt);
}

void FeHudScenes::FollowHide() { GetGauges().FollowHide(); }

// Without a soul counter there is no change to report.
bool FeHudScenes::HasSoulChanged() {
    const FeSceneSoul* soul = GetSoul();
    return soul != nullptr && soul->HasSoulChanged();
}

// Reaches further than the gauges: the lock-on site and the soul counter are reset too. Each is
// looked up on its own, so a missing one does not keep the others from being reset.
void FeHudScenes::ResetGauges() {
    GetGauges().ResetGauges();
    if (FeSceneLockOnSite* site = GetLockOnSite()) site->Reset();
    if (FeSceneSoul* soul = GetSoul()) soul->Reset();
}

void FeHudScenes::OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) {
    if (FeTalk* talk = GetTalk()) talk->Open(mapId, lineId, nameId, seconds, autoClose);
}

// A missing talk counts as closed, so a caller waiting for the talk to end is not held up forever.
bool FeHudScenes::IsTalkClosed() const {
    const FeTalk* talk = GetTalk();
    return talk == nullptr || talk->IsClosed();
}

void FeHudScenes::CloseTalk() {
    if (FeTalk* talk = GetTalk()) talk->CloseTalk();
}

void FeHudScenes::ShowTalkChoices(zk_int32 textA, zk_int32 textB) {
    if (FeTalk* talk = GetTalk()) talk->ShowChoices(textA, textB);
}

// Without a talk scene no choice is open, which again lets a waiting caller go on.
bool FeHudScenes::IsTalkChoiceOpen() const {
    const FeTalk* talk = GetTalk();
    return talk != nullptr && talk->IsChoiceOpen();
}

// 0 is also the answer without a talk scene, so the number alone does not show that the scene
// exists.
zk_int32 FeHudScenes::GetTalkChoiceResult() const {
    const FeTalk* talk = GetTalk();
    return talk != nullptr ? talk->GetChoiceResult() : 0;
}

void FeHudScenes::CloseTalkChoice() {
    if (FeTalk* talk = GetTalk()) talk->CloseChoice();
}

// The three boss gauge requests each gather the gauges afresh, so a scene replaced in its slot is
// found by the next request.
void FeHudScenes::ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) {
    GetGauges().ShowBossGauge(index, nameId, maximum, showDamage);
}

void FeHudScenes::SetBossGaugeValue(zk_int32 index, zk_int32 value) { GetGauges().SetBossGaugeValue(index, value); }

void FeHudScenes::CloseBossGauge(zk_int32 index) { GetGauges().CloseBossGauge(index); }

// The same lookup as GetLockOnSite, given out as the base class; null stays null.
FeSceneBase* FeHudScenes::GetLockOnSiteScene() const { return GetLockOnSite(); }

void FeHudScenes::ShowGuide(zk_int32 textId, zk_int32 flag) {
    if (FeSceneGuide* guide = GetGuide()) guide->ShowGuide(textId, flag);
}

void FeHudScenes::ShowGuideAlt(zk_int32 textId, zk_int32 flag) {
    if (FeSceneGuide* guide = GetGuide()) guide->ShowGuideAlt(textId, flag);
}

// The byte is reduced to yes or no, so 1 and 255 ask for the same thing. SetGuideTexts, by
// contrast, passes its flag on unchanged.
void FeHudScenes::SetGuideRequest(zk_uint8 state) {
    if (FeSceneGuide* guide = GetGuide()) guide->ApplyRequest(state != 0);
}

void FeHudScenes::CloseGuide() {
    if (FeSceneGuide* guide = GetGuide()) guide->CloseGuide();
}

void FeHudScenes::SetGuideTexts(zk_uint8 flag) {
    if (FeSceneGuide* guide = GetGuide()) guide->SetGuideTexts(flag);
}

// ---- The notices and the bad-status scenes

FeSceneAdoptionItem* FeHudScenes::GetAdoptionItem() const {
    return SceneOf<FeSceneAdoptionItem>(FeHudSceneTable::kAdoptionItem);
}
FeSceneMapName* FeHudScenes::GetMapName() const { return SceneOf<FeSceneMapName>(FeHudSceneTable::kMapName); }
FeSceneEventMessage* FeHudScenes::GetEventMessage(zk_int32 index) const {
    // The choice below tests only for 0, so without this check an index of 2 or -1 would reach the
    // second message.
    if (index != 0 && index != 1) return nullptr;
    return SceneOf<FeSceneEventMessage>(index == 0 ? FeHudSceneTable::kEventMessage1 : FeHudSceneTable::kEventMessage2);
}
FeSceneServerMessage* FeHudScenes::GetServerMessage() const {
    return SceneOf<FeSceneServerMessage>(FeHudSceneTable::kServerMessage);
}
FeSceneToleranceGuage* FeHudScenes::GetToleranceGauge() const {
    return SceneOf<FeSceneToleranceGuage>(FeHudSceneTable::kToleranceGauge);
}
FeSceneSpecialEffectIcon* FeHudScenes::GetSpecialEffectIcons() const {
    return SceneOf<FeSceneSpecialEffectIcon>(FeHudSceneTable::kSpecialEffectIcons);
}

// Answers -1 rather than 0 without the scene, so a missing scene cannot be taken for area 0.
zk_int32 FeHudScenes::GetShownMapName() const {
    const FeSceneMapName* name = GetMapName();
    return name != nullptr ? name->GetShownId() : -1;
}

void FeHudScenes::ShowAdoptionItem(const FeAdoptionItemList& list) {
    if (FeSceneAdoptionItem* items = GetAdoptionItem()) items->Show(list);
}

// False without the scene, so waiting for the notice to go away ends at once.
bool FeHudScenes::IsAdoptionItemShown() const {
    const FeSceneAdoptionItem* items = GetAdoptionItem();
    return items != nullptr && items->IsOpen();
}

void FeHudScenes::CloseAdoptionItem() {
    if (FeSceneAdoptionItem* items = GetAdoptionItem()) items->CloseAll();
}

void FeHudScenes::ShowMapName(zk_int32 id) {
    if (FeSceneMapName* name = GetMapName()) name->Request(id);
}

void FeHudScenes::CloseMapName() {
    if (FeSceneMapName* name = GetMapName()) name->CloseName();
}

// Showing, closing and resetting the event message all use index 0, while the status text uses
// index 1. The two are separate scenes, so closing one leaves the other alone.
void FeHudScenes::ShowEventMessage(const zk_wchar* text, zk_float32 seconds) {
    if (FeSceneEventMessage* message = GetEventMessage(0)) message->Show(text, seconds);
}

void FeHudScenes::CloseEventMessage() {
    if (FeSceneEventMessage* message = GetEventMessage(0)) message->CloseMessage();
}

void FeHudScenes::ResetEventMessage() {
    if (FeSceneEventMessage* message = GetEventMessage(0)) message->Reset();
}

// Uses the second message scene, so a status text does not replace an event message that is
// showing.
void FeHudScenes::ShowStatusText(const zk_wchar* text, zk_float32 seconds) {
    if (FeSceneEventMessage* message = GetEventMessage(1)) message->Show(text, seconds);
}

void FeHudScenes::CloseStatusText() {
    if (FeSceneEventMessage* message = GetEventMessage(1)) message->CloseMessage();
}

// ---- The online windows

FeSceneBloodMassage* FeHudScenes::GetPlayerMessageWindow() const {
    return SceneOf<FeSceneBloodMassage>(FeHudSceneTable::kPlayerMessageWindow);
}
FeSceneSummonSignWindow* FeHudScenes::GetSummonSignWindow() const {
    return SceneOf<FeSceneSummonSignWindow>(FeHudSceneTable::kSummonSignWindow);
}
FeSceneRepatriationWindow* FeHudScenes::GetRepatriationWindow() const {
    return SceneOf<FeSceneRepatriationWindow>(FeHudSceneTable::kRepatriationWindow);
}

// This form carries no message id or rating count, so the own and read modes open with 0 for both.
// A mode that matches none of the three opens nothing and leaves the window as it was.
void FeHudScenes::OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar* text) {
    FeSceneBloodMassage* window = GetPlayerMessageWindow();
    if (window == nullptr) return;
    if (mode == FeSceneBloodMassage::kModePlain) window->OpenPlain(text);
    else if (mode == FeSceneBloodMassage::kModeOwn) window->OpenOwn(text, 0, 0);
    else if (mode == FeSceneBloodMassage::kModeRead) window->OpenRead(text, 0, 0);
}

// Only the own and read modes use the id and rating count. Any other mode falls through to the
// shorter form, where just the plain mode can still match, and both numbers are dropped.
void FeHudScenes::OpenPlayerMessageWindowFor(zk_int32 mode, const zk_wchar* text, zk_int32 messageId,
                                             zk_int32 ratingCount) {
    FeSceneBloodMassage* window = GetPlayerMessageWindow();
    if (window == nullptr) return;
    if (mode == FeSceneBloodMassage::kModeOwn) window->OpenOwn(text, messageId, ratingCount);
    else if (mode == FeSceneBloodMassage::kModeRead) window->OpenRead(text, messageId, ratingCount);
    else OpenPlayerMessageWindow(mode, text);
}

zk_int32 FeHudScenes::GetPlayerMessageMode() const {
    const FeSceneBloodMassage* window = GetPlayerMessageWindow();
    // The whole && test decides between the two answers. The state is asked as well as the mode,
    // so a mode left from an earlier opening is not reported once the window is closed; 0
    // therefore means closed or absent.
    return window != nullptr && window->GetState() != FeSceneBloodMassage::kClosed ? window->GetMode() : 0;
}

void FeHudScenes::ClosePlayerMessageWindow() {
    if (FeSceneBloodMassage* window = GetPlayerMessageWindow()) window->CloseWindow();
}

// Asks about the player's own sign, so no handle is needed; the variant below names the sign by
// its handle.
void FeHudScenes::OpenSummonSignWindow(const zk_wchar* text, zk_int32 value) {
    if (FeSceneSummonSignWindow* window = GetSummonSignWindow()) window->AskOwnSign(text, value);
}

void FeHudScenes::OpenSummonSignWindowForSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 value) {
    if (FeSceneSummonSignWindow* window = GetSummonSignWindow()) window->AskSign(signHandle, text, value);
}

// Every state but idle counts as open, not just the one in which the question is showing.
bool FeHudScenes::IsSummonSignWindowOpen() const {
    const FeSceneSummonSignWindow* window = GetSummonSignWindow();
    return window != nullptr && !window->IsIdle();
}

// Shares one test with IsSummonSignWindowOpen, so a change there changes both answers.
bool FeHudScenes::IsSummonSignWindowBusy() const { return IsSummonSignWindowOpen(); }

void FeHudScenes::CloseSummonSignWindow() {
    if (FeSceneSummonSignWindow* window = GetSummonSignWindow()) window->CloseWindow();
}

void FeHudScenes::OpenRepatriationWindow() {
    if (FeSceneRepatriationWindow* window = GetRepatriationWindow()) window->Open();
}

// A missing window counts as not open, in line with the other windows' queries.
bool FeHudScenes::IsRepatriationWindowOpen() const {
    const FeSceneRepatriationWindow* window = GetRepatriationWindow();
    return window != nullptr && !window->IsClosed();
}

// The banner requests need no null test, because the banner lives as long as this set and is not
// looked up in a slot.
void FeHudScenes::ShowBanner(zk_int32 type) { m_banner.Show(type); }

bool FeHudScenes::IsBannerShown() const { return m_banner.IsShown(); }

void FeHudScenes::CloseBanner() { m_banner.CloseAll(); }
