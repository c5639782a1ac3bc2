/*
 * Runs the HUD's scenes over the life of one resource binder. Load requests the binder, Update
 * waits until it is loaded and no message load is pending, then creates the scenes once, and
 * Unload takes everything down again. After creation a frame goes through the save indicator, a
 * requested reset, the fade, the status text and the scene updates. The slot array is the shared
 * state: calls that need an empty slot do nothing or give a neutral answer, so they can be made
 * before the scenes exist. Hides are counted, so a banner's push is matched by one pop in the
 * reset.
 */
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeHudOperatorDetail {
// The banner types that sound before they show.
bool BannerSounds(zk_int32 type) {
    // Types 16 and 19 sound, while 15 and 20 stay silent.
    return type == 2 || type == 7 || type == 10 || type == 12 || type == 14 || (type >= 16 && type <= 19);
}
}  // namespace FeHudOperatorDetail

// The destructor runs Unload, which uses the binder and the scene allocator again, so both must
// outlive the operator.
FeHudOperator::FeHudOperator(FeManager* manager, Binder* binder, World* world, TypedScenes* typedScenes,
                             ZKKR::ZKAllocator* sceneAllocator, ZKKR::ZKAllocator* binderAllocator)
    : m_manager(manager),
      m_binder(binder),
      m_world(world),
      m_typedScenes(typedScenes),
      m_sceneAllocator(sceneAllocator),
      m_binderAllocator(binderAllocator),
      m_statusMessage(sceneAllocator) {}

FeHudOperator::~FeHudOperator() {
    Unload();
}

void FeHudOperator::Load() {
    // The flag makes repeated calls harmless and lets Unload release only a binder that was
    // requested.
    if (m_binder == nullptr || m_binderRequested) return;
    m_binder->Load(m_binderAllocator);
    m_binderRequested = true;
}

void FeHudOperator::Unload() {
    for (FeSceneBase*& scene : m_slots) {
        if (scene == nullptr) continue;
        // Each scene is detached with the allocator it was attached with, then deleted through
        // that same allocator. Clearing the slot makes a second Unload, such as the destructor's,
        // pass over it.
        scene->Detach(m_sceneAllocator);
        ZKKR::DeleteObject(scene, m_sceneAllocator);
        scene = nullptr;
    }
    if (m_simpleBoard != nullptr) {
        m_simpleBoard->Detach(m_sceneAllocator);
        ZKKR::DeleteObject(m_simpleBoard, m_sceneAllocator);
        m_simpleBoard = nullptr;
    }
    // The group holds plain pointers to the scenes just deleted, so it has to be emptied before
    // anything steps it again.
    m_playerGroup.Clear();
    m_scenesCreated = false;
    m_boardShown = false;
    m_scenesHiddenByBanner = false;
    // Released after the scenes, because they were attached to layout items that came from this
    // binder.
    if (m_binder != nullptr && m_binderRequested) m_binder->Release();
    m_binderRequested = false;
}

// Relies on Update having checked that the binder exists and is loaded. Scenes that cannot be made
// leave their slot null, and the rest of the class allows for that.
void FeHudOperator::CreateScenes() {
    for (const FeHudSceneTable::SceneEntry& entry : FeHudSceneTable::kScenes) {
        const FeLayoutFile* item = m_binder->GetItem(entry.binderItem);
        if (item == nullptr) continue;  // a missing item skips its scenes
        FeSceneBase* scene = m_typedScenes != nullptr && entry.slot != FeHudSceneTable::kNoSlot
                                 ? m_typedScenes->MakeScene(entry.slot, m_sceneAllocator)
                                 : nullptr;
        // A plain scene stands in when there are no typed scenes, when they return none for the
        // slot, or when the entry has no slot.
        if (scene == nullptr) scene = new (m_sceneAllocator) FeSceneBase();
        if (scene == nullptr) continue;
        scene->Attach(m_sceneAllocator, item, entry.sceneId, entry.fitFlags, entry.priority);
        if (entry.slot == FeHudSceneTable::kNoSlot) {
            // The entry without a slot is the save indicator. It stays outside the slot array, so
            // slot-wide hiding, layering and counting do not touch it.
            m_simpleBoard = scene;
        } else {
            m_slots[entry.slot] = scene;
        }
    }
    // The first slots of the array form the fading player group. Append refuses null, so a missing
    // scene does not leave a hole in the group.
    for (zk_uint32 slot = 0; slot < FeHudSceneTable::kPlayerGroupSlots; ++slot) m_playerGroup.Append(m_slots[slot]);
    m_scenesCreated = true;
}

void FeHudOperator::Update(zk_float32 dt) {
    UpdateSaveIndicator(dt);
    UpdateReset();
    if (!m_scenesCreated) {
        const bool loaded = m_binder != nullptr && m_binder->IsLoaded();
        // Tried again each frame until both loads are done. The save indicator and the reset have
        // already run by then, which is harmless as they check for missing scenes.
        if (!loaded || (m_world != nullptr && m_world->IsMessageLoadPending())) return;
        CreateScenes();
    }
    // The fade runs before the slots are updated, so a label it starts is already in place for
    // this frame's scene update.
    UpdateFade(dt);
    FeManagerHost* host = m_manager != nullptr ? m_manager->GetHost() : nullptr;
    const bool screenFaded = host != nullptr && host->GetFadeValue() > 0.0f;
    if (screenFaded || (m_manager != nullptr && m_manager->IsNowLoadingShown())) {
        // Behind a faded screen or the loading display the scenes still advance, but the status
        // text does not step and a waiting map name stays parked, so neither uses up its time
        // unseen.
        UpdateSlots(dt);
        if (m_typedScenes != nullptr) m_typedScenes->UpdateScenes(dt);
        return;
    }
    UpdateStatusMessage(dt);
    UpdateSlots(dt);
    if (m_typedScenes != nullptr) m_typedScenes->UpdateScenes(dt);
    // An id parked by ShowMapName is handed over here once its slot exists. ShowMapName then
    // stores -1, so it is shown once.
    if (m_pendingMapName >= 1) ShowMapName(m_pendingMapName);
}

// Follows the save work with the board's hide count. Work starting on a hidden board pops the hide
// and plays 102; when the work ends, 104 plays; once 104 is no longer playing, the hide is pushed
// back. An idle board that was never shown is hidden in the same way. The count is read once at
// the top, so each frame takes one of these steps.
void FeHudOperator::UpdateSaveIndicator(zk_float32 dt) {
    FeSceneBase* board = m_simpleBoard;
    if (board == nullptr) return;
    const bool hidden = board->GetHideCount() > 0;
    if (m_world != nullptr && m_world->IsSaveLoadBusy()) {
        if (hidden) {
            board->PopHide();
            board->PlayAnimation(FeSceneBase::kLabelAppear, 0);
            m_boardShown = true;
        }
    } else if (m_boardShown && !hidden) {
        board->PlayAnimation(FeSceneBase::kLabelDisappear, 0);
        m_boardShown = false;
    } else {
        // Hidden only once it has left through 104.
        m_boardShown = false;
        const FeLayoutSceneLinked* layout = board->GetLayoutScene();
        if (layout != nullptr && !layout->IsPlayingLabel(FeSceneBase::kLabelDisappear) && !hidden) board->PushHide();
    }
    board->Update(dt);
}

void FeHudOperator::UpdateReset() {
    if (!IsResetRequested()) return;
    // Cleared before the work, so one request is served once.
    ClearResetRequest();
    if (m_typedScenes != nullptr) m_typedScenes->ResetGauges();
    if (m_manager != nullptr) m_manager->SetSystemMessageBlocked(false);
    // The pops below undo the pushes of ShowDirectionMessage. Without this check a reset with no
    // such banner would pop hides that belong to someone else.
    if (!m_scenesHiddenByBanner) return;
    m_scenesHiddenByBanner = false;
    for (FeSceneBase* scene : m_slots) {
        if (scene != nullptr) scene->PopHide();
    }
    if (m_typedScenes != nullptr) m_typedScenes->FollowHide();
    // With display option 2 the HUD is meant to stay hidden, so the group is not put to the shown
    // label.
    if (DisplayOption() != 2) m_playerGroup.PlayLabel(FeSceneBase::kLabelShown);
}

// Gathers the frame's inputs for the fade. Setting 1 gives the shown seconds and setting 2 the
// fade seconds. The mask with all bits set asks about every suppress condition, whereas the status
// text passes a narrower one.
void FeHudOperator::UpdateFade(zk_float32 dt) {
    FeHudFade::Input input;
    input.shownSeconds = TimeSetting(1);
    input.fadeSeconds = TimeSetting(2);
    input.displayOption = DisplayOption();
    input.suppressed = IsHudSuppressed(m_manager, 0xFFFFFFFFu);
    input.suspended = IsSuspended();
    const bool soulChanged = m_typedScenes != nullptr && m_typedScenes->HasSoulChanged();
    input.activity = soulChanged || (m_world != nullptr && m_world->WakesHud());
    // The watched values are read only while a local player exists; otherwise hasPlayer stays
    // false and the fade ignores the defaults.
    if (m_world != nullptr && m_world->HasLocalPlayer()) {
        input.hasPlayer = true;
        input.watchedWord = m_world->GetWatchedWord();
        input.watchedFloat = m_world->GetWatchedFloat();
    }
    m_playerGroup.Step(dt, input);
}

// The message object decides when to show or close, and this method only carries the decision out.
// Step runs even when the event slot is empty, so its timing goes on although nothing is
// displayed. Without a world it gets a null list and a count of 0.
void FeHudOperator::UpdateStatusMessage(zk_float32 dt) {
    zk_uint32 count = 0;
    const FeHudStatusMessage::Entry* entries = m_world != nullptr ? m_world->GetStatusTexts(count) : nullptr;
    const bool suppressed = IsHudSuppressed(m_manager, kHudSceneSuppressConditions);
    switch (m_statusMessage.Step(dt, entries, count, suppressed)) {
        case FeHudStatusMessage::Action::kShow:
            if (m_typedScenes != nullptr && m_slots[FeHudSceneTable::kEventMessage2] != nullptr)
                m_typedScenes->ShowStatusText(m_statusMessage.GetText(), FeHudStatusMessage::kShowSeconds);
            break;
        case FeHudStatusMessage::Action::kClose:
            if (m_typedScenes != nullptr && m_slots[FeHudSceneTable::kEventMessage2] != nullptr)
                m_typedScenes->CloseStatusText();
            break;
        case FeHudStatusMessage::Action::kNone:
            break;
    }
}

void FeHudOperator::UpdateSlots(zk_float32 dt) {
    // Without a manager layer 1 counts as the top.
    const zk_int32 top = m_manager != nullptr ? m_manager->GetTopLayer() : 1;
    FeSceneBase::UpdateScenesByLayer(dt, m_slots, FeHudSceneTable::kSlotCount, top);
}

// Falls back to 5 seconds without a manager, and passes the same value on for a setting that is
// absent.
zk_float32 FeHudOperator::TimeSetting(zk_int32 id) const {
    const zk_float32 absent = FeHudFade::kDefaultSeconds;
    return m_manager != nullptr ? m_manager->GetTimeSettingSeconds(id, absent) : absent;
}

zk_int32 FeHudOperator::DisplayOption() const {
    FeManagerHost* host = m_manager != nullptr ? m_manager->GetHost() : nullptr;
    // Without a host the option is 1, shown on activity.
    return host != nullptr ? host->GetHudDisplayOption() : 1;
}

zk_int32 FeHudOperator::GetTopLayer(bool ignoreTopmost) const {
    return FeSceneBase::GetTopSceneLayer(m_slots, FeHudSceneTable::kSlotCount, ignoreTopmost);
}

void FeHudOperator::HideScenes(zk_uint32 flags) {
    FeHudSceneTable::Hide(m_slots, flags);
    // The typed scenes are told after the hide counts have changed, so they follow the new state;
    // ShowScenes and RefreshScenes keep the same order.
    if (m_typedScenes != nullptr) m_typedScenes->FollowHide();
}

void FeHudOperator::ShowScenes(zk_uint32 flags) {
    FeHudSceneTable::Show(m_slots, flags);
    if (m_typedScenes != nullptr) m_typedScenes->FollowHide();
}

void FeHudOperator::RefreshScenes() {
    FeHudSceneTable::Refresh(m_slots);
    if (m_typedScenes != nullptr) m_typedScenes->FollowHide();
}

void FeHudOperator::ShowDirectionMessage(zk_int32 type) {
    if (FeHudOperatorDetail::BannerSounds(type)) PlaySoundNumber(kBannerSound);
    if (m_typedScenes != nullptr) m_typedScenes->ShowBanner(type);
    if (type != kBannerHidingHud) return;
    SetHiddenByBanner();
    // A second hiding banner before the reset must not push again: two pushes against the reset's
    // single pop would leave the scenes hidden.
    if (m_scenesHiddenByBanner) return;
    m_scenesHiddenByBanner = true;
    for (FeSceneBase* scene : m_slots) {
        if (scene != nullptr) scene->PushHide();
    }
    if (m_typedScenes != nullptr) m_typedScenes->FollowHide();
}

bool FeHudOperator::IsDirectionMessageShown() const {
    return m_typedScenes != nullptr && m_typedScenes->IsBannerShown();
}

void FeHudOperator::CloseDirectionMessage() {
    if (m_typedScenes != nullptr) m_typedScenes->CloseBanner();
}

void FeHudOperator::ShowMapName(zk_int32 id) {
    if (m_slots[FeHudSceneTable::kMapName] == nullptr) {
        // Only the latest id is kept, so a second call before the slot exists replaces the first.
        m_pendingMapName = id;
        return;
    }
    if (m_typedScenes != nullptr) m_typedScenes->ShowMapName(id);
    m_pendingMapName = -1;
}

zk_int32 FeHudOperator::GetShownMapName() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kMapName);
    return scenes != nullptr ? scenes->GetShownMapName() : -1;
}

bool FeHudOperator::IsItemGetShown() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kAdoptionItem);
    return scenes != nullptr && scenes->IsAdoptionItemShown();
}

FeSceneBase* FeHudOperator::GetScene(zk_int32 slot) const {
    // The range check makes any slot number acceptable here, unlike ScenesOf, which indexes the
    // array directly.
    return slot >= 0 && slot < static_cast<zk_int32>(FeHudSceneTable::kSlotCount) ? m_slots[slot] : nullptr;
}

zk_uint32 FeHudOperator::GetSceneCount() const {
    zk_uint32 count = 0;
    for (const FeSceneBase* scene : m_slots) count += scene != nullptr ? 1 : 0;
    return count;
}

// One null test covers both an empty slot and absent typed scenes. The slot must be a valid index;
// the callers here pass constants of the scene table.
FeHudOperator::TypedScenes* FeHudOperator::ScenesOf(zk_int32 slot) const {
    return m_slots[slot] != nullptr ? m_typedScenes : nullptr;
}

void FeHudOperator::OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar* text, zk_int32 layer) {
    TypedScenes* scenes = ScenesOf(FeHudSceneTable::kPlayerMessageWindow);
    if (scenes == nullptr) return;
    // A non-null result from ScenesOf proves the slot is filled, so it is used without another
    // test. The layer is set before the window opens.
    m_slots[FeHudSceneTable::kPlayerMessageWindow]->SetLayer(layer);
    scenes->OpenPlayerMessageWindow(mode, text);
}

void FeHudOperator::OpenPlayerMessageWindowFor(zk_int32 mode, const zk_wchar* text, zk_int32 layer,
                                               zk_int32 messageId, zk_int32 ratingCount) {
    TypedScenes* scenes = ScenesOf(FeHudSceneTable::kPlayerMessageWindow);
    if (scenes == nullptr) return;
    m_slots[FeHudSceneTable::kPlayerMessageWindow]->SetLayer(layer);
    scenes->OpenPlayerMessageWindowFor(mode, text, messageId, ratingCount);
}

zk_int32 FeHudOperator::GetPlayerMessageMode() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kPlayerMessageWindow);
    // Mode 0 stands for no window, which is what CloseAllWindows tests for.
    return scenes != nullptr ? scenes->GetPlayerMessageMode() : 0;
}

void FeHudOperator::ClosePlayerMessageWindow() {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kPlayerMessageWindow)) scenes->ClosePlayerMessageWindow();
}

void FeHudOperator::OpenTalk(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kTalk)) scenes->OpenTalk(mapId, lineId, nameId, seconds, autoClose);
}

bool FeHudOperator::IsTalkClosed() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kTalk);
    // A missing talk scene counts as closed, so code waiting for the talk to end is not held up.
    return scenes == nullptr || scenes->IsTalkClosed();
}

void FeHudOperator::CloseTalk() {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kTalk)) scenes->CloseTalk();
}

void FeHudOperator::ShowTalkBackdrop() {
    FeSceneBase* backdrop = m_slots[FeHudSceneTable::kTalkBackdrop];
    if (backdrop != nullptr && !backdrop->IsAtLabel(FeSceneBase::kLabelAppear))
        backdrop->PlayAnimation(FeSceneBase::kLabelAppear, 0);
}

void FeHudOperator::HideTalkBackdrop() {
    FeSceneBase* backdrop = m_slots[FeHudSceneTable::kTalkBackdrop];
    // Already leaving or at rest: playing 104 again would restart the exit.
    if (backdrop == nullptr || backdrop->IsAtLabel(FeSceneBase::kLabelDisappear) ||
        backdrop->IsAtLabel(FeSceneBase::kLabelRest))
        return;
    backdrop->PlayAnimation(FeSceneBase::kLabelDisappear, 0);
}

bool FeHudOperator::IsTalkBackdropSettled() const {
    const FeSceneBase* backdrop = m_slots[FeHudSceneTable::kTalkBackdrop];
    if (backdrop == nullptr) return true;
    const bool up = backdrop->IsAtLabel(FeSceneBase::kLabelAppear) || backdrop->IsAtLabel(FeSceneBase::kLabelShown);
    // False while the backdrop is at 102 or 103 and at neither 101 nor 104, so settled here means
    // gone or on its way out. A missing backdrop counts as settled.
    return !up || backdrop->IsAtLabel(FeSceneBase::kLabelRest) || backdrop->IsAtLabel(FeSceneBase::kLabelDisappear);
}

void FeHudOperator::ShowEventMessage(const zk_wchar* text) {
    // Time setting 11 gives the display seconds, 5 when it is absent.
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kEventMessage1)) scenes->ShowEventMessage(text, TimeSetting(11));
}

void FeHudOperator::CloseEventMessage() {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kEventMessage1)) scenes->CloseEventMessage();
}

bool FeHudOperator::IsEventMessageAtRest() const {
    const FeSceneBase* scene = GetScene(FeHudSceneTable::kEventMessage1);
    // No scene counts as at rest, in line with IsTalkClosed.
    return scene == nullptr || scene->IsAtLabel(FeSceneBase::kLabelRest);
}

void FeHudOperator::OpenSummonSignWindow(const zk_wchar* text, zk_int32 value) {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kSummonSignWindow)) scenes->OpenSummonSignWindow(text, value);
}

void FeHudOperator::OpenSummonSignWindowForSign(zk_int32 signHandle, const zk_wchar* text, zk_int32 value) {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kSummonSignWindow))
        scenes->OpenSummonSignWindowForSign(signHandle, text, value);
}

bool FeHudOperator::IsSummonSignWindowOpen() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kSummonSignWindow);
    return scenes != nullptr && scenes->IsSummonSignWindowOpen();
}

void FeHudOperator::CloseSummonSignWindow() {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kSummonSignWindow)) scenes->CloseSummonSignWindow();
}

void FeHudOperator::OpenRepatriationWindow() {
    if (TypedScenes* scenes = ScenesOf(FeHudSceneTable::kRepatriationWindow)) scenes->OpenRepatriationWindow();
}

bool FeHudOperator::IsRepatriationWindowOpen() const {
    const TypedScenes* scenes = ScenesOf(FeHudSceneTable::kRepatriationWindow);
    return scenes != nullptr && scenes->IsRepatriationWindowOpen();
}

// Closes the player message, item, banner, boss gauge, map name and summon sign displays. Talk,
// event messages and the repatriation window are left as they are.
void FeHudOperator::CloseAllWindows() {
    if (GetPlayerMessageMode() != 0) ClosePlayerMessageWindow();
    if (m_typedScenes == nullptr) return;
    TypedScenes& scenes = *m_typedScenes;
    if (m_slots[FeHudSceneTable::kAdoptionItem] != nullptr && scenes.IsAdoptionItemShown()) scenes.CloseAdoptionItem();
    if (scenes.IsBannerShown()) scenes.CloseBanner();
    for (zk_int32 index = 0; index < kBossGaugeCount; ++index) {
        // The boss gauge slots must follow one another in the scene table, since the gauge index
        // is added to the first one. A gauge is closed without asking whether it is shown.
        if (m_slots[FeHudSceneTable::kBossGauge0 + index] != nullptr) scenes.CloseBossGauge(index);
    }
    if (m_slots[FeHudSceneTable::kMapName] != nullptr) scenes.CloseMapName();
    // An open summon sign window is closed only while it also reports itself busy.
    if (IsSummonSignWindowOpen() && scenes.IsSummonSignWindowBusy()) scenes.CloseSummonSignWindow();
}
