// The application's user record: the platform users' ids and the current user, the sign-in status,
// camera inversion and pad settings (AppPadSettings.h) read from the current user's preferences at
// start, a listener that follows
// the sign-in status, and whether the current user may play with others. One per process; the save
// system creates it, calls Init and Subscribe, and ends it with Shutdown. Main thread only.
#pragma once

#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

namespace ZKUP {
class ZKUserPreferenceService;
}

class SignInOutNotifyListener : public ZKUP::ZKUserPreferenceNotifyListener {
public:
    // Follows the current user's sign-in status (see AppUserRecord).
    void OnUserStateChanged(ZKUP::UserHandle user, zk_int32 value) override;
    void OnUserEvent(zk_int32 argument) override { (void)argument; }
    void OnSignInChanged(zk_int32 previousState, zk_int32 newState) override {
        (void)previousState;
        (void)newState;
    }
};

class AppUserRecord {
public:
    static constexpr zk_int32 kUserCount = 4;

    AppUserRecord();
    ~AppUserRecord();
    AppUserRecord(const AppUserRecord&) = delete;
    AppUserRecord& operator=(const AppUserRecord&) = delete;

    // Becomes the process's record over the service (the process's own when null); takes the
    // users, selects user 0, reads its pad settings, its sign-in status and its camera inversion (which goes into the
    // game data manager's options when they exist), creates the listener on the system heap. True.
    bool Init(ZKUP::ZKUserPreferenceService* service = nullptr);
    void Subscribe();
    // Unsubscribes, drops the service's users, destroys the listener, and is no longer the
    // process's record.
    void Shutdown();

    // Reads "User.Privilege.MultiplayerSessions" of the current user; false without a store.
    bool IsMultiplayerAllowed();

    ZKUP::UserHandle GetUser(zk_int32 index) const;
    zk_int32 GetCurrentUserIndex() const { return m_currentUser; }
    ZKUP::UserHandle GetCurrentUser() const;
    SignInOutNotifyListener* GetListener() const { return m_listener; }

private:
    ZKUP::ZKUserPreferenceService* m_service;
    ZKUP::UserHandle m_users[kUserCount];
    zk_int32 m_currentUser;
    SignInOutNotifyListener* m_listener;
    // Kept for the world's other users of the record.
    zk_uint32 m_word;
    zk_uint8 m_byte;
    zk_float32 m_floats[2];
};

// The process's record; null before Init and after Shutdown.
AppUserRecord* GetAppUserRecord();
// The last "User.SigninStatus" value seen.
zk_int32 GetSigninStatus();
// Set whenever the sign-in status takes a new value; ClearSigninStatusChanged is the reader's.
bool IsSigninStatusChanged();
void ClearSigninStatusChanged();
// Set when the status becomes 0; nothing here clears it.
bool IsSignedOutLatched();
// Puts the process-wide state back to its start, the pad settings with it (tests).
void ResetAppUserState();
