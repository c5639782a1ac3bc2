/*
 * Runs the staff roll from loading its text to the warp and save that follow it, as a state
 * machine that Update moves by at most one step per call. State 1 waits for the text and the
 * layout, 2 scrolls, 3 and 5 wait for an item notice to go, 4 handles the second lot, 7 does the
 * closing steps and 0 is idle. Setup has to come before Start, as it makes the group. Flags record
 * what is held (menu mode, hold counter, text), so that the normal end, Abort and Unload each
 * release it once.
 */
#include "Title/Source/Game/FrontEnd/Endroll/FeOperatorEndroll.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeGroupEndroll.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeOperatorEndrollDetail {
// One shared instance serves each operator made without a world. Its text state stays 0, so such a
// roll times out and passes through states 4, 5 and 7 without showing anything.
FeEndrollWorld& DefaultWorld() {
    static FeEndrollWorld world;
    return world;
}
}  // namespace FeOperatorEndrollDetail

FeOperatorEndroll::FeOperatorEndroll(FeEndrollWorld* world)
    : m_world(world != nullptr ? world : &FeOperatorEndrollDetail::DefaultWorld()) {}

// The world is called from here, so it has to outlive the operator.
FeOperatorEndroll::~FeOperatorEndroll() { Unload(); }

void FeOperatorEndroll::Setup() {
    if (!m_group) m_group = std::make_unique<FeGroupEndroll>(m_credits, *m_world);
    m_world->ApplyMenuMode(kMenuMode);
    m_guard = true;
    // A second Setup does not raise the counter again. Without a player the flag stays false, and
    // ReleaseHold then lowers nothing.
    if (!m_hold) m_hold = m_world->RaiseHold();
    m_world->SetMusicOverride(kMusicOverride, true);
    m_state = 0;
}

void FeOperatorEndroll::Unload() {
    if (m_group) {
        // The group has to be aborted while it still exists, as that is what hides its drawing and
        // stops its music.
        if (m_group->IsOpen()) m_group->Abort();
        m_group.reset();
    }
    if (m_guard) m_world->ReleaseMenuMode();
    m_guard = false;
    if (m_textRequested) m_world->ReleaseText();
    m_textRequested = false;
    m_credits.SetText(nullptr, 0);
    m_state = 0;
}

void FeOperatorEndroll::RequestText() {
    std::u16string path = u"menu:/Text/";
    path += GetLanguageFolder();
    path += u"/Staffroll.fmg";
    m_world->RequestText(path);
    m_textRequested = true;
}

void FeOperatorEndroll::Start() {
    // This check also guards Update, which uses the group in states 1 and 2 without testing it.
    if (!m_group) return;
    RequestText();
    m_waitStart = ZKKR::GetClock().GetCounter();
    m_timedOut = false;
    m_state = 1;
}

void FeOperatorEndroll::ReleaseHold() {
    if (m_hold) m_world->LowerHold();
    m_hold = false;
}

// After the roll (or a file that never came): the trophy only when the credits were shown, then
// the first lot unless flag 106000 is set or the player's end items are blocked.
void FeOperatorEndroll::EndOfRoll(bool rolled) {
    if (rolled) m_world->UnlockTrophy(kTrophy);
    if (m_textRequested) m_world->ReleaseText();
    m_textRequested = false;
    m_credits.SetText(nullptr, 0);
    m_world->StartFadeToZero(0.0f);
    // Either condition skips the award and its notice, going straight to the second lot.
    if (m_world->GetEventFlag(kFirstLotFlag) || m_world->IsEndItemBlocked()) {
        m_state = 4;
        return;
    }
    m_world->AwardItemLot(kFirstLot);
    // Setting the flag with the award keeps a later roll from giving the lot again.
    m_world->SetEventFlag(kFirstLotFlag, true);
    m_state = 3;
}

void FeOperatorEndroll::Update(zk_float32 dt) {
    switch (m_state) {
        case 1: {
            // The order matters: the bytes are read only once the file has loaded and the layout
            // is ready. If SetText refuses them, it is tried again each frame until the time runs
            // out.
            if (m_world->GetTextState() == 2 && m_world->IsDrawReady() &&
                m_credits.SetText(m_world->GetTextBytes(), m_world->GetTextSize())) {
                m_world->SetMusicOverride(kMusicOverride, true);
                m_group->OnOpen();
                m_state = 2;
                break;
            }
            const zk_uint64 frequency = ZKKR::GetClock().GetFrequency();
            const zk_uint64 waited = ZKKR::GetClock().GetCounter() - m_waitStart;
            const bool failed = m_world->GetTextState() != 0 && m_world->GetTextState() != 2;
            // A layout that is slow to come counts against the same limit as the file. With a
            // frequency of 10000000, a difference of 50000000 is 5 seconds; a frequency of 0 turns
            // the limit off, leaving only a failed load to end the wait.
            if (failed || (frequency > 0 && static_cast<zk_float64>(waited) / static_cast<zk_float64>(frequency) >=
                                                static_cast<zk_float64>(m_textWaitSeconds))) {
                m_timedOut = true;
                EndOfRoll(false);
            }
            break;
        }
        case 2:
            // Input goes first so that a skip ends the roll within this same update. A skipped
            // roll still counts as shown and unlocks the trophy.
            m_group->HandleInput(m_world->GetPressedInput());
            m_group->AfterInput(dt);
            if (!m_group->IsOpen()) EndOfRoll(true);
            break;
        case 3:
        case 5:
            // The notice of the first lot leads on to the second lot, that of the second to the
            // closing steps.
            if (!m_world->IsAdoptionItemShown()) m_state = m_state == 3 ? 4 : 7;
            break;
        case 4:
            // Either flag being set rules the lot out, though only the first of the two is set
            // here.
            if (!m_world->GetEventFlag(kSecondLotFlag) && !m_world->GetEventFlag(kSecondLotOtherFlag)) {
                m_world->AwardItemLot(kSecondLot);
                m_world->SetEventFlag(kSecondLotFlag, true);
                m_state = 5;
            } else {
                m_state = 7;
            }
            break;
        case 7:
            // The records and flags are written before the save is requested. The state returns to
            // 0 at the end, so these steps run once per roll.
            m_world->SetPlayerRecordBits(0x40);
            m_world->SetEventFlag(kEndFlag, true);
            m_world->SetPlayerRecordBits(0x20);
            m_world->SetPlaythroughFlag();
            m_world->WarpToFixedDestination(1);
            m_world->RequestSave(0);
            if (m_guard) m_world->ReleaseMenuMode();
            m_guard = false;
            ReleaseHold();
            m_world->SetMusicOverride(kMusicOverride, false);
            m_state = 0;
            break;
        default:
            break;
    }
}

// Undoes what Setup and Start took, from whichever state the roll is in, and skips the trophy,
// lots, warp and save still to come. Lots already given keep their flags.
void FeOperatorEndroll::Abort() {
    if (m_state == 2 && m_group) m_group->Abort();
    if (m_state == 7) m_world->CloseCommonSelectWindow(0);
    if (m_textRequested) m_world->ReleaseText();
    m_textRequested = false;
    m_credits.SetText(nullptr, 0);
    if (m_guard) m_world->ReleaseMenuMode();
    m_guard = false;
    ReleaseHold();
    m_world->SetMusicOverride(kMusicOverride, false);
    m_state = 0;
}
