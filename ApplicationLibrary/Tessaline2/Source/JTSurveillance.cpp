/*
 * Drives the Steam side of sign-in tracking through one instance that the public entry points at
 * the end create, initialise and destroy. Bringing it up checks Steam, reports the LAN, starts the
 * player data manager and the thread, then builds the local player, since each step relies on
 * earlier ones. From then on sign-in changes arrive as Steam callbacks, which update an atomic
 * flag and post an event under one lock, so that flag and events change in the same order.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"

#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamUserStats.h"

namespace ZKJTD {

namespace SurveillanceDetail {

constexpr zk_int32 kStackSize = 8192;
constexpr zk_int32 kCycleMicroseconds = 16666;

// Recreated on demand after Finalize deleted it.
struct Lifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

typedef ZKUT::ZKSingleton<SteamSurveillance, Lifetime> Singleton;

// The surveillance-started flag of the public entry points.
std::atomic<bool> g_started{false};
// The live instance (the singleton's or a test's own), for look-ups that must not create one.
std::atomic<SteamSurveillance*> g_live{nullptr};

}  // namespace SurveillanceDetail

// ---- Base ---------------------------------------------------------------------------------------

SurveillanceBase::SurveillanceBase()
    : Thread("Tessaline Surveillance", SurveillanceDetail::kStackSize, SurveillanceDetail::kCycleMicroseconds),
      m_lanConnected(false) {}

SurveillanceBase::~SurveillanceBase() {}

// The flag is tested and set under one lock, so two concurrent callers cannot both post the event.
// Nothing here clears it, so a further post needs a new instance.
void SurveillanceBase::SetLanConnected() {
    ZKKR::ScopedLock lock(m_lanLock);
    if (m_lanConnected) return;
    m_lanConnected = true;
    Log(ZKJT::LOG_LEVEL_INFO, u"LANを接続状態にしました");
    PostEvent(JTEvent(ZKJT::EVENT_LAN_CONNECT));
    Log(ZKJT::LOG_LEVEL_INFO, u"EVENT_LAN_CONNECTを発行しました");
}

bool SurveillanceBase::IsLanConnected() const {
    ZKKR::ScopedLock lock(m_lanLock);
    return m_lanConnected;
}

// ---- Steam --------------------------------------------------------------------------------------

SteamSurveillance::SteamSurveillance()
    : m_initialised(false),
      m_signedIn(false),
      m_serversConnected(this, &SteamSurveillance::OnServersConnected),
      m_serversDisconnected(this, &SteamSurveillance::OnServersDisconnected) {
    SurveillanceDetail::g_live.store(this);
}

SteamSurveillance::~SteamSurveillance() {
    // Both callbacks go first, so that no notification can reach an object that is already being
    // torn down.
    m_serversConnected.Unregister();
    m_serversDisconnected.Unregister();
    SteamSurveillance* self = this;
    // Clears the pointer only if it still names this object; an instance constructed later has
    // replaced it and stays findable.
    SurveillanceDetail::g_live.compare_exchange_strong(self, nullptr);
    Join();
}

SteamSurveillance* SteamSurveillance::GetInstance() { return SurveillanceDetail::Singleton::GetInstance(); }

SteamSurveillance* SteamSurveillance::FindInstance() { return SurveillanceDetail::g_live.load(); }

void SteamSurveillance::DestroyInstance() { SurveillanceDetail::Singleton::Destroy(); }

bool SteamSurveillance::Initialize() {
    if (m_initialised) return true;
    if (SteamClient() == nullptr || SteamUser() == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"JTSurveillance::Initialize()の呼び出し前にSteamを初期化する必要があります。");
        return false;
    }
    SetLanConnected();
    SetTempHeapSize(LibrarySettings::GetInstance()->surveillanceThreadTempHeapSize);
    PlayerDataManager::Start();
    if (!Start()) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"JT2内部でSurveillanceスレッドが立てられませんでした。この後の動作が保証できません。");
        return false;
    }
    m_initialised = true;
    SetUpLocalPlayer();
    // Steam announces a connection when it is made, so a user who is already logged on is picked
    // up here instead of waiting for a callback.
    if (SteamUser()->BLoggedOn()) {
        ZKKR::ScopedLock lock(m_signInLock);
        m_signedIn.store(true, std::memory_order_relaxed);
        PostEvent(JTEvent(ZKJT::EVENT_SIGN_IN));
    }
    return true;
}

void SteamSurveillance::SetUpLocalPlayer() {
    const zk_uint64 steamId = SteamUser()->GetSteamID().ConvertToUint64();
    PlayerDataManager* players = PlayerDataManager::GetInstance();
    zk_uint8 bytes[8];
    // Lowest byte first whatever the host's byte order: 0x0102030405060708 becomes 08 07 06 05 04
    // 03 02 01.
    for (zk_uint32 i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
    const ZKJT::JTOnlineIDHandle onlineId = players->CreateOnlineIDFromBinary(bytes, sizeof(bytes));
    ISteamFriends* friends = SteamFriends();
    const char* name = friends != nullptr ? friends->GetPersonaName() : nullptr;
    SteamPlayerData local(onlineId, name);
    local.MarkAsLocalPlayer();
    players->SetLocalPlayer(local);
    // The name is read back from the player data because Steam's persona name is UTF-8, while the
    // log line takes a wide string.
    ZKTX::ZKWString playerName;
    local.GetName(&playerName);
    Log(ZKJT::LOG_LEVEL_INFO, u"カレントプレイヤー<%s>を設定しました。SteamID:0x%I64x", playerName.c_str(), steamId);
}

// The thread is joined before the player data manager stops. The LAN and signed-in flags keep
// their values and the callbacks stay registered.
void SteamSurveillance::Finalize() {
    if (!m_initialised) return;
    if (SurveillanceDetail::g_started.load()) Stop();
    Join();
    PlayerDataManager::Stop();
    m_initialised = false;
}

void SteamSurveillance::OnServersConnected(SteamServersConnected_t*) {
    Log(ZKJT::LOG_LEVEL_INFO, u"Steamサーバからの接続通知");
    ZKKR::ScopedLock lock(m_signInLock);
    ISteamUser* user = SteamUser();
    // The login state is asked again under the lock; if the user is not logged on, the flag stays
    // as it was and no event is posted.
    if (user != nullptr && user->BLoggedOn()) {
        m_signedIn.store(true, std::memory_order_relaxed);
        PostEvent(JTEvent(ZKJT::EVENT_SIGN_IN));
    } else {
        Log(ZKJT::LOG_LEVEL_INFO, u"Steamサーバと接続通知がありましたが、接続状態ではありませんでした。");
    }
}

void SteamSurveillance::OnServersDisconnected(SteamServersDisconnected_t* param) {
    Log(ZKJT::LOG_LEVEL_INFO, u"Steamサーバからの切断通知。reason=%d", param != nullptr ? param->m_eResult : 0);
    ZKKR::ScopedLock lock(m_signInLock);
    m_signedIn.store(false, std::memory_order_relaxed);
    PostEvent(JTEvent(ZKJT::EVENT_SIGN_OUT));
}

}  // namespace ZKJTD

namespace ZKJT {

bool JTSurveillance::Initialize(const char*) {
    ZKJTD::SurveillanceDetail::g_started.store(true);
    ZKJTD::ExitEvent::EnsureRegistered();
    ZKJTD::SteamSurveillance* surveillance = ZKJTD::SteamSurveillance::GetInstance();
    if (surveillance->Initialize()) return true;
    surveillance->Finalize();
    return false;
}

void JTSurveillance::Finalize() {
    // The exchange lets one call per start through, and keeps a call without a start from creating
    // an instance just to destroy it.
    if (!ZKJTD::SurveillanceDetail::g_started.exchange(false)) return;
    ZKJTD::SteamSurveillance::GetInstance()->Finalize();
    ZKJTD::SteamSurveillance::DestroyInstance();
}

// Creates the instance when there is none, which also registers its callbacks; a new instance
// answers false until a login is seen.
bool JTSurveillance::IsSignedIn() { return ZKJTD::SteamSurveillance::GetInstance()->IsSignedIn(); }

}  // namespace ZKJT
