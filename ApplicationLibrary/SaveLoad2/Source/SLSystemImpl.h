// The library's state: settings, cipher, per-user storage records and the session manager.
#pragma once

#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSessionHandle.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSessionManager.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

namespace SaveLoad2 {

class SLLoadContent;
class SLSaveContent;
class SLSession;
class SLStorage;
struct SLTitleSettings;

// One instance for the process (GetInstance), made on first use under the static-initialisation
// mutex and never destroyed, so handles that outlive Finalize still find a manager to ask (which
// then knows none of their sessions). The main thread calls everything here; the session thread
// only runs session bodies. Its mutex guards the refusing flag and the storage table; lock order:
// this mutex, then the manager's, then a session's.
class SLSystemImpl : public ZKUP::ZKUserPreferenceNotifyListener {
public:
    static constexpr zk_int32 kUserCount = 4;

    static SLSystemImpl* GetInstance();

    bool Initialize(ZKKR::ZKAllocator* allocator);
    void Finalize();
    bool CancelAndPoll(bool cancelRunning);
    SLSessionHandle StartSave(ZKUP::UserHandle user, zk_int32 saveNumber, SLSaveContent& content, zk_int32 mode);
    SLSessionHandle StartLoad(ZKUP::UserHandle user, zk_int32 saveNumber, SLLoadContent& content, zk_int32 mode);
    void Resume(bool clearStorage);

    // A user who signed out loses the storage records of every description.
    void OnUserStateChanged(ZKUP::UserHandle user, zk_int32 state) override;
    void OnUserEvent(zk_int32) override {}
    // A sign-in status change cancels the running session, drops the queued ones and refuses new
    // sessions until Resume.
    void OnSignInChanged(zk_int32 previousState, zk_int32 newState) override;

    bool IsInitialized() const { return m_initialized; }
    bool IsRefusing() const { return m_refusing; }
    const SLTitleSettings* GetSettings() const { return m_settings; }
    const SLCipherContext& GetCipher() const { return m_cipher; }
    SLSessionManager& GetManager() { return m_manager; }
    // The storage records a user index holds (for the tests' view of the table).
    zk_uint32 GetStorageCount(zk_int32 userIndex) const;
    // Counts the times storage records were dropped (a sign-out, Resume with clearStorage,
    // Finalize): a folder given before a change is no longer known.
    zk_uint32 GetStorageGeneration();

private:
    struct StorageEntry {
        SLContentFormat format;
        SLStorage* storage;
    };
    typedef std::vector<StorageEntry, ZKStdAllocator<StorageEntry>> StorageList;

    SLSystemImpl() = default;
    ~SLSystemImpl() override = default;
    // The user's index and sign-in state from the preference service; false when the user is not
    // in its sign-in list.
    bool ReadUser(ZKUP::UserHandle user, zk_int32& index, bool& signedIn) const;
    // The signed-in user's record for the description (a counted reference for the caller), found
    // or made; null when the user has no storage slot (an index outside 0 to 3 or a signed-out
    // status). False only when the allocator is exhausted. Under the system's mutex.
    bool AcquireStorage(zk_int32 index, bool signedIn, const SLContentFormat& format, SLStorage*& storage);
    void ClearStorage(zk_int32 index);
    void ClearAllStorage();
    // The common part of both starts; makeSession builds the session around the storage record.
    template <class MakeSession>
    SLSessionHandle Start(ZKUP::UserHandle user, const SLContentFormat& format, MakeSession makeSession);

    SLSessionManager m_manager;
    StorageList* m_storage[kUserCount] = {};
    SLContentFormat* m_defaultFormat = nullptr;
    SLTitleSettings* m_settings = nullptr;
    SLCipherContext m_cipher;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    bool m_initialized = false;
    bool m_refusing = false;
    bool m_listening = false;
    zk_uint32 m_storageGeneration = 0;
};

}  // namespace SaveLoad2
