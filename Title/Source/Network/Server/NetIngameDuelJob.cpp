/*
 * Gives a duel's start its steps in the world as online jobs, which reach the world through
 * NetSvrDuelGame::Get(). The item and dialog jobs do their work in one Execute call, while the
 * event job starts an area event and then polls its state on every update.
 */
#include "Title/Source/Network/Server/NetIngameDuelJob.h"

#include "Title/Source/Network/Server/NetSvrDuelData.h"

namespace NetIngameDuelJob {

bool CallEventJob::Start() {
    NetJobBase::Start();
    if (!NetSvrDuelGame::Get().StartAreaEvent(m_areaIndex, m_eventNumber)) {
        Finish(NetSvrJobResult::Failure());
        return false;
    }
    return true;
}

void CallEventJob::Update(float frameSeconds) {
    CountTime(frameSeconds);
    if (m_state != kNetSvrJobRunning) return;
    const zk_uint8 state = NetSvrDuelGame::Get().AreaEventState(m_areaIndex, m_eventNumber);
    if (state == 1 || state == 5) FinishWithSuccess();
}

bool ConsumeStartItem::Execute() {
    if (m_kind == kDuelKind) NetSvrDuelGame::Get().RemoveInventoryItem(kStartItem);
    return true;
}

bool ShowDuelStartDialogJob::Execute() {
    INetSvrDuelGame& game = NetSvrDuelGame::Get();
    game.ShowFormattedNotice(m_kind == kDuelKind ? kKindStartText : kOtherStartText, game.OpponentName(m_opponent));
    return true;
}

INetSvrJob* NewCallEventJob() {
    // The area index is taken when the job is built, not when it starts, so a later change of area
    // does not redirect the event.
    return IgnoreFailure(NetSvrNewJob<CallEventJob>(NetSvrDuelGame::Get().CurrentAreaIndex(), kArenaEvent));
}

INetSvrJob* NewConsumeStartItem(zk_uint8 kind) { return NetSvrNewJob<ConsumeStartItem>(kind); }

INetSvrJob* NewShowDuelStartDialogJob(zk_uint8 kind, const void* opponent) {
    return NetSvrNewJob<ShowDuelStartDialogJob>(kind, opponent);
}

}  // namespace NetIngameDuelJob
