// The offline friends interface: overlay openings and played-with users recorded for the test control.
#include "Platform/Steam/SteamFriends.h"

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamFriendsDetail {

// Answers the default user's friends interface: name and lobby questions are passed to the hub's
// functions with the default user's id, while overlay and played-with calls are appended to one
// shared record. The test control reads that record through getters that return copies, and
// ResetFriends empties it. The recording calls, the getters and the reset take the record's mutex,
// so they may run on different threads.
struct FriendsState {
    std::mutex mutex;
    std::vector<plat::steam::testing::OverlayOpening> openings;
    std::vector<uint64_t> playedWith;
};

// Created on first use and never deleted, so calls made during static destruction still find it.
FriendsState& Friends() {
    static FriendsState* state = new FriendsState();
    return *state;
}

class OfflineFriends final : public ISteamFriends {
public:
    const char* GetPersonaName() override {
        return plat::steam::testing::PersonaNameOf(plat::steam::testing::DefaultUserId());
    }
    const char* GetFriendPersonaName(CSteamID user) override {
        return plat::steam::testing::FriendPersonaNameFor(plat::steam::testing::DefaultUserId(), user.ConvertToUint64());
    }
    bool IsUserInSource(CSteamID user, CSteamID source) override {
        return plat::steam::testing::IsUserInLobbyFor(plat::steam::testing::DefaultUserId(), user.ConvertToUint64(),
                                                      source.ConvertToUint64());
    }
    void ActivateGameOverlayToUser(const char* dialog, CSteamID user) override {
        FriendsState& state = Friends();
        std::lock_guard<std::mutex> lock(state.mutex);
        // A null dialog is recorded as an empty text. Openings stay in call order and repeated
        // ones are kept.
        state.openings.push_back({dialog != nullptr ? dialog : "", user.ConvertToUint64()});
    }
    void SetPlayedWith(CSteamID user) override {
        FriendsState& state = Friends();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Naming the same user twice leaves two entries; nothing is merged.
        state.playedWith.push_back(user.ConvertToUint64());
    }
};

OfflineFriends g_friends;

}  // namespace SteamFriendsDetail

// Only the accessor follows the platform's state, through SteamUtils(); the object itself is
// static, so a pointer fetched earlier still points to it after shutdown.
ISteamFriends* SteamFriends() { return SteamUtils() == nullptr ? nullptr : &SteamFriendsDetail::g_friends; }

namespace plat::steam::testing {

void ResetFriends() {
    SteamFriendsDetail::FriendsState& state = SteamFriendsDetail::Friends();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.openings.clear();
    state.playedWith.clear();
}

std::vector<OverlayOpening> GetOverlayOpenings() {
    SteamFriendsDetail::FriendsState& state = SteamFriendsDetail::Friends();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.openings;
}

}  // namespace plat::steam::testing

namespace plat::steam::testing {

std::vector<uint64_t> GetPlayedWith() {
    SteamFriendsDetail::FriendsState& state = SteamFriendsDetail::Friends();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.playedWith;
}

}  // namespace plat::steam::testing
