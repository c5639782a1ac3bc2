// Hands arbitrary control messages to a light session with two remote members (one of them its
// host) and this machine, as the peers' control channels would. The first byte chooses whether
// this machine hosts and waits for the host's properties; then come chunks of a selector byte
// (bit 0: which remote member sends; bit 7: step the session after it), a 16-bit big-endian length
// and the message. Whatever arrives, the session never holds more members than it had, every
// member is in a known state, what it sends is a whole message, and it is left cleanly.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace SessionControlFuzz {

typedef std::vector<std::uint8_t> Message;

// A queue of whole messages, not a byte stream: the fuzz loop appends to it directly and the
// session drains it through GetInputStream, one message per Read.
class Inbox : public ZKIO::ZKInputStream {
public:
    std::deque<Message> messages;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // Returns -1 only when nothing is queued; an empty message gives 0. The message leaves the
    // queue whole, so a buffer that is too small loses the tail: 5 bytes read with size 3 return
    // 3, and the other 2 are gone.
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        if (messages.empty()) return -1;
        Message message = messages.front();
        messages.pop_front();
        const zk_uint32 count = size < message.size() ? size : static_cast<zk_uint32>(message.size());
        for (zk_uint32 i = 0; i < count; ++i) static_cast<std::uint8_t*>(buffer)[i] = message[i];
        return static_cast<zk_int32>(count);
    }
    bool HasMoreData() override { return !messages.empty(); }
    // Counts the front message alone, the one the next Read takes. It is 0 for a queued empty
    // message too, where HasMoreData still answers true.
    zk_uint32 GetRemainingSize() override {
        return messages.empty() ? 0 : static_cast<zk_uint32>(messages.front().size());
    }
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool ReadExact(void*, zk_uint32) override { return false; }
};

// Takes every message; every third write finds the buffer full. Whatever the session sends is a
// whole control message built in its room: a header, an id, at most 2016 bytes.
class Outbox : public ZKIO::ZKOutputStream {
public:
    zk_uint32 writes = 0;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // The size test comes first, so the four header bytes are there to be read. A message is
    // checked before it is counted, so a refused one is checked as well: writes 1 and 2 return
    // size, write 3 returns 0.
    zk_uint32 Write(const void* data, zk_uint32 size) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        if (size < 7 || size > 2016 || bytes[0] != 'T' || bytes[1] != 'S' || bytes[2] != 'L' || bytes[3] != 'N')
            std::abort();
        return ++writes % 3 == 0 ? 0 : size;
    }
    // Constant and far above 2016, so a full buffer shows only as a 0 from Write.
    zk_uint32 GetWritableSize() override { return 0x10000; }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
};

// Holds its own streams, so the count of refused writes runs separately for each member.
class Member : public ZKJTD::SteamSessionMemberLight {
public:
    explicit Member(ZKJTD::SessionMemberOwner* session) : SteamSessionMemberLight(session) {}
    Inbox inbox;
    Outbox outbox;

protected:
    const char* GetFriendPersonaName(zk_uint64) override { return "peer"; }
};

// Replaces the phases that need sockets, voice or a running game with ones that go straight on to
// the next phase, so session tasks advance under Update alone. The casts to Member hold because
// the pool is filled only with Member objects.
class Session : public ZKJTD::SessionLight {
public:
    Session() : SessionLight(nullptr, 0, nullptr, 3) {}

    void LeaveRunningGame() override { ContinueWith(&Session::LeaveBeforeVoiceEnd); }
    void LeaveBeforeVoiceEnd() override { ContinueWith(&SessionLight::LeaveVoiceEndPhase); }
    void RemoveSockets() override { ContinueWith(&SessionLight::LeaveCompletePhase); }
    // Target and error code are taken from the running task, so the message is sent before the
    // task moves on to its last phase.
    void BeginKickOut() override {
        SendKickOut(FindMember(GetRunningSessionTask()->target), GetRunningSessionTask()->errorCode);
        ContinueWith(&SessionLight::KickOutCompletePhase);
    }
    // A visibility change ends here as an aborted task, unlike the other phases, which continue.
    void BeginVisibilityChange() override { AbortTask(); }
    void StartGamePhase() override { ContinueWith(&SessionLight::StartGameCompletePhase); }
    bool StartVoiceChat() override { return true; }
    bool EndVoiceChat() override { return true; }
    void OnP2PConnectCheckResponce(ZKJTD::SessionMemberLight* member, ZKIO::ZKInputStream&) override {
        static_cast<Member*>(member)->SetConnectionChecked();
    }
    // Lends the member's own inbox, so the release has nothing to do. The local member and other
    // data types get null.
    ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, ZKJTD::SessionMemberLight* member) override {
        if (member == nullptr || member->IsLocal() || type.id != JTDataType::kControlId) return nullptr;
        return &static_cast<Member*>(member)->inbox;
    }
    void ReleaseInputStream(ZKIO::ZKInputStream*) override {}
    ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, ZKJTD::SessionMemberLight* member) override {
        if (member == nullptr || member->IsLocal() || type.id != JTDataType::kControlId) return nullptr;
        return &static_cast<Member*>(member)->outbox;
    }
    void ReleaseOutputStream(ZKIO::ZKOutputStream*) override {}

protected:
    void PostSessionEvent(const JTEvent&) override {}
};

// The id is laid out lowest byte first: 0x1100000000000001 gives binary[0] = 0x01 and binary[7] =
// 0x11. A local player is marked before it is handed to the manager, and its handle is then asked
// back from there.
ZKJT::JTPlayerDataHandle Player(std::uint64_t steamId, const char* name, bool local) {
    std::uint8_t binary[8];
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(steamId >> (8 * i));
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), name);
    if (!local) return players->GetOrCreateHandle(data);
    data.MarkAsLocalPlayer();
    players->SetLocalPlayer(data);
    return players->GetLocalPlayer();
}

// Needs a filled pool, as it takes one member from it. Host flag and connection check are set
// before the member enters the list, and the join request follows.
Member* Add(Session& session, const ZKJT::JTPlayerDataHandle& player, bool host) {
    Member* member = static_cast<Member*>(session.TakePoolMember());
    if (member == nullptr || !member->Initialize(player)) std::abort();
    member->SetHost(host);
    member->SetConnectionChecked();
    session.AddMember(member);
    member->RequestJoin();
    return member;
}

bool KnownState(zk_int32 state) { return state >= 0 && state <= 4; }

}  // namespace SessionControlFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SessionControlFuzz;
    // Static because the library keeps its address for the whole run. It is not reset, so time
    // keeps rising from one input to the next.
    static ZKKR::ZKManualClock clock(1000000000ull);
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKKR::SetClock(&clock);
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)registered;
    // The first byte is read below without another check.
    if (size == 0) return 0;
    {
        Session session;
        if (!session.ReserveBuffer()) std::abort();
        // One pooled member for each Add below; the two count checks at the end rely on this 3.
        for (int i = 0; i < 3; ++i) session.ReturnToPool(new (ZKJTD::GetLibraryAllocator()) Member(&session));
        session.Initialize();
        session.SetHost((data[0] & 1) != 0);
        session.SetState(ZKJTD::SessionLight::STATE_IN_SESSION);
        session.SetHostAbsenceGrace(10000);
        // Bit 0 makes exactly one member the host: set, this machine; clear, the remote one named
        // "host".
        Add(session, Player(0x1100000000000001ull, "me", true), (data[0] & 1) != 0);
        Member* host = Add(session, Player(0x2200000000000002ull, "host", false), (data[0] & 1) == 0);
        Member* peer = Add(session, Player(0x3300000000000003ull, "peer", false), false);
        clock.AdvanceMilliseconds(1);
        session.Update();
        if ((data[0] & 2) != 0) session.OpenPropertyWait(host->GetMemberId());

        std::size_t at = 1;
        // A chunk needs its three header bytes; one or two left over are ignored.
        while (at + 3 <= size) {
            const std::uint8_t selector = data[at];
            std::size_t length = (static_cast<std::size_t>(data[at + 1]) << 8) | data[at + 2];
            at += 3;
            // A length past the end takes what is left: with size 10 and at 4, 258 becomes 6.
            // Since at never exceeds size, the subtraction cannot wrap.
            if (length > size - at) length = size - at;
            Member* sender = (selector & 1) != 0 ? peer : host;
            // Only members still in the session's list are read; a removed one is in the pool.
            sender->inbox.messages.emplace_back(data + at, data + at + length);
            at += length;
            // With bit 7 clear, messages pile up and a later step meets several at once.
            if ((selector & 0x80) != 0) {
                // From 1 ms (0x80) to 12701 ms (0xFF), so a single step can outlast the 10000
                // given as host absence grace. Bit 0 also counts here: 0x81 means the peer sends
                // and 101 ms pass.
                clock.AdvanceMilliseconds(1 + (selector & 0x7F) * 100);
                session.Update();
            }
        }
        // Steps for messages whose chunks did not ask for one.
        for (int i = 0; i < 3; ++i) {
            clock.AdvanceMilliseconds(1);
            session.Update();
        }
        // Each of the three members must be in one of these places; a lost or doubly held one
        // changes the sum.
        if (session.GetMemberCount() + session.GetFailedInitialCount() + session.GetPoolCount() != 3) std::abort();
        if (!KnownState(session.GetState())) std::abort();
        for (zk_uint32 i = 0; i < session.GetMemberCount(); ++i)
            if (!KnownState(session.GetMember(i)->GetState())) std::abort();
        // Leaving must bring every member back to the pool, checked while the session still
        // exists.
        session.Finalize();
        if (session.GetPoolCount() != 3) std::abort();
    }
    // Runs after the block above has destroyed the session.
    ZKJTD::PlayerDataManager::GetInstance()->Update();
    return 0;
}
