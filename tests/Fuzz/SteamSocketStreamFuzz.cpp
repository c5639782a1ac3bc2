// Drives the peer-to-peer path of a session channel with arbitrary steps: two scripted peers send
// packets of any size to the in-process client, the reader takes them off with buffers of any
// size, strips the 2-byte port and pushes the payload into an input stream whose ring starts small
// and grows, and the game reads that stream in reads of any size; sessions are accepted and
// closed, the stream reset and reopened, and this side writes messages of any size on a reliable
// and an unreliable output stream. The first byte picks the ring size (16 << (bits 0-2)). Each
// later step is a selector byte and, where it needs one, a 16-bit little-endian size or a size
// byte. What is read always equals what a plain queue of the pushed messages holds, a message is
// sent whole or not at all, and nothing reads outside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"
#include "Platform/Steam/SteamNetworking.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamSocketStreamFuzz {

typedef std::vector<std::uint8_t> Bytes;

constexpr std::uint64_t kPeers[2] = {0x0110000100000101ull, 0x0110000100000102ull};

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool Has(std::size_t count) const { return size - at >= count; }
    std::uint8_t Byte() { return Has(1) ? data[at++] : 0; }
    std::uint16_t Size16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
};

class Accepter {
public:
    Accepter() : m_callback(this, &Accepter::OnRequest) {}
    void OnRequest(P2PSessionRequest_t* request) {
        if (accept) SteamNetworking()->AcceptP2PSessionWithUser(request->m_steamIDRemote);
    }
    bool accept = true;

private:
    CCallback<Accepter, P2PSessionRequest_t> m_callback;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

// The messages of the input stream as a plain queue: the current one with its read offset first.
struct Model {
    std::deque<Bytes> messages;
    std::size_t offset = 0;
};

void ReadAndCompare(ZKJTD::SteamSocketInputStream& stream, Model& model, zk_uint32 size) {
    // Empty messages in front are consumed by starting them; the model does the same.
    while (!model.messages.empty() && model.messages.front().empty()) {
        Check(stream.GetRemainingSize() == 0);
        model.messages.pop_front();
        model.offset = 0;
    }
    Bytes buffer(size + 1, 0xEE);
    const zk_int32 read = stream.Read(buffer.data(), size);
    if (model.messages.empty()) {
        Check(read == 0);
        return;
    }
    const Bytes& current = model.messages.front();
    const std::size_t left = current.size() - model.offset;
    const std::size_t expected = size < left ? size : left;
    Check(read == static_cast<zk_int32>(expected));
    Check(std::memcmp(buffer.data(), current.data() + model.offset, expected) == 0);
    Check(buffer[size] == 0xEE);
    model.offset += expected;
    if (model.offset == current.size() && expected != 0) {
        model.messages.pop_front();
        model.offset = 0;
    }
}

void Run(Input& in) {
    namespace testing = plat::steam::testing;
    testing::Reset();
    if (!SteamAPI_Init()) std::abort();
    ISteamNetworking* net = SteamNetworking();
    Accepter accepter;

    ZKJTD::SteamSocketInputStream input;
    Check(input.Initialize(16u << (in.Byte() & 7)));
    Model model;
    ZKJTD::SteamSocketOutputStream reliable;
    ZKJTD::SteamSocketOutputStream unreliable;
    Check(reliable.Configure(JTDataType::Control()));
    Check(unreliable.Configure(JTDataType(5, JTDataType::kLibraryKind, 77, 0, 64, 64, 0)));
    reliable.SetDestination(kPeers[0]);
    unreliable.SetDestination(kPeers[1]);
    Bytes scratch;

    for (int steps = 0; steps < 512 && in.Has(1); ++steps) {
        const std::uint8_t selector = in.Byte();
        const std::uint64_t peer = kPeers[(selector >> 3) & 1];
        switch (selector & 7) {
            case 0: {  // a peer sends a packet
                const std::uint16_t size = in.Size16();
                scratch.assign(size, 0);
                for (std::uint16_t i = 0; i < size && in.Has(1); ++i) scratch[i] = in.Byte();
                const int32_t type = (selector & 0x10) != 0 ? k_EP2PSendReliable : k_EP2PSendUnreliable;
                const bool sent = testing::SendP2PFromPeer(peer, scratch.data(), size, type, 0);
                Check(sent == (type == k_EP2PSendReliable || size <= k_cbMaxSteamP2PUnreliablePacket));
                break;
            }
            case 1:  // callbacks, accepting or not
                accepter.accept = (selector & 0x10) != 0;
                SteamAPI_RunCallbacks();
                break;
            case 2: {  // the packet reader, with a buffer of any size
                const zk_uint32 bufferSize = in.Size16();
                uint32_t available = 0;
                const bool has = net->IsP2PPacketAvailable(&available, 0);
                Bytes buffer(bufferSize + 1, 0xEE);
                uint32_t size = 0xFFFFFFFFu;
                CSteamID sender;
                const bool read = net->ReadP2PPacket(buffer.data(), bufferSize, &size, &sender, 0);
                Check(buffer[bufferSize] == 0xEE);
                if (!has) {
                    Check(!read);
                    break;
                }
                Check(size == available);
                Check(sender.ConvertToUint64() == kPeers[0] || sender.ConvertToUint64() == kPeers[1]);
                if (!read) {
                    Check(size > bufferSize);
                    // A packet too large for the reader is dropped with its sender's session.
                    net->CloseP2PSessionWithUser(sender);
                    break;
                }
                if (size < 2) break;
                const zk_uint64 result = input.Push(buffer.data() + 2, size - 2);
                if (result == 0) model.messages.emplace_back(buffer.begin() + 2, buffer.begin() + size);
                else Check(result >> 32 == 0x8001101Eu || result >> 32 == 0x8001101Fu);
                break;
            }
            case 3:  // the game reads
                ReadAndCompare(input, model, in.Byte());
                break;
            case 4:
                if ((selector & 0x10) != 0) {
                    input.Reset();
                } else {
                    Check(input.Open());
                }
                model.messages.clear();
                model.offset = 0;
                break;
            case 5: {  // this side writes
                ZKJTD::SteamSocketOutputStream& stream = (selector & 0x10) != 0 ? reliable : unreliable;
                const zk_uint32 size = in.Size16() % 2200;
                scratch.assign(size, static_cast<std::uint8_t>(selector));
                testing::ClearP2PSends();
                const zk_uint32 written = stream.Write(scratch.data(), size);
                const std::vector<testing::P2PSend> sends = testing::GetP2PSends();
                if (size <= stream.GetWritableSize()) {
                    Check(written == size && sends.size() == 1 && sends[0].bytes.size() == size + 2u);
                    Check(std::memcmp(sends[0].bytes.data() + 2, scratch.data(), size) == 0);
                } else {
                    Check(written == 0 && sends.empty());
                }
                break;
            }
            case 6:
                net->CloseP2PSessionWithUser(CSteamID(peer));
                break;
            default:
                net->AcceptP2PSessionWithUser(CSteamID(peer));
                break;
        }
    }
    // Everything still stored reads back in order.
    for (int i = 0; i < 4096 && !model.messages.empty(); ++i) ReadAndCompare(input, model, 0xFFFF);
    Check(model.messages.empty());
    SteamAPI_Shutdown();
    testing::Reset();
}

}  // namespace SteamSocketStreamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SteamSocketStreamFuzz::Input in{data, size};
    SteamSocketStreamFuzz::Run(in);
    return 0;
}
