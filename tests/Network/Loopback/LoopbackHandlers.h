// The loopback game server's request handlers: one function per request id over a LoopbackWorld,
// shared by the in-process path (LoopbackRequestServer through LoopbackInProcessServer) and the
// socket path (the game server over the datagram envelope). A handler parses its request with
// the generated message, changes the world, answers with the response message and may push to
// other players; Handle wraps it with the parse check and the world's fault scripts.
//
// Handlers register themselves per request id from any .cpp of the test programs:
//     const bool kRegistered = NetworkTest::LoopbackHandlers::Register(978, &HandleBreakInList);
// (in a named namespace, so that unity batches stay clean). The feature half (measurements,
// per-cell stores, signs, characters and status) is LoopbackFeatureHandlers.cpp.
//
// Every answer is the 16-byte response header (result, detail, cache lifetime 0, extra length 0)
// and the body; pushes go to the target player's connection under request 800. A request with no
// handler, or whose payload does not parse whole as its message (required fields included), is
// answered with result 1, detail 0 and no body, and recorded in the world's protocolErrors.
//
// The feature handlers' choices, beyond those LoopbackWorld.h documents:
// - A request naming an entry that does not exist, or that the sender may not change (another
//   player's sign or message), is answered with result 1, detail 2, and changes nothing.
// - 911 and 951 answer at most 1 MiB (1048576 bytes); a larger ask gets result 1, detail 3.
// - 942: per cell, the first count is the number of other players' messages, the second the
//   number of the asker's own (each newest first); the total cuts the whole list. Removed
//   messages are not listed; 941 enters one again as the newest.
// - 914, 942 and 946 take each listed cell once (its first entry); the list is newest first
//   over all cells and cut at the request's total.
// - 919 and 929 never list the asker's own signs, and do not match by the matching parameter.
// - Only the owner of a sign rejects a summon (922, 932), and only of a player who summoned it;
//   the rejection ends that summon. A summon names the sign's owner and id, and never the
//   summoner's own sign; the push carries the summoner's own session bytes from its request.
// - 946's record carries the cell of the recording in field 1 and the ghost id in field 2.
// - 950's other character ids are not kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Belko/common/src/Protobuf/MessageLite.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Network/Loopback/LoopbackWorld.h"

namespace NetworkTest {

struct LoopbackPush {
    uint32_t targetPlayerId = 0;
    uint32_t pushId = 0;
    Bytes body;  // the whole push message, its push id as field 1
};

// What the server does with one request.
struct LoopbackReply {
    bool answer = true;  // false: never answered (the client's time-out then gives result 3)
    int delayRounds = 0;  // answered this many server rounds later
    uint32_t result = 0;
    uint32_t detail = 0;
    Bytes body;
    std::vector<LoopbackPush> pushes;

    // The 16-byte response header and the body, as the wire carries it.
    Bytes ResponseBytes() const {
        Bytes bytes;
        PutU32(bytes, result);
        PutU32(bytes, detail);
        PutU32(bytes, 0);
        PutU32(bytes, 0);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }
};

// One request as a handler sees it.
class LoopbackCall {
public:
    LoopbackCall(LoopbackWorld& world, uint32_t playerId, uint32_t requestId, const Bytes& payload, LoopbackReply& reply)
        : world(world), playerId(playerId), requestId(requestId), payload(payload), reply(reply) {}

    LoopbackWorld& world;
    const uint32_t playerId;  // the authenticated sender
    const uint32_t requestId;
    const Bytes& payload;
    LoopbackReply& reply;

    // Parses the payload whole into the request message (required fields included); when it
    // fails the request is answered with result 1 and recorded as a protocol error, and the
    // handler returns at once.
    bool Parse(google_custom_ns::protobuf::MessageLite& request);
    // Sets the response body.
    void Answer(const google_custom_ns::protobuf::MessageLite& response) { reply.body = Serialise(response); }
    // Queues a push to a player.
    void Push(uint32_t targetPlayerId, uint32_t pushId, const google_custom_ns::protobuf::MessageLite& push) {
        reply.pushes.push_back(LoopbackPush{targetPlayerId, pushId, Serialise(push)});
    }
    // The allocator every message of the server lives on.
    static ZKKR::ZKAllocator* Heap() { return GetSystemHeapAllocator(); }
    static Bytes Serialise(const google_custom_ns::protobuf::MessageLite& message);
};

using LoopbackHandler = std::function<void(LoopbackCall&)>;

class LoopbackHandlers {
public:
    // Answers one request of an authenticated player: the handler of the id with the parse
    // check, then the world's fault script of the id (world.faults). The pushes come back in the
    // reply: the caller delivers them to the connected targets and records each with
    // world.RecordPush.
    static LoopbackReply Handle(LoopbackWorld& world, uint32_t playerId, uint32_t requestId, const Bytes& payload);

    // Registers the handler of a request id; false (the first kept, the id remembered in
    // Refused) when the id has one.
    static bool Register(uint32_t requestId, LoopbackHandler handler);
    // The ids whose registration was refused: two halves claiming one id.
    static const std::vector<uint32_t>& Refused() { return RefusedIds(); }
    static bool Has(uint32_t requestId) { return Table().count(requestId) != 0; }
    // The ids handled, ascending.
    static std::vector<uint32_t> Ids();

    // A push that the server sends of its own accord (905, 907, 908, or any test push): the
    // message with its push id as field 1.
    static LoopbackPush MakePush(uint32_t targetPlayerId, const google_custom_ns::protobuf::MessageLite& push);

private:
    static std::map<uint32_t, LoopbackHandler>& Table();
    static std::vector<uint32_t>& RefusedIds();
};

}  // namespace NetworkTest
