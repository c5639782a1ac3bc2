// net_session_peer: one player of the game session manager's two-process test, over the loopback
// hub (PLAT_STEAM_HUB, PLAT_STEAM_ID, PLAT_STEAM_NAME). The game's session manager steps through
// its server and world lists, then
//   net_session_peer host [--log PATH]   creates the session, puts its locator (stream key and
//       search data) in the hub's mailbox ("locator"), and sends a packet of type 19 to all
//       members every frame until the joiner leaves
//   net_session_peer join [--log PATH]   reads the locator, joins, takes the host's packets with a
//       receiver of its own on type 19 (a type no game receiver has) and leaves once it has them
//       and its latency prefix to the host has turned non-zero
// Each library event is printed as a line ("event 14 ok=1 value=0x00000000 player=0x..."), the
// library's own lines go to --log. Every wait is bounded (--budget seconds, 60 by default); the exit
// code is 0 when the script ran through and what arrived was right, 1 otherwise.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/Drivers/PeerDriverStart.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Platform/Steam/Loopback/SteamLoopbackClient.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"

namespace NetSessionPeerDriver {

constexpr zk_uint8 kTestType = 19;
constexpr zk_uint32 kBodySize = 40;
constexpr zk_uint32 kPacketsWanted = 5;

std::vector<zk_uint8> Body(zk_uint32 index) {
    std::vector<zk_uint8> body(kBodySize);
    for (zk_uint32 i = 0; i < kBodySize; ++i) body[i] = static_cast<zk_uint8>(index * 13 + i);
    std::memcpy(body.data(), &index, sizeof(index));
    return body;
}

// Hands every library event to the session manager (on the event thread) and keeps its kind.
struct Events {
    NetSessionManager* manager = nullptr;
    std::mutex mutex;
    std::deque<JTEvent> seen;
    static bool Receive(const JTEvent& event, void* context) {
        Events* self = static_cast<Events*>(context);
        std::printf("event %d ok=%d value=0x%08X player=0x%016llx\n", int(event.kind), event.succeeded ? 1 : 0,
                    unsigned(event.value), (unsigned long long)event.player.GetSteamId());
        std::fflush(stdout);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->manager != nullptr) self->manager->OnLibraryEvent(event);
        self->seen.push_back(event);
        return true;
    }
    bool Take(zk_int32 kind, JTEvent* out) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            if (it->kind != kind) continue;
            if (out != nullptr) *out = *it;
            seen.erase(it);
            return true;
        }
        return false;
    }
};

// The test's receiver of type 19: counts the host's packets that arrive whole and in order.
class TestReceiver : public NetPacketReceiver {
public:
    zk_uint32 received = 0;
    bool wrong = false;
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle&) override {
        if (type != kTestType || body == nullptr || length != kBodySize ||
            std::memcmp(body, Body(received).data(), kBodySize) != 0)
            wrong = true;
        ++received;
    }
};

class Peer {
public:
    Peer(bool host, int32_t budgetSeconds, plat::steam::LoopbackClient& client, NetSessionManager& manager, Events& events)
        : m_host(host), m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds)),
          m_client(client), m_manager(manager), m_events(events) {}

    int Run() {
        if (!Frames([&] { return m_manager.GetServerListState() == NetSessionManager::kWorldChosen; }))
            return Fail("no world was chosen");
        return m_host ? Host() : Join();
    }

    // Leaves the session, if any, and waits for the library to say so.
    void Leave() {
        if (!m_manager.HasSession()) return;
        if (m_manager.LeaveSession()) Frames([&] { return !m_manager.HasSession(); });
    }

private:
    int Host() {
        if (!m_manager.CreateSession()) return Fail("CreateSession refused");
        if (!Frames([&] { return m_manager.GetSessionRole() != NetSessionManager::kRoleCreating; }) ||
            m_manager.GetSessionRole() != NetSessionManager::kRoleHost)
            return Fail("the session was not created");
        NetSessionRecord record;
        std::vector<zk_uint8> locator;
        if (!m_manager.GetSessionInfo(record) || !NetWriteSessionLocator(locator, 0, record))
            return Fail("no session locator");
        m_client.MailboxPut("locator", locator);

        ZKJT::JTPlayerDataHandle guest;
        if (!Frames([&] { return OtherMember(&guest); })) return Fail("the joiner did not join");
        // The host is ready at once; its packets go out with every frame until the joiner leaves.
        zk_uint32 sent = 0;
        JTEvent left(0);
        const bool done = Frames([&] {
            const std::vector<zk_uint8> body = Body(sent);
            if (m_manager.SendToAll(kTestType, body.data(), kBodySize)) ++sent;
            return m_events.Take(ZKJT::EVENT_LEAVE_PLAYER, &left);
        });
        std::printf("host sent=%u\n", unsigned(sent));
        if (!done) return Fail("the joiner did not leave");
        return 0;
    }

    int Join() {
        std::vector<zk_uint8> locator;
        if (!m_client.MailboxWait("locator", MillisecondsLeft(), &locator)) return Fail("no locator in the mailbox");
        NetSessionRecord record;
        if (!NetReadSessionLocator(locator, 0, record)) return Fail("the locator does not read");
        TestReceiver receiver;
        if (!m_manager.RegisterPacketReceiver(kTestType, 1, &receiver)) return Fail("type 19 is taken");
        if (!m_manager.JoinSession(record)) return Fail("JoinSession refused");
        if (!Frames([&] { return m_manager.GetSessionRole() != NetSessionManager::kRoleJoining; }) ||
            m_manager.GetSessionRole() != NetSessionManager::kRoleGuest)
            return Fail("the join failed");
        ZKJT::JTPlayerDataHandle host;
        if (!Frames([&] { return OtherMember(&host); })) return Fail("the host is no member");
        m_manager.SetOwnReady();

        // Before the answer to the ping the prefix is 0; after it, once a tenth of a second has
        // passed since the ping, the elapsed value is non-zero.
        zk_uint32 elapsed = 0, latest = 0;
        const bool measured = Frames([&] {
            return receiver.wrong ||
                   (receiver.received >= kPacketsWanted && m_manager.GetLatencyManager()->GetPrefixValues(host, elapsed, latest) &&
                    elapsed / 100 != 0);
        });
        zk_uint32 reported = 0, average = 0;
        const bool lag = m_manager.GetLatencyManager()->GetLag(host, reported, average);
        std::printf("received type 19: %u\n", unsigned(receiver.received));
        std::printf("prefix elapsed=%u latest=%u; lag known=%d reported=%u average=%u\n", unsigned(elapsed),
                    unsigned(latest), lag ? 1 : 0, unsigned(reported), unsigned(average));
        m_manager.UnregisterPacketReceiver(kTestType);
        if (receiver.wrong) return Fail("a packet of type 19 arrived changed or out of order");
        if (!measured) return Fail("the packets or the latency prefix did not come");
        if (!m_manager.LeaveSession()) return Fail("LeaveSession refused");
        if (!Frames([&] { return m_events.Take(ZKJT::EVENT_LEAVE_SESSION, nullptr); })) return Fail("no leave event");
        if (m_manager.GetSessionRole() != NetSessionManager::kRoleNone) return Fail("the role stayed after the leave");
        return 0;
    }

    bool OtherMember(ZKJT::JTPlayerDataHandle* out) {
        for (zk_int32 i = 1; i < NetSessionManager::kMemberCount; ++i) {
            const NetSessionManager::Member& member = m_manager.GetMember(i);
            if (member.state != NetSessionManager::kMemberFree && member.handle.IsValid()) {
                *out = member.handle;
                return true;
            }
        }
        return false;
    }
    int Fail(const char* why) {
        std::printf("failed: %s\n", why);
        std::fflush(stdout);
        return 1;
    }
    int32_t MillisecondsLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? int32_t(left.count()) : 0;
    }
    // Runs the game's frames (platform callbacks, then the session manager's update) until the
    // step says it is done; false once the budget is spent.
    bool Frames(const std::function<bool()>& step) {
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            SteamAPI_RunCallbacks();
            const auto now = std::chrono::steady_clock::now();
            m_manager.Update(std::chrono::duration<float>(now - last).count());
            last = now;
            if (step()) return true;
            if (now > m_deadline) return false;
            m_client.WaitForActivity(5);
        }
    }

    bool m_host;
    std::chrono::steady_clock::time_point m_deadline;
    plat::steam::LoopbackClient& m_client;
    NetSessionManager& m_manager;
    Events& m_events;
};

}  // namespace NetSessionPeerDriver

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0)) {
        std::fprintf(stderr, "usage: net_session_peer host|join [--budget SECONDS] [--log PATH]\n");
        return 2;
    }
    const bool host = std::strcmp(argv[1], "host") == 0;
    int32_t budget = 60;
    const char* logPath = nullptr;
    // Options of the shared two-process script that this driver has no use for are skipped.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--budget") == 0) budget = int32_t(std::strtol(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--log") == 0) logPath = argv[i + 1];
    }
    PeerDriverStart::LogFile log;
    std::unique_ptr<plat::steam::LoopbackClient> client = PeerDriverStart::Start(log, logPath);
    if (!client) return 1;
    if (!ZKJT::JTSurveillance::Initialize(nullptr) || !ZKJT::JTSurveillance::IsSignedIn()) {
        std::printf("failed: not signed in\n");
        return 1;
    }
    NetSessionPeerDriver::Events events;
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&NetSessionPeerDriver::Events::Receive, &events);

    int code = 1;
    {
        ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
        NetSessionManager* manager = new NetSessionManager(nullptr, lock);
        events.manager = manager;
        if (!manager->Initialize()) {
            std::printf("failed: the session manager did not start\n");
        } else {
            NetSessionPeerDriver::Peer peer(host, budget, *client, *manager, events);
            code = peer.Run();
            peer.Leave();
        }
        // No event reaches the manager once it is gone.
        {
            std::lock_guard<std::mutex> guard(events.mutex);
            events.manager = nullptr;
        }
        delete manager;
    }
    if (code == 0) std::printf("done\n");

    ZKJTD::SessionManager::DeleteInstance();
    ZKJT::JTSurveillance::Finalize();
    PeerDriverStart::Stop(client, log);
    return code;
}
