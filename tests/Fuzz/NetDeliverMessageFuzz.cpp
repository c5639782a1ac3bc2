// Hands arbitrary bytes to the session manager as one decoded message of a member's packet
// stream: the first byte chooses whether the local player is ready (bit 0) or arriving, the rest
// is the message (latency prefix, then a batch). Each input starts from the member just joined
// (its latency record waiting for the answer, its batch empty); the latency meter's own packets
// (2 and 3) and a receiver on type 19 see the batch's records. Nothing reads outside the message.
#include <cstdint>
#include <cstdlib>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Network/Session/NetSessionManager.h"

namespace NetDeliverMessageFuzzDetail {

const std::uint8_t* g_begin = nullptr;
const std::uint8_t* g_end = nullptr;
volatile std::uint32_t g_sum = 0;

class Receiver : public NetPacketReceiver {
public:
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle&) override {
        if (type != 19 || (body == nullptr) != (length == 0)) std::abort();
        if (body != nullptr && (body < g_begin || body + length > g_end)) std::abort();
        std::uint32_t sum = 0;
        for (zk_uint16 i = 0; i < length; ++i) sum += body[i];
        // Every byte is read (an out-of-bounds body shows under the sanitizers).
        g_sum = g_sum + sum;
    }
};

struct Session {
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
    NetSessionManager* manager = nullptr;
    Receiver receiver;
    ZKJT::JTPlayerDataHandle member;
};

Session& Get() {
    static Session* session = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKJTD::PlayerDataManager::Start();
        ZKJT::JTEventManager::Initialize();
        Session* made = new Session();
        made->manager = new NetSessionManager(nullptr, made->lock);
        if (!made->manager->Initialize()) std::abort();
        made->manager->RegisterPacketReceiver(19, 1, &made->receiver);
        made->manager->OnLibraryEvent(JTEvent(ZKJT::EVENT_CREATE_SESSION, true, 0));
        zk_uint8 id[8] = {0x01, 0x04, 0x00, 0x00, 0x01, 0x00, 0x10, 0x01};
        ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
        ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(id, 8), "member");
        made->member = players->GetOrCreateHandle(data);
        return made;
    }();
    return *session;
}

}  // namespace NetDeliverMessageFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetDeliverMessageFuzzDetail;
    Session& session = Get();
    if (size == 0) return 0;
    session.manager->OnLibraryEvent(JTEvent(ZKJT::EVENT_JOIN_PLAYER, 0, session.member));
    if (data[0] & 1) session.manager->SetOwnReady();
    else session.manager->SetOwnArriving();
    g_begin = data + 1;
    g_end = data + size;
    session.manager->DeliverMessage(session.member, size > 1 ? data + 1 : nullptr, static_cast<zk_uint32>(size - 1));
    session.manager->OnLibraryEvent(JTEvent(ZKJT::EVENT_LEAVE_PLAYER, 0, session.member));
    return 0;
}
