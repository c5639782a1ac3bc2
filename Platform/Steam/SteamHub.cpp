// The in-process hub: the simulated users (contexts), their lobbies and names, and the routing
// of callbacks and call results to the user they are for.
#include "Platform/Steam/SteamHub.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamHubDetail {

// Keeps the simulated users and their lobbies in one shared HubState and carries callbacks between
// them. A matchmaking call changes the lobbies under the hub's mutex, collects the resulting
// callbacks as Outgoing entries, and passes them to Flush once the mutex is released. PostToUser
// then hands them to the client for the default user, or appends them to a peer's queue. A peer
// sees them in two steps: RunCallbacks moves them from queued to received, and TakeCallbacks hands
// them over.
class HubMatchmaking final : public ISteamMatchmaking {
public:
    explicit HubMatchmaking(plat::steam::Context* owner) : m_owner(owner) {}
    SteamAPICall_t CreateLobby(ELobbyType lobbyType, int32_t maxMembers) override;
    SteamAPICall_t JoinLobby(CSteamID lobby) override;
    void LeaveLobby(CSteamID lobby) override;
    int32_t GetNumLobbyMembers(CSteamID lobby) override;
    CSteamID GetLobbyMemberByIndex(CSteamID lobby, int32_t index) override;
    CSteamID GetLobbyOwner(CSteamID lobby) override;

private:
    // Not owned: the Context's Impl owns this object, so the owner outlives it.
    plat::steam::Context* m_owner;
};

// A peer's friends interface: names and lobby company (a peer has no overlay or recent players).
class HubPeerFriends final : public ISteamFriends {
public:
    explicit HubPeerFriends(plat::steam::Context* owner) : m_owner(owner) {}
    const char* GetPersonaName() override { return plat::steam::testing::PersonaNameOf(m_owner->SteamId()); }
    const char* GetFriendPersonaName(CSteamID user) override {
        return plat::steam::testing::FriendPersonaNameFor(m_owner->SteamId(), user.ConvertToUint64());
    }
    bool IsUserInSource(CSteamID user, CSteamID source) override {
        return plat::steam::testing::IsUserInLobbyFor(m_owner->SteamId(), user.ConvertToUint64(),
                                                      source.ConvertToUint64());
    }
    void ActivateGameOverlayToUser(const char*, CSteamID) override {}
    void SetPlayedWith(CSteamID) override {}

private:
    plat::steam::Context* m_owner;
};

}  // namespace SteamHubDetail

// A peer uses all of these fields. The default context uses only isDefault and matchmaking: its
// name is HubState::defaultName, its friends pointer stays null, and its callbacks go through the
// client.
struct plat::steam::Context::Impl {
    bool isDefault = false;
    uint64_t id = 0;  // a peer's; the default user's id is the client's
    std::string name;
    // Set once by Vanish and never cleared. It is read and written under queueMutex, so that
    // PostToUser can not queue anything after Vanish has emptied the queue.
    bool gone = false;
    // A peer's callbacks: queued, then received by RunCallbacks (guarded by the hub's queue lock).
    std::vector<ReceivedCallback> queued;
    std::vector<ReceivedCallback> received;
    std::unique_ptr<SteamHubDetail::HubMatchmaking> matchmaking;
    std::unique_ptr<SteamHubDetail::HubPeerFriends> friends;
};

namespace SteamHubDetail {

// A lobby in the hub has at least one member, holds each user at most once, and its owner is one
// of the members. Members stay in joining order, which decides both the index seen by
// GetLobbyMemberByIndex and who inherits ownership.
struct Lobby {
    uint64_t id = 0;
    uint64_t owner = 0;
    int32_t type = 0;
    int32_t maxMembers = 0;
    std::vector<uint64_t> members;
};

// A callback to raise once the hub's lock is released (the default user's queue is behind the
// client's lock, which callback handlers hold while they call back into the hub).
struct Outgoing {
    uint64_t user;
    int32_t id;
    // k_uAPICallInvalid marks a plain callback; another value marks the answer to that call.
    SteamAPICall_t call;
    // A copy of the callback's struct, since the local it was built from is gone by the time Flush
    // runs.
    std::vector<uint8_t> bytes;
};

// Where both locks are needed, mutex is taken first and queueMutex second, as in Vanish, ResetHub
// and the IsGone check inside CreateLobby. Taking them the other way round could deadlock, and
// neither lock is recursive.
struct HubState {
    std::mutex mutex;       // lobbies, names, contexts, ids
    std::mutex queueMutex;  // the peers' callback queues; taken alone
    std::unique_ptr<plat::steam::Context> defaultContext;
    // Held by pointer, so the references AddPeer returned stay valid while the vector grows.
    // Vanished peers stay in the list until ResetHub.
    std::vector<std::unique_ptr<plat::steam::Context>> peers;
    std::vector<Lobby> lobbies;  // creation order
    uint64_t nextLobby = plat::steam::testing::kFirstLobbyId;
    uint64_t nextPeer = plat::steam::testing::kFirstPeerId;
    // Starts at 1 because 0 is k_uAPICallInvalid. All users draw from this one counter, so no two
    // of them wait for the same number.
    SteamAPICall_t nextCall = 1;
    plat::steam::testing::CreateLobbyScript createScript;
    // Users whose names FriendPersonaNameFor hides from everyone but themselves.
    std::set<uint64_t> withheld;
    std::string defaultName = "Player";
};

HubState& Hub() {
    static HubState* state = new HubState();
    return *state;
}

// T needs a k_iCallback and must be plain data, because its bytes are copied as they lie in memory
// and read back as a T by the receiver.
template <class T>
Outgoing MakeOutgoing(uint64_t user, SteamAPICall_t call, const T& data) {
    Outgoing out{user, T::k_iCallback, call, {}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
    out.bytes.assign(bytes, bytes + sizeof(T));
    return out;
}

// Call it with hub.mutex released. Entries are posted in the order they were collected, and this
// keeps the sequence the callers set up, such as a join being announced before it is answered.
void Flush(std::vector<Outgoing>& outgoing) {
    for (Outgoing& out : outgoing)
        plat::steam::testing::PostToUser(out.user, out.id, out.call, out.bytes.data(),
                                         static_cast<uint32_t>(out.bytes.size()));
}

uint64_t IdOf(plat::steam::Context* context) { return context->SteamId(); }

// The caller holds hub.mutex. The pointer goes into the vector, so it is good only until the lock
// is released or a lobby is added or removed.
Lobby* FindLobby(HubState& hub, uint64_t id) {
    for (Lobby& lobby : hub.lobbies)
        if (lobby.id == id) return &lobby;
    return nullptr;
}

bool IsMember(const Lobby& lobby, uint64_t user) {
    return std::find(lobby.members.begin(), lobby.members.end(), user) != lobby.members.end();
}

// One common lobby is enough, and the answer is the same whichever user comes first.
bool ShareLobby(HubState& hub, uint64_t a, uint64_t b) {
    for (const Lobby& lobby : hub.lobbies)
        if (IsMember(lobby, a) && IsMember(lobby, b)) return true;
    return false;
}

// The caller holds hub.mutex. The result points into the stored string, so it outlives the lock
// but not a change of that name or the removal of the peer. An unknown user yields an empty text.
const char* PersonaNameOfLocked(HubState& hub, uint64_t user) {
    if (user == plat::steam::testing::DefaultUserId()) return hub.defaultName.c_str();
    for (auto& peer : hub.peers)
        if (peer->GetImpl()->id == user) return peer->GetImpl()->name.c_str();
    return "";
}

// The default user is found only once its context exists, which is why Hub::Find creates it first.
// A vanished peer is still found.
plat::steam::Context* FindContext(HubState& hub, uint64_t user) {
    if (hub.defaultContext && user == plat::steam::testing::DefaultUserId()) return hub.defaultContext.get();
    for (auto& peer : hub.peers)
        if (peer->GetImpl()->id == user) return peer.get();
    return nullptr;
}

// Takes the user out of the lobby; the rest see the change, ownership passes to the earliest
// remaining member and an empty lobby is gone.
void RemoveMember(HubState& hub, uint64_t lobbyId, uint64_t user, uint32_t change, std::vector<Outgoing>& outgoing) {
    for (auto it = hub.lobbies.begin(); it != hub.lobbies.end(); ++it) {
        if (it->id != lobbyId) continue;
        auto member = std::find(it->members.begin(), it->members.end(), user);
        // A user who is not in the lobby changes nothing and nobody is told.
        if (member == it->members.end()) return;
        it->members.erase(member);
        if (it->members.empty()) {
            // Erasing invalidates the iterator, so the method returns at once; with no members
            // left there is also nobody to notify.
            hub.lobbies.erase(it);
            return;
        }
        // With members A, B, C and owner A, A's leaving makes B the owner; if B leaves instead, A
        // stays owner.
        if (it->owner == user) it->owner = it->members.front();
        LobbyChatUpdate_t update{};
        update.m_ulSteamIDLobby = lobbyId;
        update.m_ulSteamIDUserChanged = user;
        update.m_ulSteamIDMakingChange = user;
        update.m_rgfChatMemberStateChange = change;
        // The user is already erased here, so only the remaining members are notified and the one
        // who left gets no callback.
        for (uint64_t other : it->members) outgoing.push_back(MakeOutgoing(other, k_uAPICallInvalid, update));
        return;
    }
}

SteamAPICall_t HubMatchmaking::CreateLobby(ELobbyType lobbyType, int32_t maxMembers) {
    HubState& hub = Hub();
    std::vector<Outgoing> outgoing;
    SteamAPICall_t call = k_uAPICallInvalid;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Fails before a call number is used up, so no lobby is made and no answer will arrive.
        // IsGone takes queueMutex inside hub.mutex, which is the permitted order.
        if (m_owner->IsGone() || hub.createScript.failCall) return k_uAPICallInvalid;
        call = hub.nextCall++;
        const uint64_t caller = IdOf(m_owner);
        LobbyCreated_t created{};
        created.m_eResult = hub.createScript.result;
        if (hub.createScript.result == k_EResultOK) {
            Lobby lobby;
            lobby.id = hub.nextLobby++;
            lobby.owner = caller;
            lobby.type = lobbyType;
            // A size outside 1 to k_nMaxLobbyMembers becomes the maximum instead of an error: 0 or
            // a negative size gives the largest lobby, while 1 is kept.
            lobby.maxMembers = maxMembers < 1 || maxMembers > k_nMaxLobbyMembers ? k_nMaxLobbyMembers : maxMembers;
            lobby.members.push_back(caller);
            // Set only on success; with a scripted failure the answer carries the scripted result
            // and a lobby id of 0.
            created.m_ulSteamIDLobby = lobby.id;
            hub.lobbies.push_back(std::move(lobby));
        }
        // With answer switched off, the caller still gets a valid call number and, on an OK
        // result, the lobby exists; only the call result never arrives.
        if (hub.createScript.answer) outgoing.push_back(MakeOutgoing(caller, call, created));
    }
    // Runs before the caller has the call number. For the default user that is no loss, since an
    // answer that precedes its registration waits for it.
    Flush(outgoing);
    return call;
}

SteamAPICall_t HubMatchmaking::JoinLobby(CSteamID lobbyId) {
    HubState& hub = Hub();
    std::vector<Outgoing> outgoing;
    SteamAPICall_t call = k_uAPICallInvalid;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        if (m_owner->IsGone()) return k_uAPICallInvalid;
        call = hub.nextCall++;
        const uint64_t caller = IdOf(m_owner);
        LobbyEnter_t entered{};
        entered.m_ulSteamIDLobby = lobbyId.ConvertToUint64();
        Lobby* lobby = FindLobby(hub, lobbyId.ConvertToUint64());
        if (lobby == nullptr) {
            entered.m_EChatRoomEnterResponse = k_EChatRoomEnterResponseDoesntExist;
        } else if (IsMember(*lobby, caller)) {
            // Tested before the size, so a member joining again succeeds even in a full lobby. It
            // is not added twice and the others hear nothing.
            entered.m_EChatRoomEnterResponse = k_EChatRoomEnterResponseSuccess;
        } else if (int32_t(lobby->members.size()) >= lobby->maxMembers) {
            // With maxMembers 2, the second user finds one member and gets in; the third finds two
            // and is refused.
            entered.m_EChatRoomEnterResponse = k_EChatRoomEnterResponseFull;
        } else {
            // The earlier members hear of the joiner before the joiner hears of its entry.
            LobbyChatUpdate_t update{};
            update.m_ulSteamIDLobby = lobby->id;
            update.m_ulSteamIDUserChanged = caller;
            update.m_ulSteamIDMakingChange = caller;
            update.m_rgfChatMemberStateChange = k_EChatMemberStateChangeEntered;
            // The joiner is added only after this loop, so it gets no update about its own entry.
            for (uint64_t other : lobby->members) outgoing.push_back(MakeOutgoing(other, k_uAPICallInvalid, update));
            lobby->members.push_back(caller);
            entered.m_EChatRoomEnterResponse = k_EChatRoomEnterResponseSuccess;
        }
        // Refusals are answered too: a missing or full lobby still gives a valid call number, and
        // the reason is in the response field.
        outgoing.push_back(MakeOutgoing(caller, call, entered));
    }
    Flush(outgoing);
    return call;
}

void HubMatchmaking::LeaveLobby(CSteamID lobby) {
    HubState& hub = Hub();
    std::vector<Outgoing> outgoing;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // For an unknown lobby or a non-member, outgoing stays empty and the call has no effect.
        // There is no IsGone check because Vanish has already taken a gone peer out of its
        // lobbies.
        RemoveMember(hub, lobby.ConvertToUint64(), IdOf(m_owner), k_EChatMemberStateChangeLeft, outgoing);
    }
    Flush(outgoing);
}

int32_t HubMatchmaking::GetNumLobbyMembers(CSteamID lobbyId) {
    HubState& hub = Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    const Lobby* lobby = FindLobby(hub, lobbyId.ConvertToUint64());
    // To an outsider an existing lobby looks like a missing one: both give 0. The two getters
    // below follow the same rule with an empty CSteamID.
    if (lobby == nullptr || !IsMember(*lobby, IdOf(m_owner))) return 0;
    return static_cast<int32_t>(lobby->members.size());
}

CSteamID HubMatchmaking::GetLobbyMemberByIndex(CSteamID lobbyId, int32_t index) {
    HubState& hub = Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    const Lobby* lobby = FindLobby(hub, lobbyId.ConvertToUint64());
    if (lobby == nullptr || !IsMember(*lobby, IdOf(m_owner))) return CSteamID();
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // Indices shift when someone leaves: once index 0 is gone, the former index 1 answers at 0, so
    // a loop over the members can miss one if the lobby changes meanwhile.
    if (index < 0 || size_t(index) >= lobby->members.size()) return CSteamID();
    return CSteamID(lobby->members[size_t(index)]);
}

CSteamID HubMatchmaking::GetLobbyOwner(CSteamID lobbyId) {
    HubState& hub = Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    const Lobby* lobby = FindLobby(hub, lobbyId.ConvertToUint64());
    if (lobby == nullptr || !IsMember(*lobby, IdOf(m_owner))) return CSteamID();
    return CSteamID(lobby->owner);
}

// The caller holds hub.mutex; that makes the check and the creation one step. The context is made
// once and survives ResetHub, so references to it stay valid.
plat::steam::Context& DefaultLocked(HubState& hub) {
    if (!hub.defaultContext) {
        auto* impl = new plat::steam::Context::Impl();
        impl->isDefault = true;
        hub.defaultContext = std::make_unique<plat::steam::Context>(impl);
        // Made after the context, because it stores a pointer to it.
        impl->matchmaking = std::make_unique<HubMatchmaking>(hub.defaultContext.get());
    }
    return *hub.defaultContext;
}

}  // namespace SteamHubDetail

namespace plat::steam {

// The context owns its Impl, so the interfaces returned by a peer's Matchmaking() and Friends()
// end together with the peer.
Context::~Context() { delete m_impl; }

// Takes no hub lock, which lets code already holding hub.mutex call it, as IdOf does. A peer's id
// is fixed in AddPeer before anyone can see the peer.
uint64_t Context::SteamId() const { return m_impl->isDefault ? testing::DefaultUserId() : m_impl->id; }

bool Context::IsDefault() const { return m_impl->isDefault; }

std::string Context::PersonaName() const {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // The returned string is copied before the lock is released, so unlike the pointer from
    // PersonaNameOf it is unaffected by later renames.
    return m_impl->isDefault ? hub.defaultName : m_impl->name;
}

// Only stores the name; no callback is raised. A test that wants others to hear of it calls
// PostPersonaStateChange. Pointers obtained earlier from PersonaNameOf must not be used after a
// rename.
void Context::SetPersonaName(const std::string& name) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    (m_impl->isDefault ? hub.defaultName : m_impl->name) = name;
}

ISteamMatchmaking* Context::Matchmaking() {
    // The default user goes through the public accessor and so gets null while the platform is not
    // running. A peer's interface does not depend on that state.
    if (m_impl->isDefault) return SteamMatchmaking();
    return m_impl->matchmaking.get();
}

ISteamNetworking* Context::Networking() {
    if (m_impl->isDefault) return SteamNetworking();
    return testing::PeerNetworking(m_impl->id);
}

ISteamFriends* Context::Friends() {
    if (m_impl->isDefault) return SteamFriends();
    return m_impl->friends.get();
}

void Context::RunCallbacks() {
    if (m_impl->isDefault) {
        // Called before any hub lock is taken, since the handlers it runs may call back into the
        // hub.
        SteamAPI_RunCallbacks();
        return;
    }
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.queueMutex);
    // Appends behind what has not been taken yet: with a and b in received and c queued, the next
    // TakeCallbacks returns a, b, c.
    for (ReceivedCallback& entry : m_impl->queued) m_impl->received.push_back(std::move(entry));
    m_impl->queued.clear();
}

std::vector<ReceivedCallback> Context::TakeCallbacks() {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.queueMutex);
    std::vector<ReceivedCallback> taken;
    // The swap leaves received empty, so each callback is handed over once.
    taken.swap(m_impl->received);
    return taken;
}

bool Context::IsGone() const {
    // Vanish refuses the default user, so it can never be gone.
    if (m_impl->isDefault) return false;
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.queueMutex);
    return m_impl->gone;
}

Context& Hub::Default() {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return SteamHubDetail::DefaultLocked(hub);
}

Context& Hub::AddPeer(const std::string& personaName) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    Context* peer = nullptr;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        auto* impl = new Context::Impl();
        impl->id = hub.nextPeer++;
        impl->name = personaName;
        hub.peers.push_back(std::make_unique<Context>(impl));
        peer = hub.peers.back().get();
        // The interfaces need the context's address, so they are added once the context exists.
        impl->matchmaking = std::make_unique<SteamHubDetail::HubMatchmaking>(peer);
        impl->friends = std::make_unique<SteamHubDetail::HubPeerFriends>(peer);
    }
    // Reached with no hub lock held, as is the matching VanishPeerNetworking call in Vanish.
    testing::AddPeerNetworking(peer->SteamId());
    return *peer;
}

Context* Hub::Find(uint64_t steamId) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Makes sure the default user can be found even if nobody has called Default() yet.
    SteamHubDetail::DefaultLocked(hub);
    return SteamHubDetail::FindContext(hub, steamId);
}

void Hub::Vanish(Context& peer) {
    if (peer.IsDefault()) return;
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::vector<SteamHubDetail::Outgoing> outgoing;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        {
            std::lock_guard<std::mutex> queueLock(hub.queueMutex);
            // A second Vanish ends here, so the lobby members are notified only once.
            if (peer.GetImpl()->gone) return;
            peer.GetImpl()->gone = true;
            // Drops what the peer had not yet received. Callbacks that RunCallbacks already moved
            // to received can still be taken.
            peer.GetImpl()->queued.clear();
        }
        // The ids are collected first because RemoveMember may erase a lobby, which would break a
        // loop running over hub.lobbies. A peer alone in one lobby and sharing another removes the
        // first entirely and leaves the second with an update for its members.
        std::vector<uint64_t> lobbies;
        for (const SteamHubDetail::Lobby& lobby : hub.lobbies)
            if (SteamHubDetail::IsMember(lobby, peer.SteamId())) lobbies.push_back(lobby.id);
        for (uint64_t lobby : lobbies)
            SteamHubDetail::RemoveMember(hub, lobby, peer.SteamId(), k_EChatMemberStateChangeDisconnected, outgoing);
    }
    // Networking is cut before the updates go out, so when the others learn of the disconnect the
    // peer's connection has already been dealt with.
    testing::VanishPeerNetworking(peer.SteamId());
    SteamHubDetail::Flush(outgoing);
}

}  // namespace plat::steam

// Takes hub.mutex, so it must not be called by code that already holds it.
ISteamMatchmaking* SteamMatchmaking() {
    if (SteamUtils() == nullptr) return nullptr;
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return SteamHubDetail::DefaultLocked(hub).GetImpl()->matchmaking.get();
}

namespace plat::steam::testing {

// Ends every peer, so references from AddPeer and interfaces taken from them are invalid
// afterwards. The default context stays and only gets its name back. Ids and call numbers start
// over, so they repeat those from before the reset.
void ResetHub() {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    {
        std::lock_guard<std::mutex> queueLock(hub.queueMutex);
        // Destroying the peers destroys their queues, so queueMutex is held to keep PostToUser
        // from walking them meanwhile.
        hub.peers.clear();
    }
    hub.lobbies.clear();
    hub.nextLobby = kFirstLobbyId;
    hub.nextPeer = kFirstPeerId;
    hub.nextCall = 1;
    hub.createScript = CreateLobbyScript();
    hub.withheld.clear();
    hub.defaultName = "Player";
}

// Copies size bytes into a peer's queue, so data need only live for the duration of the call. For
// a peer, an unknown or vanished user means the callback is dropped silently.
void PostToUser(uint64_t user, int32_t callbackId, SteamAPICall_t call, const void* data, uint32_t size) {
    if (user == DefaultUserId()) {
        // A call result goes only to the object waiting for that call, whereas a plain callback
        // goes to every object registered for its id; the client therefore has a separate entry
        // for each.
        if (call != k_uAPICallInvalid) PostCallResultToDefault(call, callbackId, data, size);
        else PostCallback(callbackId, data, size);
        return;
    }
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.queueMutex);
    for (auto& peer : hub.peers) {
        Context::Impl* impl = peer->GetImpl();
        if (impl->id != user) continue;
        if (impl->gone) return;
        ReceivedCallback entry;
        entry.id = callbackId;
        entry.call = call;
        // Null data or size 0 still queues the callback, with empty bytes.
        if (data != nullptr && size != 0) {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            entry.bytes.assign(bytes, bytes + size);
        }
        impl->queued.push_back(std::move(entry));
        return;
    }
}

const char* PersonaNameOf(uint64_t user) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return SteamHubDetail::PersonaNameOfLocked(hub, user);
}

const char* FriendPersonaNameFor(uint64_t caller, uint64_t user) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Users always see their own name, even while it is withheld from others or when they are in
    // no lobby.
    if (user == caller) return SteamHubDetail::PersonaNameOfLocked(hub, user);
    if (hub.withheld.count(user) != 0 || !SteamHubDetail::ShareLobby(hub, caller, user)) return "";
    return SteamHubDetail::PersonaNameOfLocked(hub, user);
}

bool IsUserInLobbyFor(uint64_t caller, uint64_t user, uint64_t lobbyId) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    const SteamHubDetail::Lobby* lobby = SteamHubDetail::FindLobby(hub, lobbyId);
    // The caller must be a member too, so an outsider gets false even for a user who really is in
    // the lobby.
    return lobby != nullptr && user != 0 && SteamHubDetail::IsMember(*lobby, caller) &&
           SteamHubDetail::IsMember(*lobby, user);
}

std::vector<LobbyInfo> GetLobbies() {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    std::vector<LobbyInfo> lobbies;
    for (const SteamHubDetail::Lobby& lobby : hub.lobbies)
        lobbies.push_back({lobby.id, lobby.owner, lobby.type, lobby.maxMembers, lobby.members});
    return lobbies;
}

// The script applies to every later CreateLobby by any user, until it is replaced or ResetHub
// restores the default.
void SetCreateLobbyScript(const CreateLobbyScript& script) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.createScript = script;
}

void WithholdPersonaName(uint64_t user, bool withhold) {
    SteamHubDetail::HubState& hub = SteamHubDetail::Hub();
    std::vector<SteamHubDetail::Outgoing> outgoing;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        if (withhold) {
            hub.withheld.insert(user);
            // Hiding a name is silent; only its release is announced.
            return;
        }
        // Releasing a name that was not withheld raises no callback.
        if (hub.withheld.erase(user) == 0) return;
        // A set, so someone sharing two lobbies with the user gets one callback, not two. The user
        // itself is left out.
        std::set<uint64_t> company;
        for (const SteamHubDetail::Lobby& lobby : hub.lobbies) {
            if (!SteamHubDetail::IsMember(lobby, user)) continue;
            for (uint64_t member : lobby.members)
                if (member != user) company.insert(member);
        }
        PersonaStateChange_t change{};
        change.m_ulSteamID = user;
        change.m_nChangeFlags = k_EPersonaChangeName;
        for (uint64_t member : company)
            outgoing.push_back(SteamHubDetail::MakeOutgoing(member, k_uAPICallInvalid, change));
    }
    SteamHubDetail::Flush(outgoing);
}

// Sends the change directly, without checking that the receiver shares a lobby with the user or
// that the name is visible to it.
void PostPersonaStateChange(Context& to, uint64_t user, int32_t changeFlags) {
    PersonaStateChange_t change{};
    change.m_ulSteamID = user;
    change.m_nChangeFlags = changeFlags;
    PostToUser(to.SteamId(), PersonaStateChange_t::k_iCallback, k_uAPICallInvalid, &change, sizeof(change));
}

// The default user's sends are kept apart from the peers', which are looked up by id;
// GetP2PSessions below makes the same split.
std::vector<P2PSend> GetP2PSends(const Context& from) {
    return from.IsDefault() ? GetP2PSends() : PeerP2PSends(from.SteamId());
}

std::vector<uint64_t> GetP2PSessions(const Context& of) {
    return of.IsDefault() ? GetP2PSessions() : PeerP2PSessions(of.SteamId());
}

}  // namespace plat::steam::testing
