// An in-process plain request server for the online client's tests, built from the wire layouts
// alone: it reads the packets the client sent (reassembling messages and inflating compressed
// ones, zlib with a 2^13 window), records every request message, and answers each under message
// id 0 with the client's 4-byte request header echoed and a 16-byte response header before the
// body. Scripts per request message id choose a delay (in Serve rounds, never in time), no reply,
// a duplicate reply, packets cut smaller and a compressed reply; Inject sends a server message
// (800, 903, 904, 906) of its own. A handler hook (set by LoopbackInProcessServer) answers the
// ids that have no script of their own from the loopback world.
#pragma once

#include <zlib.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "Network/Loopback/RecordingCSSocket.h"
#include "Network/Loopback/WireBuilders.h"

namespace NetworkTest {

class LoopbackRequestServer {
public:
    struct Script {
        zk_uint32 result = 0;
        zk_uint32 detail = 0;
        zk_uint32 lifetime = 0;
        Bytes extraHeader;
        Bytes body;
        int delayRounds = 0;
        bool noReply = false;
        bool duplicate = false;
        size_t packetBody = 1024 - 12;  // body bytes per packet
        bool compressed = false;
    };
    struct Request {
        zk_uint32 messageId;
        Bytes header;
        Bytes payload;
    };

    // deliver hands one packet to the client's connection.
    explicit LoopbackRequestServer(std::function<void(const Bytes&)> deliver) : m_deliver(std::move(deliver)) {}

    std::map<zk_uint32, Script> scripts;  // by request message id
    Script defaultScript;
    // Answers a request whose id has no script: fills the reply and returns true, or returns
    // false to leave it to the default script.
    std::function<bool(const Request&, Script*)> handler;
    std::vector<Request> received;
    int badPackets = 0;

    // Takes what the client flushed to the socket, answers what is due, and counts a round.
    void Serve(RecordingCSSocket& socket) {
        std::vector<Bytes> packets;
        packets.swap(socket.output.flushed);
        for (const Bytes& packet : packets) Receive(packet);
        std::deque<Pending> still;
        std::vector<Bytes> due;
        for (Pending& p : m_pending) {
            if (p.rounds-- > 0) {
                still.push_back(p);
            } else {
                due.insert(due.end(), p.packets.begin(), p.packets.end());
            }
        }
        m_pending.swap(still);
        for (const Bytes& packet : due) m_deliver(packet);
    }

    // A server message with a zero request header, delivered at once.
    void Inject(zk_uint32 messageId, const Bytes& payload) {
        for (const Bytes& packet : Frame(MakeRequestMessage(messageId, Bytes(4, 0), payload), 1024 - 12, false))
            m_deliver(packet);
    }

    // One packet from the client.
    void Receive(const Bytes& packet) {
        if (packet.size() < 12) {
            ++badPackets;
            return;
        }
        const PacketHeader h = ReadPacketHeader(packet);
        const size_t headerSize = h.index == 0 && h.compressed ? 16 : 12;
        if (packet.size() < headerSize || packet.size() - headerSize != h.bodySize) {
            ++badPackets;
            return;
        }
        Assembly& a = m_assembly[h.transferId];
        if (h.index == 0) {
            a = Assembly();
            a.total = h.total;
            a.compressed = h.compressed;
            if (h.compressed) a.uncompressedSize = GetU32(packet.data() + 12);
        } else if (h.index != a.nextIndex) {
            ++badPackets;
            m_assembly.erase(h.transferId);
            return;
        }
        a.nextIndex = h.index + 1;
        a.data.insert(a.data.end(), packet.begin() + static_cast<std::ptrdiff_t>(headerSize), packet.end());
        if (a.data.size() < a.total) return;
        Bytes message = a.data;
        const bool compressed = a.compressed;
        const zk_uint32 uncompressedSize = a.uncompressedSize;
        m_assembly.erase(h.transferId);
        if (compressed && !Inflate(message, uncompressedSize)) {
            ++badPackets;
            return;
        }
        OnMessage(message);
    }

    static bool Inflate(Bytes& data, zk_uint32 size) {
        Bytes out(size);
        z_stream s{};
        if (inflateInit2(&s, 13) != Z_OK) return false;
        s.next_in = data.data();
        s.avail_in = static_cast<uInt>(data.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (r != Z_STREAM_END || s.avail_out != 0) return false;
        data.swap(out);
        return true;
    }

    static Bytes Deflate(const Bytes& data) {
        z_stream s{};
        deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 13, 8, Z_DEFAULT_STRATEGY);
        Bytes out(deflateBound(&s, static_cast<uLong>(data.size())));
        s.next_in = const_cast<Bytef*>(data.data());
        s.avail_in = static_cast<uInt>(data.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }

    // The packets of one message: packetBody bytes of body each (the first compressed packet
    // carries the uncompressed size as a 16-byte header and four bytes less).
    std::vector<Bytes> Frame(const Bytes& message, size_t packetBody, bool compressed) {
        const uint16_t transferId = ++m_transferId == 0 ? ++m_transferId : m_transferId;
        const Bytes wire = compressed ? Deflate(message) : message;
        std::vector<Bytes> packets;
        size_t at = 0;
        uint16_t index = 0;
        do {
            const size_t room = compressed && index == 0 ? packetBody - 4 : packetBody;
            const size_t n = wire.size() - at < room ? wire.size() - at : room;
            const Bytes part(wire.begin() + static_cast<std::ptrdiff_t>(at),
                             wire.begin() + static_cast<std::ptrdiff_t>(at + n));
            Bytes p;
            PutU16(p, transferId);
            p.push_back(compressed ? 1 : 0);
            p.push_back(0);
            PutU32(p, static_cast<uint32_t>(wire.size()));
            PutU16(p, index);
            PutU16(p, static_cast<uint32_t>(n));
            if (compressed && index == 0) PutU32(p, static_cast<uint32_t>(message.size()));
            p.insert(p.end(), part.begin(), part.end());
            packets.push_back(p);
            ++index;
            at += n;
        } while (at < wire.size());
        return packets;
    }

private:
    struct Assembly {
        zk_uint32 total = 0;
        bool compressed = false;
        zk_uint32 uncompressedSize = 0;
        zk_uint32 nextIndex = 0;
        Bytes data;
    };
    struct Pending {
        int rounds;
        std::vector<Bytes> packets;
    };

    void OnMessage(const Bytes& m) {
        if (m.size() < 12) {
            ++badPackets;
            return;
        }
        const zk_uint32 h = GetU32(m.data());
        if (h < 8 || h > m.size()) {
            ++badPackets;
            return;
        }
        Request request{GetU32(m.data() + 4), Bytes(m.begin() + 8, m.begin() + h), Bytes(m.begin() + h, m.end())};
        received.push_back(request);
        // Without the 4-byte request header there is nothing to answer to.
        if (request.header.size() != 4) return;
        auto found = scripts.find(request.messageId);
        Script handled;
        const bool byHandler = found == scripts.end() && handler && handler(request, &handled);
        const Script& script = found != scripts.end() ? found->second : byHandler ? handled : defaultScript;
        if (script.noReply) return;
        Bytes body;
        PutU32(body, script.result);
        PutU32(body, script.detail);
        PutU32(body, script.lifetime);
        PutU32(body, static_cast<zk_uint32>(script.extraHeader.size()));
        body.insert(body.end(), script.extraHeader.begin(), script.extraHeader.end());
        body.insert(body.end(), script.body.begin(), script.body.end());
        const Bytes reply = MakeRequestMessage(0, request.header, body);
        for (int copy = 0; copy < (script.duplicate ? 2 : 1); ++copy)
            m_pending.push_back(Pending{script.delayRounds, Frame(reply, script.packetBody, script.compressed)});
    }

    std::function<void(const Bytes&)> m_deliver;
    std::map<zk_uint32, Assembly> m_assembly;
    std::deque<Pending> m_pending;
    uint16_t m_transferId = 0x4000;
};

}  // namespace NetworkTest
