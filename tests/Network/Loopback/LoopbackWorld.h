// The loopback game server's world: everything the server keeps between requests, in memory,
// read back by the tests. The handlers (LoopbackHandlers.h) change it; nothing here talks to a
// client.
//
// How the server works inside, where the client's side leaves it open:
// - Ids count up from 1 per store (characters, bloodstains, blood messages, ghosts, signs,
//   mirror-knight signs, ranking entries); an id is never given twice, also after a removal.
// - Every list is newest first: the entry made (or re-entered, or refreshed for signs) last
//   comes first.
// - Time is the world's manual clock (seconds, moved only by the test or the program's own loop);
//   nothing reads the wall clock and nothing sleeps. Signs and mirror-knight signs live
//   kSignLifetimeSeconds from their creation or last refresh.
// - The only randomness is the world's generator, seeded by the test (the bytes of a download
//   measurement): the same script and seed give the same ids and bytes.
// - A player is known by the player id the connection authenticated (the login's answer, or the
//   one given on the in-process path); its user id is the one it logged in with, else the player
//   id as sixteen lower-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Network/Loopback/WireBuilders.h"

namespace NetworkTest {

// One top-level field's wire bytes (key and value) of a message, used where the server keeps a
// message by field rather than whole.
struct LoopbackWireField {
    uint32_t number = 0;
    uint32_t wireType = 0;
    Bytes bytes;  // the key and the value
    Bytes payload;  // a length-delimited field's bytes after its length
};

// A recorded message from a player: who sent it, its request (or push) id and its payload.
struct LoopbackRecord {
    uint32_t playerId = 0;
    uint32_t requestId = 0;
    Bytes payload;
};

// A push the server sent (or tried to: a player not connected does not receive it).
struct LoopbackPushRecord {
    uint32_t targetPlayerId = 0;
    uint32_t pushId = 0;
    Bytes body;
    bool delivered = false;
};

struct LoopbackPlayer {
    uint32_t playerId = 0;
    std::string userId;
    // The merged status picture: the serialised Marn2PlayerData::AllStatus built from every 952
    // of this player, field by field (a present field overwrites, an absent one keeps).
    Bytes status;
    // The character set by 950 (0 before).
    uint32_t loginCharacterId = 0;
    bool connected = false;
};

struct LoopbackCharacter {
    uint32_t playerId = 0;
    uint32_t characterId = 0;
    Bytes data;
};

struct LoopbackBloodstain {
    uint32_t id = 0;
    uint32_t playerId = 0;
    uint32_t areaId = 0;
    uint32_t cellId = 0;
    Bytes data;
    Bytes replay;  // the death recording, answered by 915
    uint64_t order = 0;
};

struct LoopbackBloodMessage {
    uint32_t id = 0;
    uint32_t playerId = 0;
    uint32_t characterId = 0;
    uint32_t areaId = 0;
    uint32_t cellId = 0;
    Bytes data;
    uint32_t ratingCount = 0;
    bool removed = false;  // 940; 941 enters it again
    uint64_t order = 0;
};

struct LoopbackGhost {
    uint32_t id = 0;
    uint32_t playerId = 0;
    uint32_t areaId = 0;
    uint32_t cellId = 0;
    Bytes data;
    uint64_t order = 0;
};

// A summon sign (916) or a mirror-knight sign (926; area and cell 0, type 0).
struct LoopbackSign {
    uint32_t id = 0;
    uint32_t ownerPlayerId = 0;
    uint32_t areaId = 0;
    uint32_t cellId = 0;
    uint32_t signType = 0;
    Bytes matchingParameter;  // the serialised MatchingParameter as the owner sent it
    Bytes data;
    uint64_t expiresAt = 0;  // clock seconds
    uint64_t order = 0;
    std::set<uint32_t> summoners;  // players who summoned it (920 / 930)
};

// A registration of the multiplayer features: a quick-match entry (985), or a pending break-in,
// visit or quick-match application, as their handlers keep them.
struct LoopbackRegistration {
    enum class Kind { QuickMatch, BreakIn, Visit, QuickMatchJoin };
    Kind kind = Kind::QuickMatch;
    uint32_t type = 0;  // the feature's kind number (break-in 0-3, visitor 0-2, quick match 0-1)
    uint32_t playerId = 0;  // the registered host, or the applicant
    uint32_t targetPlayerId = 0;  // for an application: the player applied to
    uint32_t areaId = 0;
    uint32_t domainId = 0;
    Bytes matchingParameter;
    uint64_t order = 0;
};

struct LoopbackRankingEntry {
    uint32_t playerId = 0;
    uint32_t characterId = 0;
    uint32_t powerStoneCount = 0;
    Bytes playerInfo;
    uint64_t order = 0;
};

// An operators' announcement of 1004.
struct LoopbackAnnouncement {
    uint32_t values[3] = {0, 0, 0};
    std::string firstText;
    std::string secondText;
    bool hasDate = false;
    uint32_t date[7] = {0, 0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second, millisecond
};

// A fault script for one request id: the next `times` requests of that id (every one with -1)
// are answered so. Faults that replace the answer (result, noAnswer) leave the world as it was;
// the others change only the bytes that go out.
struct LoopbackFault {
    uint32_t result = 0;  // not 0: answered with this result and detail and no body
    uint32_t detail = 0;
    bool noAnswer = false;
    int delayRounds = 0;
    bool truncateBody = false;  // the body loses its second half (at least its last byte)
    uint32_t dropField = 0;  // not 0: every top-level occurrence of this field leaves the body
    uint32_t pushId = 0;  // not 0: the answer's pushes go out under this push id instead
    int times = -1;
};

class LoopbackWorld {
public:
    static constexpr uint64_t kSignLifetimeSeconds = 120;

    explicit LoopbackWorld(uint32_t seed = 1) : m_random(seed == 0 ? 0x9E3779B9u : seed) {}

    // The manual clock, in seconds.
    uint64_t Now() const { return m_now; }
    void AdvanceSeconds(uint64_t seconds) { m_now += seconds; }

    // The player of an authenticated id, made on first use (user id as sixteen hexadecimal
    // digits unless Join gave one).
    LoopbackPlayer& Player(uint32_t playerId);
    const LoopbackPlayer* FindPlayer(uint32_t playerId) const;
    // A connection authenticated the player: it is connected and takes the user id (when not
    // empty).
    LoopbackPlayer& Join(uint32_t playerId, const std::string& userId = std::string());
    void Leave(uint32_t playerId);
    // Connected players in ascending id order.
    std::vector<uint32_t> ConnectedPlayers() const;

    // Merges a serialised AllStatus into the player's picture, field by field: a sub-message
    // present in the update is merged field by field (each field present there replaces every
    // entry of that field, lists and groups included), absent ones keep theirs. False, with the
    // picture unchanged, when the update is not well-formed wire bytes.
    bool MergeStatus(uint32_t playerId, const Bytes& allStatus);

    // The next id of a store (1 upwards), and a tick that orders entries (newest has the highest).
    uint32_t NextId(const std::string& store) { return ++m_ids[store]; }
    uint64_t NextOrder() { return ++m_order; }
    // A 32-bit word of the world's generator (xorshift32 from the seed).
    uint32_t NextRandom() {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 17;
        m_random ^= m_random << 5;
        return m_random;
    }

    // The stores. Kept public so that handlers and tests read them directly.
    std::map<uint32_t, LoopbackPlayer> players;
    std::vector<LoopbackCharacter> characters;
    std::vector<LoopbackBloodstain> bloodstains;
    std::vector<LoopbackBloodMessage> bloodMessages;
    std::vector<LoopbackGhost> ghosts;
    std::vector<LoopbackSign> signs;
    std::vector<LoopbackSign> mirrorKnightSigns;
    std::vector<LoopbackRegistration> registrations;
    std::vector<LoopbackRankingEntry> ranking;
    // The two announcement lists 1004 answers: the caller's first and second result lists.
    std::vector<LoopbackAnnouncement> firstAnnouncements;
    std::vector<LoopbackAnnouncement> secondAnnouncements;

    // Notifications, in arrival order (984, 1000-1003, 1005, 1009, 1010, 1014, 1015, 1017, ...).
    std::vector<LoopbackRecord> notifications;
    // Requests that did not parse as their message, or had no handler (answered with result 1).
    std::vector<LoopbackRecord> protocolErrors;
    // Relays (800) that were dropped: a push id not allowed, or a body that is not its message.
    std::vector<LoopbackRecord> droppedRelays;
    // Every push, in the order sent.
    std::vector<LoopbackPushRecord> pushes;
    void RecordPush(uint32_t targetPlayerId, uint32_t pushId, const Bytes& body, bool delivered) {
        pushes.push_back(LoopbackPushRecord{targetPlayerId, pushId, body, delivered});
    }
    // When set, every request handled is written here as one line (the server program's log).
    std::FILE* requestLog = nullptr;
    // Fault scripts by request id (LoopbackHandlers::Handle applies them).
    std::map<uint32_t, LoopbackFault> faults;

    // Store look-ups; null when absent.
    LoopbackCharacter* FindCharacter(uint32_t playerId, uint32_t characterId);
    LoopbackSign* FindSign(uint32_t signId);
    LoopbackSign* FindMirrorKnightSign(uint32_t signId);
    LoopbackBloodMessage* FindBloodMessage(uint32_t messageId);
    // Signs whose lifetime ended are dropped (called before a sign request is handled).
    void ExpireSigns();

    // Splits well-formed wire bytes into their top-level fields (a group with its end key is one
    // field); false when malformed.
    static bool SplitFields(const Bytes& body, std::vector<LoopbackWireField>* fields);

private:
    uint64_t m_now = 0;
    uint64_t m_order = 0;
    uint32_t m_random;
    std::map<std::string, uint32_t> m_ids;
};

}  // namespace NetworkTest
