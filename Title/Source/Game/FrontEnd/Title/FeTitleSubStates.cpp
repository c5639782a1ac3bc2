/*
 * Runs the title sequence from the start branch through logos, main screen, menus and prologue to
 * the game start or shutdown. A typical step is a small state machine: entry and update move an
 * integer field along, and transitions holding that field's address compare it with fixed numbers
 * to choose the next step. Steps with a leave handler put the field back to its idle value there,
 * so a finished value from one visit does not linger into the next. Data passes between steps
 * through the title context (chosen slot, start value, logo skip) and the slot table (current
 * slot, option bytes). Where a scene or movie is not available, entry writes the finishing value
 * itself, so the flow moves on instead of waiting.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFirstEntry.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace FeTitleSubStatesDetail {

// The system data's option bytes the title reads and writes.
constexpr zk_int32 kPolicyDeclinedByte = 2;
constexpr zk_int32 kSettingsDoneByte = 3;
// A slot summary's flag: the slot's play has passed the prologue.
constexpr zk_uint32 kPassedPrologueFlag = 0x04;

// Accepts 0 up to kSlotCount - 1, so -1 and kSlotCount itself are both rejected before a number is
// used as a slot.
bool IsSlot(zk_int32 slot) {
    return slot >= 0 && slot < SaveSlotSummaryTable::kSlotCount;
}

}  // namespace FeTitleSubStatesDetail

// ---- Start branch

FeSubStateTitleInitBranch::FeSubStateTitleInitBranch(zk_int32 number, zk_int32 firstTarget, zk_int32 againTarget,
                                                     FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_firstTarget(firstTarget), m_againTarget(againTarget) {}

void FeSubStateTitleInitBranch::OnEnter() {
    // The question must come before FeTitleMarkEntered below; asked after it, the first entry
    // would already look like a later one and take the second target.
    m_result = FeTitleHasEnteredBefore() ? 1 : 0;
    FeTitleMarkEntered();
    SaveSlotSummaryTable* slots = Services().GetSlotTable();
    FeTitleContext* context = Context();
    // The menu selection starts on the slot the table holds as current. If that number is out of
    // range, the context keeps the selection it had.
    if (slots != nullptr && context != nullptr && FeTitleSubStatesDetail::IsSlot(slots->GetCurrentSlot()))
        context->selectedSlot = slots->GetCurrentSlot();
}

// The transitions keep a pointer to m_result, so this object must stay alive and at the same
// address for as long as the list is in use.
void FeSubStateTitleInitBranch::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_firstTarget, &m_result, 0);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_againTarget, &m_result, 1);
}

// ---- Copy warning

FeSubStateWarningNoCopy::FeSubStateWarningNoCopy(zk_int32 number, zk_int32 target, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_target(target) {}

void FeSubStateWarningNoCopy::OnEnter() {
    FeTitleFlowServices& services = Services();
    // Without the scene there is no animation whose end could be awaited, so the step counts as
    // finished at once and its transition can fire.
    if (!services.HasLinkedScene(kSceneId)) {
        m_state = FeTitleScreenState::kDone;
        return;
    }
    services.RewindLinkedScene(kSceneId);
    services.PlayLinkedAnimation(kSceneId, FeTitleScreenState::kLabelOpen, 0);
    m_state = FeTitleScreenState::kOpening;
}

// Advances at most one state per update and reads no input, so the warning cannot be cut short.
void FeSubStateWarningNoCopy::Update(zk_float32 dt) {
    FeTitleFlowServices& services = Services();
    switch (m_state) {
        case FeTitleScreenState::kOpening:
            if (!services.IsLinkedAnimationPlaying(kSceneId, FeTitleScreenState::kLabelOpen)) {
                services.PlayLinkedAnimation(kSceneId, FeTitleScreenState::kLabelShown, 0);
                m_state = FeTitleScreenState::kShown;
                // The timer starts with the shown state, not with the entry, so the length of the
                // opening animation does not eat into the display time. The update that switches
                // state adds no dt: with dt at 0.5, the sixth update after it reaches 3.0 and
                // starts the close.
                m_elapsed = 0.0f;
            }
            break;
        case FeTitleScreenState::kShown:
            m_elapsed += dt;
            if (m_elapsed >= kShowSeconds) {
                services.PlayLinkedAnimation(kSceneId, FeTitleScreenState::kLabelClose, 0);
                m_state = FeTitleScreenState::kClosing;
                m_elapsed = 0.0f;
            }
            break;
        case FeTitleScreenState::kClosing:
            // The wait is for the close animation to end; only then does the state reach the value
            // the transition watches.
            if (!services.IsLinkedAnimationPlaying(kSceneId, FeTitleScreenState::kLabelClose))
                m_state = FeTitleScreenState::kDone;
            break;
        default:
            break;
    }
}

void FeSubStateWarningNoCopy::OnLeave() {
    Services().HideLinkedScene(kSceneId);
    // Leaving kDone here matters on a second visit: the watched field no longer holds the value
    // that fires the transition.
    m_state = FeTitleScreenState::kIdle;
}

void FeSubStateWarningNoCopy::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_target, &m_state, FeTitleScreenState::kDone);
}

// ---- Logos

FeSubStateTitleLogo::FeSubStateTitleLogo(zk_int32 number, zk_int32 target, zk_uint32 sceneId, zk_float32 showSeconds,
                                         bool locked, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services),
      m_target(target),
      m_sceneId(sceneId),
      m_showSeconds(showSeconds),
      m_locked(locked ? 1 : 0) {}

void FeSubStateTitleLogo::OnEnter() {
    FeTitleFlowServices& services = Services();
    // This early exit leaves context->logoSkip alone, so a pending skip passes on to the next logo
    // that does have its scene.
    if (!services.HasLinkedScene(m_sceneId)) {
        m_state = FeTitleScreenState::kDone;
        return;
    }
    services.RewindLinkedScene(m_sceneId);
    FeTitleContext* context = Context();
    // The skip flag is used up by one unlocked logo. For example, skipping logo A sets it to 1, a
    // locked logo B ignores it and leaves it set, and an unlocked logo C starts in kShown and
    // clears it. The logo after C opens normally again unless C is skipped too.
    if (context != nullptr && context->logoSkip != 0 && m_locked == 0) {
        // The player skipped the logo before: this one appears already open.
        services.PlayLinkedAnimation(m_sceneId, FeTitleScreenState::kLabelShown, 0);
        context->logoSkip = 0;
        m_state = FeTitleScreenState::kShown;
    } else {
        services.PlayLinkedAnimation(m_sceneId, FeTitleScreenState::kLabelOpen, 0);
        m_state = FeTitleScreenState::kOpening;
    }
    // Needed for the branch that starts in kShown, which bypasses the timer reset made in Update
    // when the opening ends.
    m_elapsed = 0.0f;
}

// Ends the logo without its closing animation: the state goes straight to kDone, and the context
// flag tells the next unlocked logo to leave out its opening.
void FeSubStateTitleLogo::Skip() {
    if (FeTitleContext* context = Context()) context->logoSkip = 1;
    Services().PlayLinkedAnimation(m_sceneId, FeTitleScreenState::kLabelOpen, 1);
    m_state = FeTitleScreenState::kDone;
}

void FeSubStateTitleLogo::Update(zk_float32 dt) {
    FeTitleFlowServices& services = Services();
    switch (m_state) {
        case FeTitleScreenState::kOpening:
            // Skip input during the opening only jumps ahead to the shown state; it neither ends
            // the logo nor sets the context flag. The lock blocks just this shortcut.
            if ((m_locked == 0 && services.IsSkipInput()) ||
                !services.IsLinkedAnimationPlaying(m_sceneId, FeTitleScreenState::kLabelOpen)) {
                services.PlayLinkedAnimation(m_sceneId, FeTitleScreenState::kLabelShown, 0);
                m_state = FeTitleScreenState::kShown;
                m_elapsed = 0.0f;
            }
            break;
        case FeTitleScreenState::kShown:
            m_elapsed += dt;
            // The lock is not tested here or in the closing state, so a locked logo can be skipped
            // once its opening is over. Input is checked before the timer, so it wins when both
            // come in the same update.
            if (services.IsSkipInput()) {
                Skip();
            } else if (m_elapsed >= m_showSeconds) {
                services.PlayLinkedAnimation(m_sceneId, FeTitleScreenState::kLabelClose, 0);
                m_state = FeTitleScreenState::kClosing;
                m_elapsed = 0.0f;
            }
            break;
        case FeTitleScreenState::kClosing:
            if (services.IsSkipInput())
                Skip();
            else if (!services.IsLinkedAnimationPlaying(m_sceneId, FeTitleScreenState::kLabelClose))
                m_state = FeTitleScreenState::kDone;
            break;
        default:
            break;
    }
}

void FeSubStateTitleLogo::OnLeave() {
    Services().HideLinkedScene(m_sceneId);
    m_state = FeTitleScreenState::kIdle;
}

void FeSubStateTitleLogo::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_target, &m_state, FeTitleScreenState::kDone);
}

// ---- Title main screen

FeSubStateTitleMain::FeSubStateTitleMain(zk_int32 number, zk_int32 startTarget, zk_int32 idleTarget,
                                         FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_startTarget(startTarget), m_idleTarget(idleTarget) {}

void FeSubStateTitleMain::OnEnter() {
    FeTitleFlowServices& services = Services();
    FeTitleContext* context = Context();
    if (context != nullptr) context->returned = 0;
    m_idleTime = 0.0f;
    // With no title scene the result is 4 at once, the same value as a completed start, so the
    // flow goes on to the start target. The music, logout and clean-up below are then not run.
    if (!services.HasTitleScene()) {
        m_result = 4;
        return;
    }
    services.ShowStartPrompt();
    m_music = services.PlayMusic(kMusicNumber);
    // Coming back to this screen drops what an earlier session left behind: a pending save load,
    // the game server login, the disconnect reason and the network error bits.
    services.CancelPendingSaveLoad();
    services.LogoutGameServer();
    services.ClearDisconnectReason();
    if (context != nullptr) context->networkErrorBits = 0;
    services.CloseDataList();
    // Set last, so the update starts waiting for input only after the prompt, music and clean-up
    // are done.
    m_result = 1;
}

void FeSubStateTitleMain::Update(zk_float32 dt) {
    FeTitleFlowServices& services = Services();
    // The result doubles as the state: 1 waits for the start input, 2 for the jingle to begin, 3
    // for it to end, and 4 fires the start transition.
    switch (m_result) {
        case 1:
            services.UpdateTitleScene(dt);
            // Start input is ignored until the title's open animation is the current one; the
            // scene itself is still updated meanwhile.
            if (!services.IsTitleOpenAnimationCurrent()) break;
            if (services.IsSkipInput()) {
                // The screen's own music is stopped before the title music and jingle begin, so it
                // does not sound underneath them.
                services.StopSound(m_music);
                services.StartTitleMusic();
                m_jingle = services.PlayMusic(kJingleNumber);
                m_result = 2;
            } else if (m_idleTime >= kIdleLimitSeconds) {
                // Never reached: the idle time is not advanced, so the screen waits for the start
                // input without limit instead of returning to the logos.
                services.CloseTopMenu();
                m_result = 5;
            }
            break;
        case 2:
            services.UpdateTitleScene(dt);
            // A jingle that could not play (its cue is missing) or is already over counts as started,
            // or the screen would wait for it for ever.
            if (services.IsSoundEmpty(m_jingle) || services.IsSoundPlaying(m_jingle) || services.IsSoundStopped(m_jingle))
                m_result = 3;
            break;
        case 3:
            services.UpdateTitleScene(dt);
            // A jingle that was empty or already stopped in state 2 is not playing here either, so
            // such a start takes one more update and then reaches 4.
            if (!services.IsSoundPlaying(m_jingle)) {
                services.StopSound(m_jingle);
                m_result = 4;
            }
            break;
        default:
            break;
    }
}

void FeSubStateTitleMain::OnLeave() {
    FeTitleFlowServices& services = Services();
    services.StopSound(m_music);
    services.StopSound(m_jingle);
    // Fresh handles keep the next visit from acting on old sounds: an entry without a title scene
    // assigns neither handle, yet leaving still passes both to StopSound.
    m_music = Sound::SoundObject();
    m_jingle = Sound::SoundObject();
    m_result = 0;
}

void FeSubStateTitleMain::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_startTarget, &m_result, 4);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_idleTarget, &m_result, 5);
}

// ---- Top menu

bool FeSubStateTitleTopMenu::_TransitionNewGame::IsFired() const {
    // Fires on the same result as the plain new-game row, but only if the slot table reports no
    // free slot as a negative index. Index 0 is a free slot and does not fire it. A missing table
    // does not either, which leaves the plain row to handle the command.
    if (m_result == nullptr || *m_result != 1 || m_services == nullptr) return false;
    const SaveSlotSummaryTable* slots = m_services->GetSlotTable();
    return slots != nullptr && slots->GetFirstFreeSlot() < 0;
}

// The selection is changed here and not in IsFired, so merely testing the transition has no effect
// on the context.
void FeSubStateTitleTopMenu::_TransitionNewGame::OnFired() {
    if (FeTitleContext* context = m_services != nullptr ? m_services->GetContext() : nullptr) context->selectedSlot = 0;
}

FeSubStateTitleTopMenu::FeSubStateTitleTopMenu(zk_int32 number, const Targets& targets, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_targets(targets) {}

void FeSubStateTitleTopMenu::OnEnter() {
    FeTitleFlowServices& services = Services();
    // Taken once at entry and used by RegisterTransitions; a login or logout while the menu is
    // open does not change which rows were registered.
    m_loggedInAtEntry = services.IsGameServerLoggedIn() ? 1 : 0;
    if (services.HasTitleScene()) services.OpenTopMenu();
    services.DeletePreviewCharacter();
    m_result = 0;
}

void FeSubStateTitleTopMenu::Update(zk_float32 dt) {
    FeTitleFlowServices& services = Services();
    services.UpdateTitleScene(dt);
    // Read after the scene update, so the step takes whatever result the menu holds at that point.
    // The numbers 1 to 4 are the ones the registered rows compare with.
    m_result = services.GetTopMenuResult();
    if (m_result == 4) {
        // Going online asks the user policy again.
        if (SaveSlotSummaryTable* slots = services.GetSlotTable())
            slots->SetOptionByte(FeTitleSubStatesDetail::kPolicyDeclinedByte, 0);
    }
}

void FeSubStateTitleTopMenu::OnLeave() {
    FeTitleFlowServices& services = Services();
    if (services.HasTitleScene()) services.CloseTopMenu();
    services.ClearLocalPlayerName();
    m_result = 0;
}

void FeSubStateTitleTopMenu::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    // With no free slot, this row and the next both match result 1. Keep this one ahead of the
    // general row, since it is the special case that leads to noFreeSlot.
    list.Add(FeStateNew<_TransitionNewGame>(allocator, m_targets.noFreeSlot, &m_result, &Services()), allocator);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targets.newGame, &m_result, 1);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targets.load, &m_result, 2);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targets.information, &m_result, 3);
    // A player already logged in at entry gets no row for result 4. The flag is read at
    // registration time, so it must have been set by OnEnter before this runs.
    if (m_loggedInAtEntry == 0)
        FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targets.goOnline, &m_result, 4);
}

// ---- Settings pages

FeSubStateTitleOptionPage::FeSubStateTitleOptionPage(zk_int32 number, zk_int32 page, zk_int32 confirmTarget,
                                                     zk_int32 cancelTarget, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_page(page), m_confirmTarget(confirmTarget), m_cancelTarget(cancelTarget) {}

void FeSubStateTitleOptionPage::OnEnter() {
    FeTitleFlowServices& services = Services();
    const SaveSlotSummaryTable* slots = services.GetSlotTable();
    // Taking the confirmed result without opening the page lets both settings steps pass through.
    // For the game page, OnLeave still sees 3 and prepares the new game, so skipping the page does
    // not skip that work.
    if (slots != nullptr && slots->GetOptionByte(FeTitleSubStatesDetail::kSettingsDoneByte) != 0) {
        m_result = 3;
        return;
    }
    services.OpenSettingsPage(m_page);
    m_result = 1;
}

void FeSubStateTitleOptionPage::Update(zk_float32 dt) {
    (void)dt;
    FeTitleFlowServices& services = Services();
    if (m_result == 1) {
        // The page state is not polled while an operator is busy; result 1 means the page has been
        // requested but is not yet being followed.
        if (services.IsAnyOperatorBusy()) return;
        // The operator is ready now: the opening reaches the page.
        services.OpenSettingsPage(m_page);
        m_result = 2;
    } else if (m_result == 2) {
        const zk_int32 state = services.GetSettingsPageState(m_page);
        if (state == FeTitleFlowServices::kPageConfirmed) {
            m_result = 3;
            // Only the second page records the settings as done. Confirming the screen page and
            // then cancelling the game page leaves the byte unset, so both pages open again next
            // time.
            if (m_page == FeTitleFlowServices::kGameSettingsPage) {
                if (SaveSlotSummaryTable* slots = services.GetSlotTable())
                    slots->SetOptionByte(FeTitleSubStatesDetail::kSettingsDoneByte, 1);
            }
        } else if (state == FeTitleFlowServices::kPageCancelled) {
            m_result = 4;
        }
    }
}

// Points the slot table at a free slot, writes the start value into that entry and sets up the
// player and preview. It runs when the game page is left with result 3.
void FeSubStateTitleOptionPage::PrepareNewGame() {
    FeTitleFlowServices& services = Services();
    if (SaveSlotSummaryTable* slots = services.GetSlotTable()) {
        const zk_int32 free = slots->GetFirstFreeSlot();
        // A negative index means no slot is free; the current slot then stays as it is, and the
        // entry fetched below is that slot's.
        if (free >= 0) slots->SetCurrentSlot(free);
        if (zk_uint8* entry = slots->GetEntry(slots->GetCurrentSlot())) {
            // The value is stored as two bytes, low byte first: 10 is 0x000A and becomes 0x0A
            // followed by 0x00. Splitting it by hand keeps the layout independent of the machine's
            // byte order and of the entry's alignment.
            const zk_uint16 value = static_cast<zk_uint16>(kNewGameStartValue);
            entry[SaveSlotSummaryTable::kCharacterValueAt] = static_cast<zk_uint8>(value & 0xFF);
            entry[SaveSlotSummaryTable::kCharacterValueAt + 1] = static_cast<zk_uint8>(value >> 8);
        }
    }
    services.PrepareNewGamePlayer(kNewGameStartValue, kNewGamePlayerCharacter);
    services.CreatePreviewCharacter();
}

void FeSubStateTitleOptionPage::OnLeave() {
    Services().EndMenuOperator();
    // Must come before m_result is reset, because the result tells a confirmed page from a
    // cancelled one. A cancel leaves 4 here and prepares nothing.
    if (m_page == FeTitleFlowServices::kGameSettingsPage && m_result == 3) PrepareNewGame();
    m_result = 0;
}

void FeSubStateTitleOptionPage::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_confirmTarget, &m_result, 3);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_cancelTarget, &m_result, 4);
}

// ---- A save slot's status page

FeSubStateTitlePlayerInformation::FeSubStateTitlePlayerInformation(zk_int32 number, zk_int32 returnTarget,
                                                                   FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_returnTarget(returnTarget) {}

void FeSubStateTitlePlayerInformation::OnEnter() {
    FeTitleFlowServices& services = Services();
    SaveSlotSummaryTable* slots = services.GetSlotTable();
    FeTitleContext* context = Context();
    // The menu's selection becomes the table's current slot before GetCurrentEntry is read, so the
    // summary applied below belongs to the chosen slot. An out-of-range selection keeps the
    // current slot.
    if (slots != nullptr && context != nullptr && FeTitleSubStatesDetail::IsSlot(context->selectedSlot))
        slots->SetCurrentSlot(context->selectedSlot);
    services.ApplySaveSummary(slots != nullptr ? slots->GetCurrentEntry() : nullptr);
    services.UseIngameOperator();
    m_result = 1;
}

void FeSubStateTitlePlayerInformation::Update(zk_float32 dt) {
    (void)dt;
    FeTitleFlowServices& services = Services();
    // Checked in every state: with no preview character there is nothing to show, so the step ends
    // and the flow returns.
    if (!services.HasPreviewCharacter()) {
        m_result = 3;
        return;
    }
    if (m_result == 1) {
        // Two waits come before the page starts: the operator must be loaded and idle, then the
        // preview model must be ready. Either one not met leaves the result at 1 for another try
        // next update.
        if (services.IsMenuOperatorLoading() || services.IsAnyOperatorBusy()) return;
        if (services.IsPreviewModelReady()) {
            services.StartStatusPage();
            m_result = 2;
        }
    } else if (m_result == 2) {
        if (services.IsAnyOperatorBusy() || services.IsStatusPageRunning()) return;
        // The characters are deleted only once the page has closed and the preview pictures are
        // done.
        if (services.AreMenuPreviewPicturesDone()) {
            m_result = 3;
            services.DeletePreviewCharacters();
        }
    }
}

void FeSubStateTitlePlayerInformation::OnLeave() {
    Services().EndMenuOperator();
    m_result = 0;
}

void FeSubStateTitlePlayerInformation::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_returnTarget, &m_result, 3);
}

// ---- Prologue

FeSubStateTitlePrologue::FeSubStateTitlePrologue(zk_int32 number, zk_int32 target, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_target(target) {}

void FeSubStateTitlePrologue::OnEnter() {
    FeTitleFlowServices& services = Services();
    if (services.IsTitleMusicPlaying()) services.StopTitleMusic();
    // Blocks until the low-priority loads are idle, before the movie may be started further down.
    services.WaitLowPriorityIdle();
    const SaveSlotSummaryTable* slots = services.GetSlotTable();
    const zk_uint32 flags = slots != nullptr ? slots->GetCurrentFlags() : 0;
    // Tests a single bit, whatever the others hold: flags of 0x05 give 0x04 and skip the movie,
    // while 0x03 gives 0 and plays it. With no slot table the flags count as 0, so it plays.
    if ((flags & FeTitleSubStatesDetail::kPassedPrologueFlag) != 0) {
        m_result = kDone;
    } else {
        // Written only when the prologue has not been passed; otherwise the context keeps its
        // start value, which the game start step reads later.
        if (FeTitleContext* context = Context()) context->startValue = kNewGameStartValue;
        m_result = services.PlayPrologue() ? kPlaying : kDone;
    }
    // Sampled after the movie was started, so it records the suppression state as playback begins.
    // The conditional covers the whole && expression, giving 1 only if a sound manager exists and
    // sound is suppressed.
    m_suppressedAtEntry = services.HasSoundManager() && services.IsSoundSuppressed() ? 1 : 0;
}

void FeSubStateTitlePrologue::Update(zk_float32 dt) {
    (void)dt;
    FeTitleFlowServices& services = Services();
    if (m_result == kPlaying) {
        // A natural end is tested first, so a finished movie is closed directly even if the player
        // presses decide in the same update. An early stop goes through kStopping, because the
        // movie is closed only after it reports that it has finished.
        if (services.IsMovieFinished()) {
            services.CloseMovie();
            m_result = kDone;
        } else if ((m_suppressedAtEntry != 0 && !services.IsSoundSuppressed()) || services.IsDecideTriggered()) {
            services.StopMovie();
            m_result = kStopping;
        }
    } else if (m_result == kStopping) {
        if (services.IsMovieFinished()) {
            services.CloseMovie();
            m_result = kDone;
        }
    }
}

void FeSubStateTitlePrologue::OnLeave() {
    // Covers being left while the movie is still open, and has to read m_result before it is
    // reset. After kDone there is nothing left to stop.
    if (m_result == kPlaying || m_result == kStopping) Services().StopMovieOnLeave();
    m_result = kIdle;
}

void FeSubStateTitlePrologue::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_target, &m_result, kDone);
}

// ---- Game start and shutdown

void FeSubStateTitleStartIngame::OnEnter() {
    FeTitleFlowServices& services = Services();
    FeTitleContext* context = Context();
    MapEntryRequest request;
    // The defaults are filled in first so that the entry point set after them stands.
    request.SetDefault();
    request.SetPointId(kEntryPoint);
    // Passes on the low 16 bits, the same width PrepareNewGame stores in the slot entry; a start
    // value of 10 stays 10. Without a context the game starts with 0.
    const zk_int32 startValue = context != nullptr ? static_cast<zk_int32>(context->startValue & 0xFFFF) : 0;
    services.RequestGameStart(request, startValue);
    services.StartFadeToZero(0.0f, 1);
    // Raised last, after the start request and the fade have been issued. This step registers no
    // transitions, so it relies on this flag to signal the end of the title.
    if (context != nullptr) context->finish = 1;
}

void FeSubStateTitleShutdown::OnEnter() {
    Services().RequestClose();
}
