// Hands arbitrary bytes to the batcher's dispatch as a member's batch: the first byte sets the
// local player's member state (bits 0-1) and the game's phase (bits 2-3: 2, -1, 0 or 1), the rest
// is the batch. Types 0 to 7 have receivers of minimum states 0 to 3; a receiver is called only
// for a whole record, at the state it asked for, with a null body exactly when the body is empty,
// and every body byte it reads lies inside the batch.
#include <cstdint>
#include <cstdlib>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

namespace NetBatchDispatchFuzzDetail {

zk_int32 g_phase = 2;
zk_int32 g_ownState = 3;
const std::uint8_t* g_begin = nullptr;
const std::uint8_t* g_end = nullptr;
volatile std::uint32_t g_sum = 0;

zk_int32 Phase() { return g_phase; }

class Owner : public NetP2pBatchOwner {
public:
    bool HasBatchSession() const override { return true; }
    bool IsOwnStateAtLeast(zk_int32 level) const override { return g_ownState >= level; }
    bool SendBatch(const void*, zk_uint32, const ZKJT::JTPlayerDataHandle&) override { return true; }
};

class Receiver : public NetPacketReceiver {
public:
    explicit Receiver(zk_int32 minimum) : m_minimum(minimum) {}
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle&) override {
        if (type > 7 || g_ownState < m_minimum || g_phase == 0 || g_phase == 1) std::abort();
        if ((body == nullptr) != (length == 0)) std::abort();
        if (body != nullptr && (body < g_begin || body + length > g_end)) std::abort();
        std::uint32_t sum = 0;
        for (zk_uint16 i = 0; i < length; ++i) sum += body[i];
        // Every byte is read (an out-of-bounds body shows under the sanitizers).
        g_sum = g_sum + sum;
    }

private:
    zk_int32 m_minimum;
};

}  // namespace NetBatchDispatchFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetBatchDispatchFuzzDetail;
    static Owner owner;
    static Receiver* receivers[8];
    static NetP2pPacketBatcher* batcher = [] {
        NetP2pPacketBatcher* made = new NetP2pPacketBatcher(&owner);
        made->SetPhaseQuery(&Phase);
        for (zk_int32 i = 0; i < 8; ++i) {
            receivers[i] = new Receiver(i % 4);
            made->RegisterReceiver(static_cast<zk_uint8>(i), i % 4, receivers[i]);
        }
        return made;
    }();
    if (size == 0) return 0;
    static const zk_int32 kPhases[4] = {2, -1, 0, 1};
    g_ownState = data[0] & 3;
    g_phase = kPhases[(data[0] >> 2) & 3];
    g_begin = data + 1;
    g_end = data + size;
    batcher->Dispatch(size > 1 ? data + 1 : nullptr, static_cast<zk_uint32>(size - 1), ZKJT::JTPlayerDataHandle());
    return 0;
}
