/*
 * Turns one request into a reply by looking up its id in a process-wide handler table, with the
 * world's fault script applied around the handler. A scripted silence or result ends the request
 * before the handler runs, while scripted damage to the body or push ids is done to the finished
 * reply. Handlers fill that reply through a LoopbackCall, and Register must have added a handler
 * before its id can be served.
 */
#include "Network/Loopback/LoopbackHandlers.h"

#include <cstdio>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace NetworkTest {

namespace LoopbackHandlersWire {

void PutVarint(Bytes& out, uint64_t value) {
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300
    // becomes AC 02.
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// The body without any top-level field of that number; unchanged when it is not well-formed.
Bytes WithoutField(const Bytes& body, uint32_t number) {
    std::vector<LoopbackWireField> fields;
    if (!LoopbackWorld::SplitFields(body, &fields)) return body;
    Bytes out;
    for (const LoopbackWireField& f : fields)
        if (f.number != number) out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    return out;
}

// The push with its field 1 (the push id) replaced.
Bytes WithPushId(const Bytes& body, uint32_t pushId) {
    Bytes out;
    // 0x08 is the key of field 1 as a varint (1 << 3 | 0).
    PutVarint(out, 0x08);
    PutVarint(out, pushId);
    const Bytes rest = WithoutField(body, 1);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace LoopbackHandlersWire

bool LoopbackCall::Parse(google_custom_ns::protobuf::MessageLite& request) {
    static const uint8_t kNothing = 0;
    // data() of an empty vector may be null, so an empty payload is parsed from a real address
    // with length 0.
    const void* data = payload.empty() ? &kNothing : payload.data();
    if (request.ParseFromArray(data, static_cast<int>(payload.size()))) return true;
    // Clears whatever the handler had already put in the reply, queued pushes included.
    reply.result = 1;
    reply.detail = 0;
    reply.body.clear();
    reply.pushes.clear();
    world.protocolErrors.push_back(LoopbackRecord{playerId, requestId, payload});
    return false;
}

Bytes LoopbackCall::Serialise(const google_custom_ns::protobuf::MessageLite& message) {
    Bytes bytes(static_cast<size_t>(message.ByteSize()));
    if (!bytes.empty() && !message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()))) bytes.clear();
    return bytes;
}

std::map<uint32_t, LoopbackHandler>& LoopbackHandlers::Table() {
    // Built on first use, so registrations from static initialisers in other .cpp files work in
    // whatever order they run.
    static std::map<uint32_t, LoopbackHandler> table;
    return table;
}

std::vector<uint32_t>& LoopbackHandlers::RefusedIds() {
    static std::vector<uint32_t> refused;
    return refused;
}

bool LoopbackHandlers::Register(uint32_t requestId, LoopbackHandler handler) {
    if (Table().emplace(requestId, std::move(handler)).second) return true;
    RefusedIds().push_back(requestId);
    return false;
}

std::vector<uint32_t> LoopbackHandlers::Ids() {
    std::vector<uint32_t> ids;
    for (const auto& entry : Table()) ids.push_back(entry.first);
    return ids;
}

LoopbackPush LoopbackHandlers::MakePush(uint32_t targetPlayerId, const google_custom_ns::protobuf::MessageLite& push) {
    LoopbackPush made;
    made.targetPlayerId = targetPlayerId;
    made.body = LoopbackCall::Serialise(push);
    Marn2RequestMessage::PushRequestHeader header(LoopbackCall::Heap());
    // The partial parse accepts a header whose required fields are missing; if parsing fails,
    // pushId stays 0.
    if (!made.body.empty() && header.ParsePartialFromArray(made.body.data(), static_cast<int>(made.body.size())))
        made.pushId = header.request_id();
    return made;
}

LoopbackReply LoopbackHandlers::Handle(LoopbackWorld& world, uint32_t playerId, uint32_t requestId,
                                       const Bytes& payload) {
    LoopbackReply reply;
    world.Player(playerId);
    LoopbackFault fault;
    auto scripted = world.faults.find(requestId);
    // A positive count is used up one per request, 0 means spent, and a negative count never runs
    // out. The copy is taken before the countdown, so the last use still applies in full.
    if (scripted != world.faults.end() && scripted->second.times != 0) {
        fault = scripted->second;
        if (scripted->second.times > 0) --scripted->second.times;
    }
    // Set before the early returns, so a scripted result is delayed too.
    reply.delayRounds = fault.delayRounds;
    if (fault.noAnswer) {
        reply.answer = false;
        return reply;
    }
    if (fault.result != 0) {
        reply.result = fault.result;
        reply.detail = fault.detail;
        return reply;
    }
    auto handler = Table().find(requestId);
    if (handler == Table().end()) {
        reply.result = 1;
        world.protocolErrors.push_back(LoopbackRecord{playerId, requestId, payload});
        return reply;
    }
    LoopbackCall call(world, playerId, requestId, payload, reply);
    handler->second(call);
    if (world.requestLog != nullptr) {
        std::fprintf(world.requestLog, "LoopbackGameServer: player %u request %u: result %u, %zu pushes\n", playerId,
                     requestId, unsigned(reply.result), reply.pushes.size());
        std::fflush(world.requestLog);
    }
    // Halving rounds down: 5 bytes leave 2. It runs before the field is dropped, so a cut that
    // breaks the last field leaves WithoutField nothing well-formed and the body stays as cut.
    if (fault.truncateBody && !reply.body.empty()) reply.body.resize(reply.body.size() / 2);
    if (fault.dropField != 0) reply.body = LoopbackHandlersWire::WithoutField(reply.body, fault.dropField);
    if (fault.pushId != 0) {
        for (LoopbackPush& push : reply.pushes) {
            // The id is held both beside the body and inside it, so both change together.
            push.pushId = fault.pushId;
            push.body = LoopbackHandlersWire::WithPushId(push.body, fault.pushId);
        }
    }
    return reply;
}

}  // namespace NetworkTest
