/*
 * Holds the library's shared objects and turns a save or load request into a queued session. Start
 * checks the user, finds or creates the storage record for the content's format, builds the
 * session and passes it to the manager. One mutex covers this work and the sign-in callbacks, so
 * they cannot interleave. A sign-in change cancels sessions and refuses new ones until Resume,
 * while a sign-out drops that user's records. Until Initialize has succeeded, requests get an
 * empty handle.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLSystemImpl.h"

#include <new>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLSaveSession.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLTitleSettings.h"
#include "ApplicationLibrary/SaveLoad2/Source/SaveLoad2.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"

namespace SaveLoad2 {

namespace SLSystemImplDetail {

ZKUP::ZKUserPreferenceNotifyService* NotifyService() {
    ZKUP::ZKUserPreferenceService* service = ZKUP::ZKUserPreferenceService::GetInstance();
    return service != nullptr ? service->GetNotifyService() : nullptr;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
template <class T>
void Destroy(T*& object) {
    if (object == nullptr) return;
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(object));
    object = nullptr;
}

}  // namespace SLSystemImplDetail

SLSystemImpl* SLSystemImpl::GetInstance() {
    // The object lives in a static byte array, so no destructor runs for it at program exit; the
    // clean-up belongs to Finalize.
    alignas(SLSystemImpl) static unsigned char s_storage[sizeof(SLSystemImpl)];
    static SLSystemImpl* s_instance = nullptr;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (s_instance == nullptr) s_instance = new (s_storage) SLSystemImpl();
    return s_instance;
}

bool SLSystemImpl::Initialize(ZKKR::ZKAllocator* allocator) {
    using SLSystemImplDetail::Destroy;
    if (m_initialized) return true;
    // Settings without the initialized flag mean that an attempt has not finished. A failed
    // attempt sets the pointer back to null, so Initialize can be called again.
    if (allocator == nullptr || m_settings != nullptr) return false;
    SetAllocator(allocator);
    m_settings = new (allocator) SLTitleSettings();
    bool ok = m_settings != nullptr;
    if (ok) ReadTitleSettings(*m_settings);
    for (zk_int32 i = 0; ok && i < kUserCount; ++i) {
        m_storage[i] = new (allocator) StorageList(ZKStdAllocator<StorageEntry>(allocator));
        ok = m_storage[i] != nullptr;
    }
    if (ok) {
        m_defaultFormat = new (allocator) SLContentFormat();
        ok = m_defaultFormat != nullptr;
    }
    ok = ok && m_manager.Start();
    ok = ok && m_cipher.SetUp(m_settings->keyValid ? m_settings->key : nullptr, allocator, m_settings->keyRequired);
    ZKUP::ZKUserPreferenceNotifyService* notify = ok ? SLSystemImplDetail::NotifyService() : nullptr;
    // The listener is added last, when the objects its callbacks use exist.
    ok = ok && notify != nullptr && notify->AddListener(this);
    m_listening = ok;
    // After the first failure the remaining steps are skipped. If the list for index 2 cannot be
    // made, lists 0 and 1 exist but the format does not, so the clean-up must accept null
    // pointers, as ClearStorage and Destroy do.
    if (!ok) {
        m_manager.Shutdown();
        m_cipher.TearDown();
        ClearAllStorage();
        for (StorageList*& list : m_storage) Destroy(list);
        Destroy(m_defaultFormat);
        Destroy(m_settings);
        SetAllocator(nullptr);
        return false;
    }
    m_refusing = false;
    m_initialized = true;
    return true;
}

void SLSystemImpl::Finalize() {
    using SLSystemImplDetail::Destroy;
    if (!m_initialized) return;
    if (m_listening) {
        if (ZKUP::ZKUserPreferenceNotifyService* notify = SLSystemImplDetail::NotifyService())
            notify->RemoveListener(this);
        m_listening = false;
    }
    // Sessions are given a pointer to m_cipher, so the thread must be joined before the cipher is
    // torn down.
    m_manager.Shutdown();
    m_cipher.TearDown();
    {
        ZKKR::ScopedLock lock(m_mutex);
        ClearAllStorage();
        for (StorageList*& list : m_storage) Destroy(list);
    }
    Destroy(m_defaultFormat);
    Destroy(m_settings);
    m_initialized = false;
    SetAllocator(nullptr);
}

bool SLSystemImpl::CancelAndPoll(bool cancelRunning) { return m_manager.CancelAndPoll(cancelRunning); }

// Ends the refusal that OnSignInChanged began. After clearing, the next session of a format starts
// with a new record, whose folder is empty.
void SLSystemImpl::Resume(bool clearStorage) {
    ZKKR::ScopedLock lock(m_mutex);
    if (clearStorage) ClearAllStorage();
    m_refusing = false;
}

bool SLSystemImpl::ReadUser(ZKUP::UserHandle user, zk_int32& index, bool& signedIn) const {
    index = -1;
    signedIn = false;
    ZKUP::ZKUserPreferenceService* service = ZKUP::ZKUserPreferenceService::GetInstance();
    if (service == nullptr || !service->IsActive(user)) return false;
    ZKUP::ZKRegistry* registry = service->GetRegistry(user);
    // An active user without a registry still counts as found, with index -1 and signed out, so
    // the session runs without a record.
    if (registry == nullptr) return true;
    zk_uint32 size = sizeof index;
    if (!registry->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size)) index = -1;
    zk_int32 status = 0;
    // Get receives the size by address, so it is set again before the second read.
    size = sizeof status;
    signedIn = registry->Get("User.SigninStatus", ZKUP::kPreferenceInt32, &status, &size) && status != 0;
    return true;
}

// Needs m_mutex held. On true the caller owns one reference to the record, or storage is null;
// false means that no record could be created.
bool SLSystemImpl::AcquireStorage(zk_int32 index, bool signedIn, const SLContentFormat& format, SLStorage*& storage) {
    storage = nullptr;
    // No storage slot (an index outside 0 to 3, or a signed-out status): the null handle, whose
    // state is 3. The session still runs and asks its storage question; a folder given to it has
    // no record to go into, so it ends with "no storage".
    if (index < 0 || index >= kUserCount || !signedIn || m_storage[index] == nullptr) return true;
    // The first record of an equal description serves, whatever its folder's state.
    StorageList& list = *m_storage[index];
    for (StorageEntry& entry : list) {
        if (entry.format != format) continue;
        entry.storage->AddRef();
        storage = entry.storage;
        return true;
    }
    storage = SLStorage::Create();
    if (storage == nullptr) return false;
    const bool listed = ZKKR::TransactionPoint([&] { list.push_back(StorageEntry{format, storage}); });
    // Create's reference goes to the caller and this one to the list, which makes 2. If the list
    // could not grow, the count stays 1 and later sessions will not find the record.
    if (listed) storage->AddRef();  // else unlisted, the session's own
    return true;
}

void SLSystemImpl::ClearStorage(zk_int32 index) {
    if (index < 0 || index >= kUserCount || m_storage[index] == nullptr) return;
    // The number rises once for each list that held records: clearing two filled lists adds 2, an
    // empty one adds nothing. Sessions that hold a record keep it alive past the Unref below.
    if (!m_storage[index]->empty()) ++m_storageGeneration;
    for (StorageEntry& entry : *m_storage[index]) entry.storage->Unref();
    m_storage[index]->clear();
}

void SLSystemImpl::ClearAllStorage() {
    for (zk_int32 i = 0; i < kUserCount; ++i) ClearStorage(i);
}

zk_uint32 SLSystemImpl::GetStorageCount(zk_int32 userIndex) const {
    if (userIndex < 0 || userIndex >= kUserCount || m_storage[userIndex] == nullptr) return 0;
    return static_cast<zk_uint32>(m_storage[userIndex]->size());
}

zk_uint32 SLSystemImpl::GetStorageGeneration() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_storageGeneration;
}

// makeSession is called before Start returns, so the lambdas below can capture by reference.
template <class MakeSession>
SLSessionHandle SLSystemImpl::Start(ZKUP::UserHandle user, const SLContentFormat& format, MakeSession makeSession) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!m_initialized || m_refusing) return SLSessionHandle();
    zk_int32 index = -1;
    bool signedIn = false;
    // A user outside the sign-in list gets no session: nobody could answer its questions.
    if (!ReadUser(user, index, signedIn)) return SLSessionHandle();
    SLStorage* storage = nullptr;
    if (!AcquireStorage(index, signedIn, format, storage)) return SLSessionHandle();
    detail::SLSessionResultInfo* result = detail::SLSessionResultInfo::Create();
    // Without a result no session is built, and Add answers a null session with an empty handle.
    // The Unref calls that follow then free the result and a record that is not listed. With a
    // session, a newly listed record goes from 2 references to 3 here and back to 2 after its
    // Unref.
    SLSession* session = result != nullptr ? makeSession(storage, result) : nullptr;
    // The session holds its own references now.
    if (storage != nullptr) storage->Unref();
    if (result != nullptr) result->Unref();
    return m_manager.Add(session);
}

SLSessionHandle SLSystemImpl::StartSave(ZKUP::UserHandle user, zk_int32 saveNumber, SLSaveContent& content,
                                        zk_int32 mode) {
    return Start(user, content.GetFormat(), [&](SLStorage* storage, detail::SLSessionResultInfo* result) -> SLSession* {
        return new (GetAllocator()) SLSaveSession(storage, saveNumber, content, mode, &m_cipher, result);
    });
}

SLSessionHandle SLSystemImpl::StartLoad(ZKUP::UserHandle user, zk_int32 saveNumber, SLLoadContent& content,
                                        zk_int32 mode) {
    return Start(user, content.GetFormat(), [&](SLStorage* storage, detail::SLSessionResultInfo* result) -> SLSession* {
        return new (GetAllocator()) SLLoadSession(storage, saveNumber, content, mode, &m_cipher, result);
    });
}

void SLSystemImpl::OnUserStateChanged(ZKUP::UserHandle user, zk_int32 state) {
    if (state != ZKUP::kSignedOut) return;
    ZKUP::ZKUserPreferenceService* service = ZKUP::ZKUserPreferenceService::GetInstance();
    ZKUP::ZKRegistry* registry = service != nullptr ? service->GetRegistry(user) : nullptr;
    zk_int32 index = -1;
    zk_uint32 size = sizeof index;
    // Without a readable index nothing is cleared, and ClearStorage ignores an index outside the
    // table.
    if (registry == nullptr || !registry->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size)) return;
    ZKKR::ScopedLock lock(m_mutex);
    ClearStorage(index);
}

void SLSystemImpl::OnSignInChanged(zk_int32, zk_int32) {
    ZKKR::ScopedLock lock(m_mutex);
    // Cancelling and refusing happen under one hold of the mutex that Start also takes, so no new
    // session can slip in between. The front session may still be running afterwards;
    // CancelAndPoll tells when the queue is empty.
    m_manager.CancelAndPoll(true);
    m_refusing = true;
}

bool Initialize(ZKKR::ZKAllocator* allocator) { return SLSystemImpl::GetInstance()->Initialize(allocator); }

void Finalize() { SLSystemImpl::GetInstance()->Finalize(); }

bool CancelAndPoll(bool cancelRunning) { return SLSystemImpl::GetInstance()->CancelAndPoll(cancelRunning); }

SLSessionHandle StartSave(ZKUP::UserHandle user, zk_int32 saveNumber, SLSaveContent& content, zk_int32 mode) {
    return SLSystemImpl::GetInstance()->StartSave(user, saveNumber, content, mode);
}

SLSessionHandle StartLoad(ZKUP::UserHandle user, zk_int32 saveNumber, SLLoadContent& content, zk_int32 mode) {
    return SLSystemImpl::GetInstance()->StartLoad(user, saveNumber, content, mode);
}

void Resume(bool clearStorage) { SLSystemImpl::GetInstance()->Resume(clearStorage); }

// A changed value tells a caller that records were dropped since its last look.
zk_uint32 GetStorageGeneration() { return SLSystemImpl::GetInstance()->GetStorageGeneration(); }

bool IsKeyMissing() {
    const SLSystemImpl* system = SLSystemImpl::GetInstance();
    // Gives false until Initialize has succeeded, without asking the cipher.
    return system->IsInitialized() && system->GetCipher().IsKeyMissing();
}

}  // namespace SaveLoad2
