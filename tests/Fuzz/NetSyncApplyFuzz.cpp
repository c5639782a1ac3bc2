// Hands arbitrary bytes to the sync data receiver as a member's packet, over state kept from one
// input to the next: a manager with that member in a slot, and a container of two objects (20
// and 3 bytes) that takes the same bytes. No byte is written past an object or its mask, no mask
// bit past an object's size is ever set, and what a container holds after a body goes out through
// BuildUpdate and comes back through Apply to another container unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"

namespace NetSyncApplyFuzzDetail {

class SmallObject : public NetSyncObject {
public:
    void Reset() override { std::memset(m_data, 0, sizeof(m_data)); }
    const zk_uint8* GetData(zk_uint32& size) const override {
        size = sizeof(m_data);
        return m_data;
    }
    void SetData(const zk_uint8* data, zk_uint32 size) override {
        if (data != nullptr && size == sizeof(m_data)) std::memcpy(m_data, data, sizeof(m_data));
    }

private:
    zk_uint8 m_data[3] = {};
};

struct Pair {
    NetPlayerSyncObject player;
    SmallObject small;
    NetSyncContainer container;
    Pair() {
        container.Register(0, &player, 0.0f);
        container.Register(7, &small, 0.0f);
    }
};

void CheckMasks(const NetSyncContainer& container) {
    for (zk_uint8 id : {zk_uint8(0), zk_uint8(7)}) {
        const NetSyncContainer::Entry* entry = container.Find(id);
        if (entry == nullptr) std::abort();
        for (zk_uint32 i = entry->size; i < entry->MaskSize() * 8; ++i)
            if ((entry->Mask()[i / 8] >> (i % 8)) & 1u) std::abort();
    }
}

std::vector<zk_uint8> Bytes(const NetSyncObject& object) {
    zk_uint32 size = 0;
    const zk_uint8* data = object.GetData(size);
    return std::vector<zk_uint8>(data, data + size);
}

}  // namespace NetSyncApplyFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetSyncApplyFuzzDetail;
    static NetSessionTestSupport::NetSessionManagerFake session;
    static NetSyncDataManager* manager = [] {
        auto* made = new NetSyncDataManager(&session, nullptr);
        made->Initialize(nullptr);
        made->AddMember(NetSessionTestSupport::NetTestMember(2));
        return made;
    }();
    static Pair received;
    const zk_uint16 length = static_cast<zk_uint16>(size > 0xFFFF ? 0xFFFF : size);
    // A copy of exactly the given bytes, so the sanitizers see any read past them.
    std::vector<zk_uint8> body(data, data + length);
    manager->OnReceivePacket(NetPacketId::kSyncData, body.empty() ? nullptr : body.data(), length,
                             NetSessionTestSupport::NetTestMember(2));
    manager->Update();
    received.container.Apply(body.empty() ? nullptr : body.data(), length);
    CheckMasks(received.container);

    // Round trip: a sender holding the received state, with a full send asked, rebuilds it.
    Pair sender;
    Pair echo;
    const std::vector<zk_uint8> player = Bytes(received.player);
    const std::vector<zk_uint8> small = Bytes(received.small);
    sender.player.SetData(player.data(), static_cast<zk_uint32>(player.size()));
    sender.small.SetData(small.data(), static_cast<zk_uint32>(small.size()));
    sender.player.RequestFullSend();
    sender.small.RequestFullSend();
    std::vector<zk_uint8> out;
    if (!sender.container.BuildUpdate(out, 1.0f)) std::abort();
    if (!echo.container.Apply(out.data(), static_cast<zk_uint32>(out.size()))) std::abort();
    if (Bytes(echo.player) != player || Bytes(echo.small) != small) std::abort();
    return 0;
}
