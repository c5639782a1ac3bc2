// jt_peer: one player of the two-process session test, on the session library over the loopback
// hub (PLAT_STEAM_HUB, PLAT_STEAM_ID, PLAT_STEAM_NAME). A frame loop runs SteamAPI_RunCallbacks
// while the script moves on at the events the library posts; each event is printed as a line
// ("event 14 ok=1 value=0x00000000 player=0x..."), the library's own lines go to --log.
//   jt_peer host [--messages N] [--log PATH]   creates a 4-slot session, puts its search data in
//       the hub's mailbox ("search"), waits for the joiner, exchanges N 300-byte messages on the
//       game data channel (port 102) and waits for the joiner to leave
//   jt_peer join [--messages N] [--log PATH]   reads the search data, joins, exchanges the
//       messages, leaves
// --unreliable N also sends N messages on an unreliable data type (port 103) meanwhile: those may
// be lost, doubled or reordered on the way (the soak's hub seeds such faults), but each that
// arrives must be one whole message of the other side.
// Every wait is bounded (--budget seconds, 60 by default); the exit code is 0 when the script
// ran through and what arrived was right, 1 otherwise (the line before says why).
#include <chrono>
#include <condition_variable>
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
#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Platform/Steam/Loopback/SteamLoopbackClient.h"
#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamUserStats.h"

namespace JTPeerDriver {

constexpr uint32_t kMessageSize = 300;
constexpr uint32_t kLeaveReason = 0xFF000023u;
constexpr uint32_t kPlayerLeftReason = 0x8001101Cu;

// The soak's unreliable channel: no reliable option bits.
JTDataType UnreliableData() { return JTDataType(1, JTDataType::kLibraryKind, 103, 0, 0x4000, 0x4000, 0x10000); }

struct Seen {
    zk_int32 kind;
    bool succeeded;
    zk_uint32 value;
    ZKJT::JTPlayerDataHandle player;
};

struct Events {
    std::mutex mutex;
    std::deque<Seen> seen;
    static bool Receive(const JTEvent& event, void* context) {
        Events* self = static_cast<Events*>(context);
        std::printf("event %d ok=%d value=0x%08X player=0x%016llx\n", int(event.kind), event.succeeded ? 1 : 0,
                    unsigned(event.value), (unsigned long long)event.player.GetSteamId());
        std::fflush(stdout);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->seen.push_back({event.kind, event.succeeded, zk_uint32(event.value), event.player});
        return false;
    }
    // The first event of the kind since the last take of it, taken.
    bool Take(zk_int32 kind, Seen* out) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = seen.begin(); it != seen.end(); ++it) {
            if (it->kind != kind) continue;
            *out = *it;
            seen.erase(it);
            return true;
        }
        return false;
    }
};

// The library's lines, in UTF-8, one a line.
// The message a side sends as its index-th: the index, the side, then a pattern.
std::vector<uint8_t> Message(uint32_t index, uint8_t side) {
    std::vector<uint8_t> bytes(kMessageSize);
    for (uint32_t i = 0; i < kMessageSize; ++i) bytes[i] = uint8_t(index * 31 + i * 7 + side);
    std::memcpy(bytes.data(), &index, sizeof(index));
    bytes[4] = side;
    return bytes;
}

class Peer {
public:
    Peer(bool host, uint32_t messages, uint32_t unreliable, int32_t budgetSeconds)
        : m_host(host), m_messages(messages), m_unreliable(unreliable),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds)) {}

    int Run(plat::steam::LoopbackClient& client) {
        m_client = &client;
        const uint64_t self = SteamUser()->GetSteamID().ConvertToUint64();
        uint8_t binary[8];
        for (int i = 0; i < 8; ++i) binary[i] = uint8_t(self >> (8 * i));
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        ZKJTD::SteamPlayerData local(players->CreateOnlineIDFromBinary(binary, 8), m_host ? "host" : "joiner");
        local.MarkAsLocalPlayer();
        players->SetLocalPlayer(local);
        if (!ZKJT::JTSessionManager::Initialize(true)) return Fail("the session manager did not start");

        ZKJT::JTSessionHandle session = ZKJT::JTSessionManager::GetInstance()->CreateSession(4);
        if (!session.IsValid()) return Fail("no session");
        const JTDataType types[] = {JTDataType::GameData(), UnreliableData()};
        session.SetDataTypes(types, m_unreliable != 0 ? 2 : 1);
        Seen seen;
        if (m_host) {
            ZKJT::JTSessionPropertyList properties;
            properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, zk_int32(4), 0));
            if (!session.CreateSession(properties)) return Fail("CreateSession refused");
            if (!Await(ZKJT::EVENT_CREATE_SESSION, &seen) || !seen.succeeded) return Fail("the session was not created");
            ZKJT::JTSessionSearchResult result;
            if (!session.GetSearchResult(result, 0)) return Fail("no search result");
            std::vector<uint8_t> data(4096);
            ZKIO::ZKMemoryOutputStream stream(data.data(), zk_uint32(data.size()));
            if (!result.WriteSearchData(stream)) return Fail("the search data does not fit");
            data.resize(stream.GetSize());
            client.MailboxPut("search", data);
        } else {
            std::vector<uint8_t> data;
            if (!client.MailboxWait("search", MillisecondsLeft(), &data)) return Fail("no search data in the mailbox");
            ZKJT::JTSessionSearchResult result;
            ZKIO::ZKMemoryInputStream stream(data.data(), zk_uint32(data.size()));
            if (!result.ReadSearchData(stream)) return Fail("the search data does not read");
            if (!session.JoinSession(result)) return Fail("JoinSession refused");
            if (!Await(ZKJT::EVENT_JOIN_SESSION, &seen) || !seen.succeeded) return Fail("the join failed");
        }
        // Each side hears of the other (the host also of itself, as its session's first member).
        do {
            if (!Await(ZKJT::EVENT_JOIN_PLAYER, &seen)) return Fail("the other player did not join");
        } while (seen.player.GetSteamId() == self);
        ZKJT::JTPlayerDataHandle other = seen.player;
        if (other.GetSteamId() == 0) return Fail("the joined player has no id");

        if (!Exchange(session, other)) return 1;

        if (m_host) {
            // Every message of the joiner is in: it may go.
            client.MailboxPut("host-read", {1});
            if (!Await(ZKJT::EVENT_LEAVE_PLAYER, &seen)) return Fail("the joiner did not leave");
            if (seen.value != kPlayerLeftReason) return Fail("the leave's reason is not the player's leaving");
        } else {
            std::vector<uint8_t> go;
            if (!client.MailboxWait("host-read", MillisecondsLeft(), &go)) return Fail("the host did not read");
            if (!session.LeaveSession()) return Fail("LeaveSession refused");
            if (!Await(ZKJT::EVENT_LEAVE_SESSION, &seen)) return Fail("no leave event");
            if (!seen.succeeded || seen.value != kLeaveReason) return Fail("the leave did not succeed as the application's");
        }
        session.Release();
        std::printf("done\n");
        return 0;
    }

private:
    int Fail(const char* why) {
        std::printf("failed: %s\n", why);
        std::fflush(stdout);
        return 1;
    }
    int32_t MillisecondsLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? int32_t(left.count()) : 0;
    }
    // Runs frames until the step says it is done; false once the budget is spent.
    bool Frames(const std::function<bool()>& step) {
        for (;;) {
            SteamAPI_RunCallbacks();
            if (step()) return true;
            if (std::chrono::steady_clock::now() > m_deadline) return false;
            // A frame's pace; returns early when the hub sends something.
            m_client->WaitForActivity(5);
        }
    }
    bool Await(zk_int32 kind, Seen* seen) {
        return Frames([&] { return m_events->Take(kind, seen); });
    }
    // Both ways at once: this side's messages out while the other's come in, whole and in order.
    bool Exchange(ZKJT::JTSessionHandle& session, const ZKJT::JTPlayerDataHandle& other) {
        const zk_uint32 type = JTDataType::GameData().id;
        ZKIO::ZKOutputStream* out = session.GetOutputStream(type, other);
        ZKIO::ZKInputStream* in = session.GetInputStream(type, other);
        if (out == nullptr || in == nullptr) {
            Fail("no stream to the other player");
            return false;
        }
        const uint8_t mine = m_host ? 1 : 2;
        const uint8_t theirs = m_host ? 2 : 1;
        uint32_t sent = 0, received = 0;
        bool wrong = false;
        ZKIO::ZKOutputStream* looseOut = nullptr;
        ZKIO::ZKInputStream* looseIn = nullptr;
        if (m_unreliable != 0) {
            looseOut = session.GetOutputStream(UnreliableData().id, other);
            looseIn = session.GetInputStream(UnreliableData().id, other);
            if (looseOut == nullptr || looseIn == nullptr) {
                Fail("no unreliable stream to the other player");
                return false;
            }
        }
        uint32_t looseSent = 0, looseReceived = 0;
        bool looseWrong = false;
        const auto loose = [&] {
            if (looseOut == nullptr) return;
            while (looseSent < m_unreliable && looseOut->GetWritableSize() >= kMessageSize) {
                const std::vector<uint8_t> message = Message(looseSent, uint8_t(mine | 0x80));
                if (looseOut->Write(message.data(), kMessageSize) != kMessageSize) break;
                looseOut->Flush();
                ++looseSent;
            }
            while (looseIn->GetRemainingSize() >= kMessageSize) {
                std::vector<uint8_t> message(kMessageSize);
                if (looseIn->Read(message.data(), kMessageSize) != zk_int32(kMessageSize)) break;
                uint32_t index = 0;
                std::memcpy(&index, message.data(), sizeof(index));
                if (index >= m_unreliable || message != Message(index, uint8_t(theirs | 0x80))) looseWrong = true;
                ++looseReceived;
            }
        };
        const bool done = Frames([&] {
            loose();
            while (sent < m_messages && out->GetWritableSize() >= kMessageSize) {
                const std::vector<uint8_t> message = Message(sent, mine);
                if (out->Write(message.data(), kMessageSize) != kMessageSize) break;
                out->Flush();
                ++sent;
            }
            while (received < m_messages && in->GetRemainingSize() >= kMessageSize) {
                std::vector<uint8_t> message(kMessageSize);
                if (in->Read(message.data(), kMessageSize) != zk_int32(kMessageSize)) break;
                if (message != Message(received, theirs)) wrong = true;
                ++received;
            }
            return wrong || looseWrong || (sent == m_messages && received == m_messages && looseSent == m_unreliable);
        });
        std::printf("messages sent=%u received=%u\n", unsigned(sent), unsigned(received));
        if (looseOut != nullptr) {
            std::printf("unreliable sent=%u received=%u\n", unsigned(looseSent), unsigned(looseReceived));
            session.ReleaseOutputStream(looseOut);
            session.ReleaseInputStream(looseIn);
        }
        session.ReleaseOutputStream(out);
        session.ReleaseInputStream(in);
        if (looseWrong) Fail("an unreliable message arrived changed");
        if (wrong) Fail("a message arrived changed or out of order");
        else if (!done) Fail("the messages did not all arrive");
        return done && !wrong && !looseWrong;
    }

public:
    Events* m_events = nullptr;

private:
    bool m_host;
    uint32_t m_messages;
    uint32_t m_unreliable;
    std::chrono::steady_clock::time_point m_deadline;
    plat::steam::LoopbackClient* m_client = nullptr;
};

}  // namespace JTPeerDriver

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "join") != 0)) {
        std::fprintf(stderr, "usage: jt_peer host|join [--messages N] [--unreliable N] [--budget SECONDS] [--log PATH]\n");
        return 2;
    }
    const bool host = std::strcmp(argv[1], "host") == 0;
    uint32_t messages = 8;
    uint32_t unreliable = 0;
    int32_t budget = 60;
    const char* logPath = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--messages") == 0) messages = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--unreliable") == 0) unreliable = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--budget") == 0) budget = int32_t(std::strtol(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--log") == 0) logPath = argv[i + 1];
    }
    PeerDriverStart::LogFile log;
    std::unique_ptr<plat::steam::LoopbackClient> client = PeerDriverStart::Start(log, logPath);
    if (!client) return 1;
    JTPeerDriver::Events events;
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&JTPeerDriver::Events::Receive, &events);

    JTPeerDriver::Peer peer(host, messages, unreliable, budget);
    peer.m_events = &events;
    const int code = peer.Run(*client);

    ZKJT::JTSessionManager::Finalize();
    ZKJTD::SessionManager::DeleteInstance();
    PeerDriverStart::Stop(client, log);
    return code;
}
