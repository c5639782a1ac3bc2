// A client of the online library for tests of what the online managers tell the server: the
// notification client records each notice as its name and values and answers the set result; the
// bell push is raised through the callback the game installed. Every other request answers 1 (not
// sent) or an empty value.
#pragma once

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"

namespace ZKTest {

class RecordingMarn2Notify : public Marn2ClientLib::Marn2Notify {
public:
    // Equality compares the name and the whole value list, order and length included, so a test
    // can compare notices with expected ones directly.
    struct Notice {
        std::string name;
        std::vector<zk_int64> values;
        bool operator==(const Notice& other) const { return name == other.name && values == other.values; }
    };

    // Takes the callback over by move and replaces the one held before, so Push reaches only the
    // latest.
    void SetCallback(Callback c) override { callback = static_cast<Callback&&>(c); }
    zk_int32 NotifyMirrorKnight(zk_uint8) override { return 1; }
    zk_int32 NotifyJoinGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d, zk_uint8 e, zk_uint32 f, zk_uint32 g,
                                   zk_uint32 h, const Marn2ClientLib::NotifyPosition& at) override {
        // The values go in argument order with the position last. The coordinates are cast because
        // a braced list allows no narrowing conversion; a fractional part would be lost, so 2.75
        // would be recorded as 2.
        return Record("JoinGuestPlayer", {a, b, c, d, e, f, g, h, zk_int64(at.x), zk_int64(at.y), zk_int64(at.z)});
    }
    zk_int32 NotifyLeaveGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Record("LeaveGuestPlayer", {a, b, c, d});
    }
    zk_int32 NotifyJoinSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Record("JoinSession", {a, b, c, d});
    }
    zk_int32 NotifyLeaveSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Record("LeaveSession", {a, b, c, d});
    }
    // Answers 1 whatever answer holds and adds nothing to notices, so a test cannot see this call
    // there.
    zk_int32 NotifyDisconnectSession(zk_uint32) override { return 1; }
    zk_int32 NotifyKillPlayer(zk_uint32 a, zk_uint8 b, zk_uint32 c, zk_uint32 d, zk_uint8 e) override {
        return Record("KillPlayer", {a, b, c, d, e});
    }
    zk_int32 NotifyKillEnemy(zk_uint32) override { return 1; }
    zk_int32 NotifyRingBell(zk_uint32 area, const Marn2ClientLib::Marn2Vector<zk_uint8>& data) override {
        // Only the byte count of data is kept: a push with 3 bytes for area 5 gives {5, 3},
        // whatever the bytes are.
        return Record("RingBell", {area, zk_int64(data.size())});
    }
    zk_int32 NotifyDeath(zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32,
                         const Marn2ClientLib::NotifyPosition&) override {
        return 1;
    }
    zk_int32 NotifyOfflineDeathCount(zk_uint64) override { return 1; }
    zk_int32 NotifyBuyItem(zk_uint32, zk_uint64, zk_uint32, zk_uint32) override { return 1; }

    // Raises a push of the type as the client's push thread would.
    void Push(CallbackType type) {
        // Does nothing before a callback is installed. Otherwise the callback runs at once on the
        // calling thread, with null data and size 0, and has finished when Push returns.
        if (!callback.IsEmpty()) callback(type, nullptr, 0);
    }

    // Grows until the test clears it, so a test with several steps must clear it or compare the
    // whole sequence.
    std::vector<Notice> notices;
    // What each notice answers (0: accepted).
    zk_int32 answer = 0;
    // Whatever the callback refers to must still exist when Push is called.
    Callback callback;

private:
    // Records before answering, so a notice is listed even when answer is set to a refusal. The
    // 64-bit signed values hold any zk_uint32 unchanged.
    zk_int32 Record(const char* name, std::vector<zk_int64> values) {
        notices.push_back(Notice{name, static_cast<std::vector<zk_int64>&&>(values)});
        return answer;
    }
};

// Holds no session of its own: Login, Logout and Finalize leave loggedIn as the test set it.
// Requests return at once without touching their status or result pointers, so a caller must not
// read those after an answer of 1.
class RecordingMarn2Client : public Marn2ClientLib::Marn2Client {
public:
    bool Initialize() override { return true; }
    void Finalize() override {}
    bool IsLoggedIn() override { return loggedIn; }
    ZKTX::ZKString GetServiceStatusText() override { return {}; }
    // The empty braces give the return type's zero value: 0 here, false for bool, null for a
    // pointer and an empty string for text.
    zk_uint32 GetServiceStatus() override { return {}; }
    bool InitializeMemoryCache(void*, zk_uint32) override { return {}; }
    bool FinalizeMemoryCache() override { return {}; }
    void SetRequestTimeout(zk_int32) override {}
    // Answers false, so the logged-in state comes from the loggedIn field and not from a login
    // made here.
    bool Login(Marn2ClientLib::Marn2Client::Status**, const Marn2Sv::LoginParameters&) override { return {}; }
    bool Logout() override { return {}; }
    zk_uint32 GetPlayerId() override { return playerId; }
    zk_int32 SendServerPing(Marn2ClientLib::Marn2Client::Status**) override { return 1; }
    zk_int32 GetServerPingResult(Marn2ClientLib::Marn2Client::Status*, zk_int32*) override { return 1; }
    zk_int32 MeasureUploadBandwidth(Marn2ClientLib::Marn2Client::Status**, zk_uint32) override { return 1; }
    zk_int32 GetUploadBandwidthResult(Marn2ClientLib::Marn2Client::Status*, zk_int32*) override { return 1; }
    zk_int32 MeasureDownloadBandwidth(Marn2ClientLib::Marn2Client::Status**, zk_uint32) override { return 1; }
    zk_int32 GetDownloadBandwidthResult(Marn2ClientLib::Marn2Client::Status*, zk_int32*) override { return 1; }
    zk_int32 BenchmarkThroughput(Marn2ClientLib::Marn2Client::Status**, zk_uint32, zk_uint32) override { return 1; }
    zk_int32 GetBenchmarkThroughputResult(Marn2ClientLib::Marn2Client::Status*, zk_int32*) override { return 1; }
    void SetTextMessageReceiver(Marn2ClientLib::RequestManager::TextMessageReceiver) override {}
    void SetRegulationDiffReceiver(Marn2ClientLib::RequestManager::RegulationDiffReceiver) override {}
    zk_int32 GetAnnounceMessageList(Marn2ClientLib::Marn2Client::Status**, zk_uint32) override { return 1; }
    // Neither list is cleared or filled; entries the caller already had remain.
    zk_int32 GetAnnounceMessageListResult(Marn2ClientLib::Marn2Client::Status*, Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>*, Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>*) override { return 1; }
    zk_int32 SendLog(zk_int32, const zk_wchar*) override { return 1; }
    Marn2ClientLib::Marn2Bloodstain* GetBloodstainClient() override { return {}; }
    Marn2ClientLib::Marn2Player* GetPlayerClient() override { return {}; }
    Marn2ClientLib::Marn2BloodMessage* GetBloodMessageClient() override { return {}; }
    Marn2ClientLib::Marn2Ghost* GetGhostClient() override { return {}; }
    Marn2ClientLib::Marn2Sign* GetSignClient() override { return {}; }
    Marn2ClientLib::Marn2MirrorKnightSign* GetMirrorKnightSignClient() override { return {}; }
    Marn2ClientLib::Marn2BreakIn* GetBreakInClient0() override { return {}; }
    Marn2ClientLib::Marn2BreakIn* GetBreakInClient1() override { return {}; }
    Marn2ClientLib::Marn2BreakIn* GetBreakInClient2() override { return {}; }
    Marn2ClientLib::Marn2BreakIn* GetBreakInClient3() override { return {}; }
    Marn2ClientLib::Marn2Visitor* GetVisitorClient0() override { return {}; }
    Marn2ClientLib::Marn2Visitor* GetVisitorClient1() override { return {}; }
    Marn2ClientLib::Marn2Visitor* GetVisitorClient2() override { return {}; }
    // Points into this object, so the pointer is valid only as long as the client lives, and the
    // game and the test work on the same notices.
    Marn2ClientLib::Marn2Notify* GetNotifyClient() override { return &notify; }
    Marn2ClientLib::Marn2QuickMatch* GetQuickMatchClient0() override { return {}; }
    Marn2ClientLib::Marn2QuickMatch* GetQuickMatchClient1() override { return {}; }

    RecordingMarn2Notify notify;
    // True from the start, so a test of the offline case must clear it first.
    bool loggedIn = true;
    zk_uint32 playerId = 0;
};

}  // namespace ZKTest
