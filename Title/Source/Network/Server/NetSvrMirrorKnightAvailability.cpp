/*
 * Runs a small per-frame state machine over a player's wish to be offered and a temporary block
 * that holds while a listed sign is being summoned. Enable and Disable set the wish and switch the
 * listing, RunStep moves between the steps and sets the block, and Step publishes the combination
 * of both. The break-in feature hears of changes only, so the published value and its predecessor
 * are kept between frames.
 */
#include "Title/Source/Network/Server/NetSvrMirrorKnightAvailability.h"

#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

NetSvrMirrorKnightAvailability::NetSvrMirrorKnightAvailability(NetSvrBreakInManager* breakIn,
                                                               INetSvrMirrorKnightSigns* summonSign, const void* watcher,
                                                               INetSvrManagerHost* host)
    : m_breakIn(breakIn), m_summonSign(summonSign), m_watcher(watcher), m_host(host) {}

bool NetSvrMirrorKnightAvailability::IsGateOpen() const { return m_host != nullptr && m_host->IsMirrorKnightGateOpen(); }

bool NetSvrMirrorKnightAvailability::Kind14Test() const { return m_host != nullptr && m_host->IsKind14Session(); }

// The timer is loaded only on entering the countdown from another step; moving to it again while
// it runs does not extend it.
void NetSvrMirrorKnightAvailability::MoveTo(zk_int32 step) {
    if (step == kCountingDown && m_step != kCountingDown) m_timer = kSettleSeconds;
    m_step = step;
}

bool NetSvrMirrorKnightAvailability::Enable() {
    if (!IsGateOpen()) return false;
    m_step = kWaiting;
    m_wish = 1;
    m_allowed = 1;
    // With the published value back at 0, the next Step notifies the break-in feature again even
    // if the player was already offered, unless that frame starts a summon.
    m_published = m_publishedBefore = 0;
    m_timer = 0.0f;
    m_testTwoFramesAgo = m_testLastFrame = 0;
    return m_summonSign != nullptr && m_summonSign->SetMirrorKnightListing(true);
}

bool NetSvrMirrorKnightAvailability::Disable() {
    if (!IsGateOpen()) return false;
    m_wish = 0;
    const bool answer = m_summonSign != nullptr && m_summonSign->SetMirrorKnightListing(false);
    // Only a waiting machine goes to the countdown here; a summon under way keeps its step and is
    // carried on by RunStep.
    if (m_step == kWaiting) MoveTo(kCountingDown);
    return answer;
}

bool NetSvrMirrorKnightAvailability::IsSettled() const {
    if (!IsGateOpen()) return true;
    if (Kind14Test() && m_host->HasKind14Member()) return false;
    return m_step == kSettled;
}

bool NetSvrMirrorKnightAvailability::IsKind14MemberPresent() const { return IsGateOpen() && m_host->HasKind14Member(); }

bool NetSvrMirrorKnightAvailability::IsKind14Mode() const {
    return m_host != nullptr && (m_host->IsFixedKind14World() || m_host->GetSummonMode() == 14);
}

void NetSvrMirrorKnightAvailability::PassToKind14Member(zk_int32 a, zk_int32 b) {
    if (m_host != nullptr) m_host->PassToKind14Member(a, b);
}

void NetSvrMirrorKnightAvailability::RunStep(zk_float32 frameSeconds, bool test) {
    switch (m_step) {
        case kWaiting:
            if (m_summonSign != nullptr && m_summonSign->IsMirrorKnightListing() && m_summonSign->HasPendingMirrorKnightSign()) {
                // Clearing this before Step computes the published value withdraws the offer in
                // the same frame.
                m_allowed = 0;
                MoveTo(kSummoning);
            } else if (test) {
                MoveTo(kCountingDown);
            }
            break;
        // A refused summon leaves the step unchanged, so it is tried again next frame with a fresh
        // placement, until a kind-14 session turns it into the countdown.
        case kSummoning: {
            NetSvrSignPlacement place;
            if (m_host != nullptr) m_host->GetPlayerPlacementLifted(place);
            if (m_summonSign != nullptr && m_summonSign->SummonMirrorKnightSign(place)) {
                m_summonSign->SetMirrorKnightListing(false);
                MoveTo(kSummonRunning);
            } else if (test) {
                MoveTo(kCountingDown);
            }
            break;
        }
        case kSummonRunning:
            if (test) {
                MoveTo(kCountingDown);
            } else if (m_summonSign == nullptr || !m_summonSign->IsMirrorKnightSummonRunning()) {
                m_allowed = 1;
                if (m_wish != 0) MoveTo(kWaiting);
            }
            break;
        case kCountingDown:
            // A session that began on the previous frame restarts the countdown: history 0 then 1
            // reloads 20 s, and a 0.05 s frame leaves 19.95; history 1 then 1 just counts on.
            if (m_testLastFrame != 0 && m_testTwoFramesAgo == 0) m_timer = kSettleSeconds;
            m_timer -= frameSeconds;
            if (m_timer <= 0.0f) {
                m_timer = 0.0f;
                MoveTo(kSettled);
            }
            break;
        default:
            break;
    }
}

void NetSvrMirrorKnightAvailability::Step(zk_float32 frameSeconds) {
    if (!IsGateOpen()) return;
    const bool test = Kind14Test();
    RunStep(frameSeconds, test);
    m_publishedBefore = m_published;
    m_published = (m_wish != 0 && m_allowed != 0) ? 1 : 0;
    if (m_published != m_publishedBefore && m_breakIn != nullptr) m_breakIn->NotifyMirrorKnight(m_published != 0);
    // The history shifts after RunStep, which must still see the two frames before this one.
    m_testTwoFramesAgo = m_testLastFrame;
    m_testLastFrame = test ? 1 : 0;
}
