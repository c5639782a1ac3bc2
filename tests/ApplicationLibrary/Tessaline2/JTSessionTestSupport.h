// A light session over in-memory channels for the tests: its platform phases go straight on to
// the session's own (or fail or hold where a test says), its events are recorded instead of
// going to the event thread, and each member's control channel is a pair of message queues.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTSessionChannels.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"

namespace JTSessionTestSupport {

// Holds plain values copied out of a JTEvent, so a record stays readable after the event is gone.
// PostSessionEvent fills it by position, so the order of the fields matters.
struct EventRecord {
    zk_int32 kind;
    bool succeeded;
    zk_int32 sessionId;
    zk_int32 value;
};

// Most overrides note their name in calls and then pick the next phase with ContinueWith, or end
// the task with AbortTask. Tests set the public fields before the phase that reads them runs, then
// inspect calls and events.
class TestSession : public ZKJTD::SessionLight {
public:
    explicit TestSession(zk_uint32 capacity = 0) : SessionLight(nullptr, 0, nullptr, capacity) {}
    TestSession(const JTDataType* types, zk_uint32 count, ConnectionFilter* filter, zk_uint32 capacity)
        : SessionLight(types, count, filter, capacity) {}

    // Names in call order, with repeats. HeldJoin, IsVoiceChatEnded, IdentifyAddress and the
    // stream methods leave no entry.
    std::vector<std::string> calls;
    std::vector<EventRecord> events;
    bool voiceStarts = true;
    bool voiceEnds = true;
    // Read afresh on each IsVoiceChatEnded call, so a test can keep the voice end pending with
    // false and release it later.
    bool voiceEnded = true;
    // The join's platform phase fails with this code (0: it succeeds).
    zk_uint32 joinFailure = 0;
    // The join's platform phase waits while this is set.
    bool holdJoin = false;
    // What IdentifyAddress answers.
    ZKJT::JTPlayerDataHandle addressPlayer;

    // The events of a kind, in post order.
    std::vector<EventRecord> EventsOf(zk_int32 kind) const {
        std::vector<EventRecord> found;
        for (const EventRecord& event : events)
            if (event.kind == kind) found.push_back(event);
        return found;
    }
    bool Called(const std::string& name) const {
        for (const std::string& call : calls)
            if (call == name) return true;
        return false;
    }
    // Gives the first call of that name, or -1 if there was none. Since -1 is smaller than a real
    // index, a test of "A before B" should also check that A was called.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == name) return static_cast<int>(i);
        return -1;
    }

    void BeginCreateSession() override {
        calls.push_back("BeginCreateSession");
        // State and host flag are set before going on, so the voice phase already sees a joining
        // host.
        SetState(STATE_JOINING);
        SetHost(true);
        ContinueWith(&SessionLight::CreateVoiceInitPhase);
    }
    void BeginJoinSession() override {
        calls.push_back("BeginJoinSession");
        SetState(STATE_JOINING);
        if (holdJoin) {
            // The hold is looked at here once and then again in HeldJoin, so clearing holdJoin
            // later lets the same join go on.
            NextStepWith(&TestSession::HeldJoin);
            return;
        }
        FinishJoinPlatform();
    }
    void HeldJoin() {
        // Returns without naming another step while the hold is on; once it is cleared, the join
        // ends as an unheld one does, including a joinFailure set in the meantime.
        if (holdJoin) return;
        FinishJoinPlatform();
    }
    void LeaveRunningGame() override {
        calls.push_back("LeaveRunningGame");
        // Goes through the override below, so a leave from a running game shows both names in
        // calls before the voice end.
        ContinueWith(&TestSession::LeaveBeforeVoiceEnd);
    }
    void LeaveBeforeVoiceEnd() override {
        calls.push_back("LeaveBeforeVoiceEnd");
        ContinueWith(&SessionLight::LeaveVoiceEndPhase);
    }
    void RemoveSockets() override {
        calls.push_back("RemoveSockets");
        ContinueWith(&SessionLight::LeaveCompletePhase);
    }
    void BeginKickOut() override {
        calls.push_back("BeginKickOut");
        // Needs a running task: the target and the error code to send are taken from it. The
        // message goes out before the completing phase starts.
        SessionTaskInfo* task = GetRunningSessionTask();
        SendKickOut(FindMember(task->target), task->errorCode);
        ContinueWith(&SessionLight::KickOutCompletePhase);
    }
    void BeginVisibilityChange() override {
        calls.push_back("BeginVisibilityChange");
        // Ends the task at once, so a visibility change does not reach a completing phase here.
        AbortTask();
    }
    void StartGamePhase() override {
        calls.push_back("StartGamePhase");
        ContinueWith(&SessionLight::StartGameCompletePhase);
    }
    bool StartVoiceChat() override {
        calls.push_back("StartVoiceChat");
        // The call is noted even when the answer is false, so a failed start can be told from one
        // that was not tried.
        return voiceStarts;
    }
    bool EndVoiceChat() override {
        calls.push_back("EndVoiceChat");
        return voiceEnds;
    }
    bool IsVoiceChatEnded(zk_uint64) override { return voiceEnded; }
    void OnHostAbsent() override { calls.push_back("OnHostAbsent"); }
    bool IdentifyAddress(ZKJTD::Socket*, const ZKJTD::SocketManager::Address&,
                         ZKJT::JTPlayerDataHandle* player) override {
        *player = addressPlayer;
        return addressPlayer.IsValid();
    }

    // Control channels by member.
    ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, ZKJTD::SessionMemberLight* member) override {
        // A member and the control type are both required; other data types get null, as does a
        // member without an entry in inboxes.
        if (member == nullptr || type.id != JTDataType::kControlId) return nullptr;
        auto found = inboxes.find(member);
        return found == inboxes.end() ? nullptr : found->second;
    }
    // Nothing to give back: the stream handed out is the one registered in the map and stays there
    // for the next call.
    void ReleaseInputStream(ZKIO::ZKInputStream*) override {}
    ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, ZKJTD::SessionMemberLight* member) override {
        if (member == nullptr || type.id != JTDataType::kControlId) return nullptr;
        auto found = outboxes.find(member);
        return found == outboxes.end() ? nullptr : found->second;
    }
    void ReleaseOutputStream(ZKIO::ZKOutputStream*) override {}

    // Plain pointers that this class does not delete. Whoever registers a channel keeps it alive
    // while the entry exists; removing the entry makes the getter answer null for that member.
    std::map<ZKJTD::SessionMemberLight*, JTSessionChannels::MessageInputStream*> inboxes;
    std::map<ZKJTD::SessionMemberLight*, JTSessionChannels::MessageOutputStream*> outboxes;

protected:
    void PostSessionEvent(const JTEvent& event) override {
        events.push_back({event.kind, event.succeeded, event.sessionId, event.value});
    }

private:
    void FinishJoinPlatform() {
        if (joinFailure != 0) {
            // The code must be on the task before AbortTask runs, so that the failure is reported
            // with it.
            GetRunningSessionTask()->errorCode = joinFailure;
            AbortTask();
            return;
        }
        ContinueWith(&SessionLight::JoinVoiceInitPhase);
    }
};

}  // namespace JTSessionTestSupport
