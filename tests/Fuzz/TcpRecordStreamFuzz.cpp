// Feeds an arbitrary byte stream, split at arbitrary points, to a connected TCP connection's record
// cutter. Findings sought: reads past the receive buffer, records that do not match the stream
// ([u16 big-endian length][payload], back to back), and a connection that stops reading without
// disconnecting while a whole record fits its buffer.
//
// Layout: byte 0 picks the receive capacity (16 to 271 bytes); then chunks, each [u8 n][n bytes]
// (a short last chunk takes what is left). Each chunk is what one receive hands over.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Network/Loopback/ScriptedTCPSocket.h"

namespace TcpRecordStreamFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

class Cutter : public Belko::Communication::TCPConnection {
public:
    Cutter() : TCPConnection(nullptr) {}
    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override {
        cut.push_back(static_cast<zk_uint8>(length >> 8));
        cut.push_back(static_cast<zk_uint8>(length));
        cut.insert(cut.end(), bytes, bytes + length);
    }
    std::vector<zk_uint8> cut;
};

}  // namespace TcpRecordStreamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TcpRecordStreamFuzz;
    if (size < 1) return 0;
    const zk_uint32 capacity = 16u + data[0];
    NetworkTest::ScriptedTCPSocket socket;
    std::vector<zk_uint8> stream;
    for (size_t at = 1; at < size;) {
        const size_t n = data[at] < size - at - 1 ? data[at] : size - at - 1;
        socket.chunks.emplace_back(data + at + 1, data + at + 1 + n);
        stream.insert(stream.end(), data + at + 1, data + at + 1 + n);
        at += 1 + n;
    }
    auto* connection = Belko::Communication::NewConnection<Cutter>();
    connection->AddRef();
    Check(connection->AttachSocket(&socket));
    connection->SetCapacities(capacity, capacity);
    Check(connection->Connect(0x7F000001u, 1));
    connection->AddReadiness(Belko::Communication::TCPConnection::kWritable);
    connection->Update();
    Check(connection->GetRawState() == Belko::Communication::TCPConnection::kConnected);
    for (size_t round = 0; round < size + 2 && connection->GetState() == 3; ++round) {
        connection->AddReadiness(Belko::Communication::TCPConnection::kReadable);
        connection->Update();
    }
    // What was cut is the stream's beginning, record for record.
    Check(connection->cut.size() <= stream.size());
    for (size_t i = 0; i < connection->cut.size(); ++i) Check(connection->cut[i] == stream[i]);
    if (connection->GetState() == 3) {
        // Still connected: what is left is less than one whole record.
        const size_t left = stream.size() - connection->cut.size();
        if (left >= 3) {
            const size_t length = static_cast<size_t>(stream[connection->cut.size()]) << 8 |
                                  stream[connection->cut.size() + 1];
            Check(left < length + 2);
            Check(length + 2 <= capacity);
        }
    }
    connection->Unref();
    return 0;
}
