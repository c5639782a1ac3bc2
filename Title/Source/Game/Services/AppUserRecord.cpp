/*
 * Tracks the signed-in users and the sign-in status of the current one. Init takes the users from
 * the preference service, copies the current user's preferences into the pad settings and game
 * options, and creates the listener; Subscribe then attaches it, and Shutdown undoes both. Status
 * changes arrive through the listener and land in process-wide variables, which the game polls
 * through the free functions at the end.
 */
#include "Title/Source/Game/Services/AppUserRecord.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/Services/AppPadSettings.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace AppUserRecordDetail {
AppUserRecord* g_record = nullptr;
zk_int32 g_signinStatus = 0;
bool g_changed = false;
bool g_signedOutLatch = false;
// Remembers which heap the listener came from, since Shutdown must delete it through the same one.
ZKKR::ZKAllocator* g_listenerHeap = nullptr;

// Gives null for a missing service or an invalid user, so callers test one pointer.
ZKUP::ZKRegistry* StoreOf(ZKUP::ZKUserPreferenceService* service, ZKUP::UserHandle user) {
    return service == nullptr || user == ZKUP::kInvalidUserHandle ? nullptr : service->GetRegistry(user);
}
}  // namespace AppUserRecordDetail

void SignInOutNotifyListener::OnUserStateChanged(ZKUP::UserHandle user, zk_int32 value) {
    AppUserRecord* record = AppUserRecordDetail::g_record;
    // Notifications for users other than the current one are ignored, as are those arriving while
    // no record is registered.
    if (record == nullptr || user != record->GetCurrentUser()) return;
    if (value != AppUserRecordDetail::g_signinStatus) {
        AppUserRecordDetail::g_signinStatus = value;
        AppUserRecordDetail::g_changed = true;
        // The latch outlives ClearSigninStatusChanged: signing out and back in leaves it set until
        // ResetAppUserState.
        if (value == ZKUP::kSignedOut) AppUserRecordDetail::g_signedOutLatch = true;
    }
}

// With the current user at -1, GetCurrentUser answers the invalid handle until Init has run.
AppUserRecord::AppUserRecord()
    : m_service(nullptr), m_currentUser(-1), m_listener(nullptr), m_word(0), m_byte(0), m_floats{5.0f, 5.0f} {
    for (ZKUP::UserHandle& user : m_users) user = ZKUP::kInvalidUserHandle;
}

AppUserRecord::~AppUserRecord() {
    // Shutdown clears m_listener, so a record already shut down is not torn down twice.
    if (m_listener != nullptr) Shutdown();
}

bool AppUserRecord::Init(ZKUP::ZKUserPreferenceService* service) {
    m_service = service != nullptr ? service : ZKUP::ZKUserPreferenceService::GetInstance();
    AppUserRecordDetail::g_record = this;
    for (zk_int32 i = 0; i < kUserCount; ++i) m_users[i] = m_service->GetActiveUser(static_cast<zk_uint32>(i));
    if (m_currentUser != 0) m_currentUser = 0;
    ZKUP::ZKRegistry* current = AppUserRecordDetail::StoreOf(m_service, GetCurrentUser());
    // The active pad is the current user's.
    ReadPadSettings(current);
    if (ZKUP::ZKRegistry* store = current) {
        zk_int32 status = 0;
        zk_uint32 size = sizeof(status);
        // The starting status is stored without raising the changed flag; a later notification
        // with the same value is then no change.
        if (store->Get("User.SigninStatus", ZKUP::kPreferenceInt32, &status, &size))
            AppUserRecordDetail::g_signinStatus = status;
        zk_uint8 inverted = 0;
        // The size variable is shared by both reads and must be set again for the one-byte value.
        size = sizeof(inverted);
        // The built-in booleans write their value but answer false, so the value is what counts.
        store->Get("User.Action.YAxisInversion", ZKUP::kPreferenceBool, &inverted, &size);
        GameWorld* game = GetGameWorld();
        GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
        if (GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr)
            options->SetGameByte(GameOptionsRecord::kReverseVerticalByte, inverted != 0 ? 1 : 0);
    }
    // A repeated Init keeps the existing listener instead of leaking it.
    if (m_listener == nullptr) {
        AppUserRecordDetail::g_listenerHeap = GetSystemHeapAllocator();
        m_listener = new (AppUserRecordDetail::g_listenerHeap) SignInOutNotifyListener();
    }
    return true;
}

void AppUserRecord::Subscribe() {
    // Needs a prior Init; before it, or after Shutdown, the call does nothing.
    if (m_service != nullptr && m_listener != nullptr) m_service->GetNotifyService()->AddListener(m_listener);
}

void AppUserRecord::Shutdown() {
    if (m_service != nullptr) {
        // The listener has to leave the notify service before it is deleted below, or the service
        // would keep a dangling pointer.
        if (m_listener != nullptr) m_service->GetNotifyService()->RemoveListener(m_listener);
        m_service->DestroyAllUsers();
    }
    if (m_listener != nullptr) ZKKR::DeleteObject(m_listener, AppUserRecordDetail::g_listenerHeap);
    m_listener = nullptr;
    m_service = nullptr;
    // Another record may have registered itself since, and its registration must survive this
    // one's shutdown.
    if (AppUserRecordDetail::g_record == this) AppUserRecordDetail::g_record = nullptr;
}

bool AppUserRecord::IsMultiplayerAllowed() {
    ZKUP::ZKRegistry* store = AppUserRecordDetail::StoreOf(m_service, GetCurrentUser());
    if (store == nullptr) return false;
    zk_uint8 allowed = 0;
    zk_uint32 size = sizeof(allowed);
    // The return value is left unused, as with the inversion preference in Init; allowed starts at
    // 0, so an unwritten value means no.
    store->Get("User.Privilege.MultiplayerSessions", ZKUP::kPreferenceBool, &allowed, &size);
    return allowed != 0;
}

ZKUP::UserHandle AppUserRecord::GetUser(zk_int32 index) const {
    return index >= 0 && index < kUserCount ? m_users[index] : ZKUP::kInvalidUserHandle;
}

ZKUP::UserHandle AppUserRecord::GetCurrentUser() const { return GetUser(m_currentUser); }

AppUserRecord* GetAppUserRecord() { return AppUserRecordDetail::g_record; }
zk_int32 GetSigninStatus() { return AppUserRecordDetail::g_signinStatus; }
bool IsSigninStatusChanged() { return AppUserRecordDetail::g_changed; }
void ClearSigninStatusChanged() { AppUserRecordDetail::g_changed = false; }
bool IsSignedOutLatched() { return AppUserRecordDetail::g_signedOutLatch; }

// Leaves the registered record and the listener's heap alone, so a live record goes on receiving
// notifications.
void ResetAppUserState() {
    AppUserRecordDetail::g_signinStatus = 0;
    AppUserRecordDetail::g_changed = false;
    AppUserRecordDetail::g_signedOutLatch = false;
    ResetPadSettings();
}
