// A client library client for the online manager's tests: the library's own client over an
// unthreaded remote-call system that is never started, whose connection-level operations answer
// what the test sets and whose notification and power-stone requests are recorded. The maker hands
// it to CreateClientInterface and keeps the last one made.
#pragma once

#include <new>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"

namespace ZKTest {

// The notices the notification client was asked to send, as "Name v1 v2 ...".
class RecordingNotifyClient : public Marn2ClientLib::Marn2Notify {
public:
    // Replaces the callback held so far; Push later calls whichever one was set last.
    void SetCallback(Callback callback) override { this->callback = callback; }
    zk_int32 NotifyMirrorKnight(zk_uint8 flag) override { return Note("MirrorKnight", {flag}); }
    // The position is kept apart from the notice text, so a test checks the eight numbers in
    // notices and the coordinates in position. Only the latest position is held.
    zk_int32 NotifyJoinGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d, zk_uint8 e, zk_uint32 f,
                                   zk_uint32 map, zk_uint32 cell, const Marn2ClientLib::NotifyPosition& at) override {
        position = at;
        return Note("JoinGuestPlayer", {a, b, c, d, e, f, map, cell});
    }
    zk_int32 NotifyLeaveGuestPlayer(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Note("LeaveGuestPlayer", {a, b, c, d});
    }
    zk_int32 NotifyJoinSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Note("JoinSession", {a, b, c, d});
    }
    zk_int32 NotifyLeaveSession(zk_uint32 a, zk_uint32 b, zk_uint8 c, zk_uint32 d) override {
        return Note("LeaveSession", {a, b, c, d});
    }
    zk_int32 NotifyDisconnectSession(zk_uint32 value) override { return Note("DisconnectSession", {value}); }
    zk_int32 NotifyKillPlayer(zk_uint32 a, zk_uint8 b, zk_uint32 c, zk_uint32 d, zk_uint8 e) override {
        return Note("KillPlayer", {a, b, c, d, e});
    }
    zk_int32 NotifyKillEnemy(zk_uint32 enemyId) override { return Note("KillEnemy", {enemyId}); }
    // Only the size of the data goes into the notice, not its bytes: area 7 with three bytes is
    // recorded as "RingBell 7 3".
    zk_int32 NotifyRingBell(zk_uint32 areaId, const Marn2ClientLib::Marn2Vector<zk_uint8>& data) override {
        return Note("RingBell", {areaId, static_cast<zk_uint32>(data.size())});
    }
    zk_int32 NotifyDeath(zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d, zk_uint32 e, zk_uint32 f, zk_uint32 g,
                         const Marn2ClientLib::NotifyPosition& at) override {
        position = at;
        return Note("Death", {a, b, c, d, e, f, g});
    }
    // The notice holds the low 32 bits of the count, because Note takes 32-bit values: 0x100000002
    // is recorded as 2. NotifyBuyItem narrows its item id the same way.
    zk_int32 NotifyOfflineDeathCount(zk_uint64 count) override {
        return Note("OfflineDeathCount", {static_cast<zk_uint32>(count)});
    }
    zk_int32 NotifyBuyItem(zk_uint32 shopId, zk_uint64 itemId, zk_uint32 total, zk_uint32 count) override {
        return Note("BuyItem", {shopId, static_cast<zk_uint32>(itemId), total, count});
    }
    // A push of the server as the client hands it on.
    void Push(Marn2ClientLib::Marn2Notify::CallbackType type) const {
        // An unset callback is skipped, so a test may push before anything has registered. The
        // push carries no payload, just the type with a null pointer and size 0.
        if (callback) callback(type, nullptr, 0);
    }

    std::vector<std::string> notices;
    Callback callback;
    // Stays at -1, -1, -1 until a join-guest or death notice overwrites it, which lets a test tell
    // that no position has arrived.
    Marn2ClientLib::NotifyPosition position = {-1.0f, -1.0f, -1.0f};
    // Returned by every notification. The notice is recorded whatever the value, so a test can
    // simulate a failed send and still see what was asked.
    zk_int32 answer = 0;

private:
    // Builds the line by adding a space and the decimal value for each number, then stores it in
    // call order. NotifyKillEnemy(5) gives "KillEnemy 5"; a byte argument is widened first, so it
    // prints as a number and not as a character.
    zk_int32 Note(const char* name, std::initializer_list<zk_uint32> values) {
        std::string text = name;
        for (zk_uint32 value : values) text += " " + std::to_string(value);
        notices.push_back(text);
        return answer;
    }
};

// The player client with its power-stone registrations recorded; each hands the test's status.
class RecordingPlayerClient : public Marn2ClientLib::Marn2PlayerImpl {
public:
    using Marn2ClientLib::Marn2PlayerImpl::Marn2PlayerImpl;
    struct PowerStone {
        zk_uint32 characterId;
        zk_uint32 count;
        std::vector<zk_uint8> data;
    };
    // The request is recorded before the status is looked at, so an attempt that cannot be sent
    // still shows up in powerStones. In that case 1 is returned and *handle is left untouched.
    zk_int32 RegisterPowerStoneData(Status** handle, zk_uint32 characterId, zk_uint32 count,
                                    const Marn2ClientLib::Marn2Vector<zk_uint8>& playerInfo) override {
        // The bytes are copied into a standard vector, so the record stays valid after the
        // caller's buffer is gone.
        powerStones.push_back({characterId, count, std::vector<zk_uint8>(playerInfo.begin(), playerInfo.end())});
        if (nextStatus == nullptr) return 1;
        // The reference added here is for the caller, who receives the status through the handle.
        // Without it, the caller's release would use up a reference that belongs to the test, and
        // the same status could not be handed out for several requests.
        nextStatus->AddRef();
        *handle = nextStatus;
        return 0;
    }
    std::vector<PowerStone> powerStones;
    // Not owned; null: the request cannot be sent.
    Marn2Sv::RequestStatusEntityBase* nextStatus = nullptr;
};

// Session state here is set by the test and not derived from the calls: Login and Logout record
// that they were called but leave loggedIn alone. A test that wants a successful login must set
// loggedIn itself.
class RecordingNetClient : public Marn2ClientLib::Marn2ClientImpl {
public:
    // The player client is bound to the request manager of the base client. This works because the
    // base is constructed before the members, so the manager already exists when player takes its
    // address.
    RecordingNetClient(Marn2Sv::RPCSystem* system) : Marn2ClientImpl(system), player(&GetRequestManager()) {}

    bool Initialize() override { return initializeResult; }
    void Finalize() override {}
    bool InitializeMemoryCache(void*, zk_uint32 size) override {
        // The size is kept even when the answer is a failure, so a test can check the requested
        // size on both paths.
        cacheBytes = size;
        return memoryCacheResult;
    }
    bool FinalizeMemoryCache() override { return true; }
    bool IsLoggedIn() override { return loggedIn; }
    // Keeps just the host of the parameters and never writes to the handle, so a caller gets no
    // status to wait on from this login, even when the result is true.
    bool Login(Status** handle, const Marn2Sv::LoginParameters& config) override {
        logins.push_back(config.loginServerHost);
        (void)handle;
        return loginResult;
    }
    bool Logout() override {
        ++logouts;
        return true;
    }
    zk_uint32 GetPlayerId() override { return playerId; }
    // The returned pointer refers to a member, as does the one from GetNotifyClient, so both are
    // valid only as long as this client lives and must not be deleted by the caller.
    Marn2ClientLib::Marn2Player* GetPlayerClient() override { return &player; }
    Marn2ClientLib::Marn2Notify* GetNotifyClient() override { return &notify; }

    bool initializeResult = true;
    bool memoryCacheResult = true;
    zk_uint32 cacheBytes = 0;
    bool loggedIn = false;
    bool loginResult = true;
    std::vector<std::string> logins;
    zk_int32 logouts = 0;
    zk_uint32 playerId = 0;
    RecordingNotifyClient notify;
    RecordingPlayerClient player;
};

// Makes RecordingNetClients on the library's main allocator; made is the last one (null when the
// interface has none any more).
struct RecordingNetClientMaker {
    // The context is this object's own address, which Create and Destroy cast back. The maker must
    // therefore stay at the same place and outlive any client interface that still uses it.
    RecordingNetClientMaker() {
        maker.create = &Create;
        maker.destroy = &Destroy;
        maker.context = this;
    }
    static Marn2ClientLib::Marn2Client* Create(void* context) {
        RecordingNetClientMaker* self = static_cast<RecordingNetClientMaker*>(context);
        // Refusal comes before any allocation, so nothing has to be freed, and made keeps its
        // former value.
        if (self->refuse) return nullptr;
        ZKKR::ZKAllocator* main = Marn2ClientLib::GetMainAllocator();
        void* systemBlock = ZKKR::HeapNew(sizeof(Marn2Sv::RPCSystemImpl), alignof(Marn2Sv::RPCSystemImpl), main);
        void* clientBlock = ZKKR::HeapNew(sizeof(RecordingNetClient), alignof(RecordingNetClient), main);
        // The false argument makes the remote-call system unthreaded, so no background thread runs
        // beside the test.
        Marn2Sv::RPCSystemImpl* system = ::new (systemBlock) Marn2Sv::RPCSystemImpl(false);
        self->made = ::new (clientBlock) RecordingNetClient(system);
        // Copied before the client is returned, so the value is in place when the receiver calls
        // Initialize. Changing the maker's initializeResult later affects only clients made
        // afterwards.
        self->made->initializeResult = self->initializeResult;
        return self->made;
    }
    static void Destroy(void* context, Marn2ClientLib::Marn2Client* client) {
        RecordingNetClientMaker* self = static_cast<RecordingNetClientMaker*>(context);
        // Only the latest client clears made. If a second client was made before the first is
        // destroyed, made goes on pointing at the second.
        if (client == self->made) self->made = nullptr;
        // The cast gives DeleteObject the concrete type that Create built, and the allocator has
        // to be the same main allocator the block came from.
        ZKKR::DeleteObject(static_cast<RecordingNetClient*>(client), Marn2ClientLib::GetMainAllocator());
    }

    NetSvrClientMaker maker;
    RecordingNetClient* made = nullptr;
    bool refuse = false;
    bool initializeResult = true;
};

}  // namespace ZKTest
