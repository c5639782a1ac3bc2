// A recording game for the NPC phantom manager: generator entries by handle (type, active, the
// character's state, player type), the character manager's state, the per-type times, and every
// call that shows, reports or tells the generator system something, as one text each, in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Network/Session/NetNpcPhantomGame.h"

namespace NetSessionTestSupport {

// Answers the manager's queries from public fields that a test fills in and may change between
// calls. Questions about a handle go through Find, so a handle without an entry behaves like a
// generator that does not exist. Calls that act on the game change none of those fields: they
// either become a line of text through Note, read back in order with Take, or, for vanishing and
// effect checks, only raise a count per handle. A test therefore moves a phantom to its next state
// itself, by editing its entry.
class NetNpcPhantomGameFake : public INetNpcPhantomGame {
public:
    // The defaults describe a living phantom on an active generator, so entries[5] alone is enough
    // to make handle 5 resolve with type 1.
    struct Entry {
        zk_uint8 type = 1;
        bool active = true;
        CharacterState character = kAlive;
        bool playerType = false;
    };

    bool IsGameMultiplayFlag() override { return multiplayFlag; }
    zk_int32 GetCharacterManagerState() override { return characterManagerState; }
    // An inactive generator still resolves; only a missing entry fails, and then *type is left
    // untouched.
    bool ResolveGenerator(zk_uint32 handle, zk_uint8* type) override {
        const Entry* entry = Find(handle);
        if (entry == nullptr) return false;
        *type = entry->type;
        return true;
    }
    bool IsGeneratorActive(zk_uint32 handle) override {
        const Entry* entry = Find(handle);
        return entry != nullptr && entry->active;
    }
    void NotifyPhantomPresent(zk_uint32 handle, zk_int32 flag) override {
        Note("present " + std::to_string(handle) + " " + std::to_string(flag));
    }
    void NotifyPhantomGone(zk_uint32 handle) override { Note("gone " + std::to_string(handle)); }
    CharacterCtrl* GetCharacter(zk_uint32 handle) override {
        const Entry* entry = Find(handle);
        // The pointer is a mark for "there is a character": it must not be dereferenced, and it is
        // the same for every handle, so it cannot tell two characters apart.
        return entry != nullptr && entry->character != kNoCharacter ? reinterpret_cast<CharacterCtrl*>(&characterMark)
                                                                    : nullptr;
    }
    CharacterState GetCharacterState(zk_uint32 handle) override {
        const Entry* entry = Find(handle);
        return entry != nullptr ? entry->character : kNoCharacter;
    }
    bool IsPlayerTypeCharacter(zk_uint32 handle) override {
        const Entry* entry = Find(handle);
        return entry != nullptr && entry->playerType && entry->character != kNoCharacter;
    }
    void StartVanish(zk_uint32 handle, zk_float32 seconds) override {
        (void)seconds;
        ++vanishCalls[handle];
    }
    void CheckPhantomEffects(zk_uint32 handle) override { ++effectChecks[handle]; }
    zk_float32 GetStayTime(zk_uint8 type) override {
        const auto found = stayTimes.find(type);
        // A type without an entry answers -1, which keeps it distinct from a stay time set to 0.
        return found != stayTimes.end() ? found->second : -1.0f;
    }
    zk_float32 GetTypeLeaveTime(zk_uint8 type) override {
        (void)type;
        return typeLeaveTime;
    }
    void ShowMultiplayNotice(zk_int32 number, zk_uint8 type) override {
        Note("notice " + std::to_string(number) + " " + std::to_string(type));
    }
    void ShowArrivalMessage(zk_uint32 handle, bool host) override {
        Note(std::string(host ? "host" : "guest") + " arrival " + std::to_string(handle));
    }
    void StartArrivalRumble() override { Note("rumble"); }
    void ShowNameMessage(zk_int32 messageId, zk_uint32 handle) override {
        Note("message " + std::to_string(messageId) + " " + std::to_string(handle));
    }
    void ReportMultiplayResult(zk_uint8 type, bool hostile, zk_uint32 handle) override {
        // Type 2 and handle 7 give "result 2 hostile 7" when hostile, else "result 2 7".
        Note("result " + std::to_string(type) + " " + (hostile ? "hostile " : "") + std::to_string(handle));
    }
    void NotifySummonSignOfPhantom(zk_uint8 type, zk_int32 value) override {
        Note("sign " + std::to_string(type) + " " + std::to_string(value));
    }

    // The calls noted since the last Take, and none kept.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::map<zk_uint32, Entry> entries;
    std::map<zk_uint8, zk_float32> stayTimes;
    zk_float32 typeLeaveTime = 0.0f;
    bool multiplayFlag = false;
    zk_int32 characterManagerState = 0;
    // Take does not reset these counts; they add up until the test clears them.
    std::map<zk_uint32, zk_int32> vanishCalls;
    std::map<zk_uint32, zk_int32> effectChecks;
    std::vector<std::string> calls;

private:
    // Looks up without inserting, so asking about an unknown handle never creates an entry.
    const Entry* Find(zk_uint32 handle) const {
        const auto found = entries.find(handle);
        return found != entries.end() ? &found->second : nullptr;
    }
    void Note(const std::string& what) { calls.push_back(what); }
    int characterMark = 0;
};

}  // namespace NetSessionTestSupport
