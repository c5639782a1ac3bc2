/*
 * Gives the game its calls into the sound library. Most changes to cues, emitters and listeners
 * are packed into small messages at fixed byte offsets and posted to the manager's ring, so true
 * means that the message was accepted, not that the change has happened. Other calls go straight
 * to the manager, and those that read or alter what the sound thread works on take the update lock
 * first and the cue registry's lock second. Calls that need a running manager answer false, zero
 * or an empty handle without one.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYSoundInterfaceDetail {

// The manager when it is running; null before Initialize and after Finalize.
LYFmodSoundManager* Running() {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    return manager != nullptr && manager->IsInitialised() ? manager : nullptr;
}

// Does not ask whether the manager is initialised: before the ring has storage, the push itself is
// refused.
bool Post(const void* message) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    return manager != nullptr && manager->GetMessages().Post(message);
}

// The handle sits at offset 8 and fills the message to its 12 bytes. Operations 0 to 3 are play,
// stop, pause and resume.
bool PostCue(zk_uint8 operation, zk_uint32 cue) {
    LYMessageBuffer<12> message(kLYClassCue, operation, 12);
    message.Put(8, cue);
    return Post(message.Data());
}

// The cue's state under the registry's lock; false for an empty or stale handle. The sound
// thread binds, prepares, updates and stops cues during its locked cycle without the registry's
// lock, and reading the state refreshes it from the event's, so the query also waits for the
// update lock: it runs between two cycles, never during one.
bool ReadState(zk_uint32 handle, zk_uint32* state) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    if (manager == nullptr || handle == 0) return false;
    LYCueManager& cues = manager->GetCues();
    // Update lock first, registry lock second, as in GetParameterIndex; taking them the other way
    // round in one place could leave two threads waiting for each other.
    manager->GetUpdateLock().Lock(-1);
    cues.GetLock().Lock(-1);
    ILYCue* cue = cues.Get(handle);
    // A missing cue leaves the caller's state as it was, so the return value has to be tested
    // before the state is used.
    if (cue != nullptr) *state = cue->GetState();
    cues.GetLock().Unlock();
    manager->GetUpdateLock().Unlock();
    return cue != nullptr;
}

LYCueParams Params(zk_uint32 bankArgument, zk_uint32 group, zk_uint8 flag) {
    LYCueParams params;
    params.bankArgument = bankArgument;
    params.group = group;
    params.flag = flag;
    params.startPosition = 0;
    return params;
}

// Takes 12 bytes from the given offset, so the next field starts at offset + 12.
void PutVector(LYMessageBuffer<48>& message, zk_uint32 offset, const LYVector3& vector) {
    message.Put(offset, vector.x);
    message.Put(offset + 4, vector.y);
    message.Put(offset + 8, vector.z);
}

}  // namespace LYSoundInterfaceDetail

void LYNameBuffer::Clear() { std::memset(bytes, 0, sizeof(bytes)); }

LYNameBuffer& LYNameBuffer::operator=(const char* text) {
    // Null leaves the earlier text in place; Clear is the way to empty the buffer.
    if (text != nullptr) std::strncpy(bytes, text, sizeof(bytes));
    return *this;
}

// An empty handle is refused before a message is built, here and in the cue calls below, which
// lets callers use the result of a failed CreateCue without a check.
bool LYSoundHandle::Play() const { return !IsEmpty() && LYSoundInterfaceDetail::PostCue(0, cue); }

bool LYSoundHandle::Stop() const { return !IsEmpty() && LYSoundInterfaceDetail::PostCue(1, cue); }

bool LYSoundHandle::SetPaused(bool paused) const {
    return !IsEmpty() && LYSoundInterfaceDetail::PostCue(paused ? 2 : 3, cue);
}

bool LYSoundHandle::SetVolume(float volume) const {
    if (IsEmpty()) return false;
    LYMessageBuffer<16> message(kLYClassCue, 4, 16);
    message.Put(8, cue);
    message.Put(12, volume);
    return LYSoundInterfaceDetail::Post(message.Data());
}

// The index is widened to 32 bits so that the fields stay four bytes apart: cue at 8, index at 12,
// value at 16. The value GetParameterIndex returns for an unknown name is refused, so its result
// can be passed on directly.
bool LYSoundHandle::SetParameter(zk_uint16 index, float value) const {
    if (IsEmpty() || index == ILYCue::kNoParameter) return false;
    LYMessageBuffer<20> message(kLYClassCue, 8, 20);
    message.Put(8, cue);
    message.Put(12, zk_uint32(index));
    message.Put(16, value);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool LYSoundHandle::SetPosition(float x, float y, float z) const {
    // The position belongs to the emitter and not to the cue: a handle without an emitter cannot
    // be moved, even if its cue is playing.
    if (emitter == 0) return false;
    LYMessageBuffer<24> message(kLYClassEmitter, 6, 24);
    message.Put(8, emitter);
    message.Put(12, x);
    message.Put(16, y);
    message.Put(20, z);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool LYSoundHandle::IsStopped() const {
    zk_uint32 state = 0;
    // A cue that no longer exists counts as stopped, so a caller polling for the end gets its
    // answer after the cue is gone. A state with no bits set counts as stopped too.
    if (!LYSoundInterfaceDetail::ReadState(cue, &state)) return true;
    return state == 0 || (state & kLYCueStopped) != 0;
}

bool LYSoundHandle::IsLoaded() const {
    zk_uint32 state = 0;
    // Here a missing cue means false: IsLoaded and IsStopped are not opposites, and a cue with no
    // state bits is stopped but not loaded.
    return LYSoundInterfaceDetail::ReadState(cue, &state) && (state & kLYCueReady) != 0;
}

bool LYSoundHandle::IsPlaying() const {
    zk_uint32 state = 0;
    // The playing bit alone is not enough: a cue that also has the paused or the virtual bit is
    // reported as not playing.
    return LYSoundInterfaceDetail::ReadState(cue, &state) && (state & kLYCuePlaying) != 0 &&
           (state & (kLYCuePaused | kLYCueVirtual)) == 0;
}

zk_uint16 LYSoundHandle::GetParameterIndex(const char* name) const {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    if (manager == nullptr || IsEmpty() || name == nullptr) return ILYCue::kNoParameter;
    LYCueManager& cues = manager->GetCues();
    // The parameter list is rebuilt on the sound thread as the event binds: as for the state.
    manager->GetUpdateLock().Lock(-1);
    // Held until the name has been looked up, since found points into the registry and must not be
    // used once the lock is given up.
    cues.GetLock().Lock(-1);
    ILYCue* found = cues.Get(cue);
    const zk_uint16 index = found != nullptr ? found->FindParameterIndex(name) : ILYCue::kNoParameter;
    cues.GetLock().Unlock();
    manager->GetUpdateLock().Unlock();
    return index;
}

ZKSY::SettingsTable* GetSettings() { return GetLibraryContext().settings; }

bool HasOutputDevice() {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    if (manager == nullptr) return false;
    // Before the set-up is complete the count is asked of the FMOD system directly, if there is
    // one, so this can be used without a running manager.
    if (manager->IsInitialised()) return manager->GetDriverCount() != 0;
    FMOD::System* system = manager->GetSystem();
    if (system == nullptr) return false;
    int drivers = 0;
    return system->getNumDrivers(&drivers) == FMOD::kResultOk && drivers != 0;
}

// The cue is made during the call and not by message, because the caller needs its handle at once.
LYSoundHandle CreateCue(const char* name, const LYCueParams& params) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->CreateCue(name, params) : kLYEmptySoundHandle;
}

LYSoundHandle CreateCue3D(const char* name, const LYVector3& position, const LYCueParams& params) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->CreateCue3D(name, position, params) : kLYEmptySoundHandle;
}

LYSoundHandle CreateCueOnEmitter(const char* name, ILYEmitter* emitter, const LYCueParams& params) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->CreateCueOnEmitter(name, emitter, params) : kLYEmptySoundHandle;
}

LYSoundHandle PlayCue(const char* name, const LYCueParams& params) {
    const LYSoundHandle handle = CreateCue(name, params);
    // Posted after the cue exists, so the sound thread finds the handle registered. With an empty
    // handle Play does nothing and the empty handle is returned.
    handle.Play();
    return handle;
}

LYSoundHandle PlayCue3D(const char* name, const LYVector3& position, const LYCueParams& params) {
    const LYSoundHandle handle = CreateCue3D(name, position, params);
    handle.Play();
    return handle;
}

LYSoundHandle CreateCue(const char* name, zk_uint32 bankArgument, zk_uint32 group) {
    // The short forms without a position fix the flag at 1; the 3D and emitter forms take it from
    // the caller.
    return CreateCue(name, LYSoundInterfaceDetail::Params(bankArgument, group, 1));
}

LYSoundHandle CreateCue3D(const char* name, const LYVector3& position, zk_uint32 bankArgument, zk_uint32 group,
                          zk_uint8 flag) {
    return CreateCue3D(name, position, LYSoundInterfaceDetail::Params(bankArgument, group, flag));
}

LYSoundHandle CreateCueOnEmitter(const char* name, ILYEmitter* emitter, zk_uint32 bankArgument, zk_uint32 group,
                                 zk_uint8 flag) {
    return CreateCueOnEmitter(name, emitter, LYSoundInterfaceDetail::Params(bankArgument, group, flag));
}

LYSoundHandle PlayCue(const char* name, zk_uint32 bankArgument, zk_uint32 group) {
    return PlayCue(name, LYSoundInterfaceDetail::Params(bankArgument, group, 1));
}

LYSoundHandle PlayCue3D(const char* name, const LYVector3& position, zk_uint32 bankArgument, zk_uint32 group,
                        zk_uint8 flag) {
    return PlayCue3D(name, position, LYSoundInterfaceDetail::Params(bankArgument, group, flag));
}

bool HoldsCueEvent(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->HoldsEvent(name);
}

bool StopAllCues() {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    // The same operation that RequestStop posts at shutdown. It concerns all cues, so the handle
    // field is 0.
    return LYSoundInterfaceDetail::PostCue(20, 0);
}

bool StopCueGroup(zk_uint32 group) {
    // A group of 0xFFFFFFFF is refused here and in SetCueGroupPaused, so it cannot be used to
    // address cues.
    if (LYSoundInterfaceDetail::Running() == nullptr || group == 0xFFFFFFFFu) return false;
    LYMessageBuffer<16> message(kLYClassCue, 31, 16);
    // The group goes to offset 12; the handle's place at offset 8 is not filled in, since the
    // order names no single cue.
    message.Put(12, group);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool SetCueGroupPaused(zk_uint32 group, bool paused) {
    if (LYSoundInterfaceDetail::Running() == nullptr || group == 0xFFFFFFFFu) return false;
    // Pausing and resuming are two operations with the same layout, 32 and 33, as 2 and 3 are for
    // a single cue.
    LYMessageBuffer<16> message(kLYClassCue, paused ? 32 : 33, 16);
    message.Put(12, group);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool SetCueParameterByName(const char* name, float value) {
    if (LYSoundInterfaceDetail::Running() == nullptr || name == nullptr) return false;
    LYMessageBuffer<20> message(kLYClassCue, 25, 20);
    message.Put(8, value);
    // Bytes 12 to 19 hold the pointer and not the text, so the name must stay valid until the
    // sound thread has handled the message. A string literal meets this; a local buffer may not.
    message.Put(12, name);
    return LYSoundInterfaceDetail::Post(message.Data());
}

void* FindCueByEmitter(ILYEmitter* emitter) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    if (manager == nullptr || emitter == nullptr) return nullptr;
    // No cue class has an octree item: the walk finds the cue but reports none.
    zk_float32 margin = 0.0f;
    manager->GetCues().FindByEmitter(emitter, &margin);
    return nullptr;
}

// Class and operation go through unchecked, and so does the state of the manager: a caller that
// needs it running has to test that first, as UnloadSoundBank does.
bool PostSimpleMessage(zk_uint8 messageClass, zk_uint8 operation, zk_uint32 argument) {
    LYMessageBuffer<12> message(messageClass, operation, 12);
    message.Put(8, argument);
    return LYSoundInterfaceDetail::Post(message.Data());
}

zk_uint16 FindCategoryId(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // The id for an unknown name is the one that SetCategoryVolume and SetRpcCategoryVolume
    // refuse, so a failed lookup can be passed on without harm.
    return manager != nullptr && name != nullptr ? manager->FindCategoryId(name) : LYFmodSoundManager::kAbsentId;
}

bool SetCategoryVolume(zk_uint16 id, float volume) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // Goes to the manager directly and returns its answer, while the variant by name below posts a
    // message and can report no more than that it was accepted.
    return manager != nullptr && id != LYFmodSoundManager::kAbsentId && manager->SetCategoryVolume(id, volume);
}

bool SetRpcCategoryVolume(zk_uint16 id, float volume) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && id != LYFmodSoundManager::kAbsentId && manager->SetRpcCategoryVolume(id, volume);
}

bool SetCategoryVolumeByName(const char* name, float volume) {
    if (LYSoundInterfaceDetail::Running() == nullptr || name == nullptr) return false;
    LYMessageBuffer<20> message(kLYClassManager, 20, 20);
    message.Put(8, volume);
    // As in SetCueParameterByName, the pointer is stored and the text has to outlive the call.
    message.Put(12, name);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool SetMasterVolume(float volume) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->SetMasterVolume(volume);
}

zk_uint16 FindUserCategoryId(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && name != nullptr ? manager->FindUserCategoryId(name) : LYFmodSoundManager::kAbsentId;
}

bool AddUserCategory(const char* name, zk_uint16 id) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr &&
           manager->AddUserCategory(static_cast<zk_uint16>(id + LYFmodSoundManager::kFirstUserCategoryId), name);
}

bool RemoveUserCategory(zk_uint16 id) {
    // The test is on the caller's number, before the offset is added.
    if (LYSoundInterfaceDetail::Running() == nullptr || id == 0xFFFF) return false;
    LYMessageBuffer<16> message(kLYClassManager, 3, 16);
    message.Put(8, static_cast<zk_uint16>(id + LYFmodSoundManager::kFirstUserCategoryId));
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool TranslateEmittersAndListeners(float x, float y, float z) {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    LYMessageBuffer<28> message(kLYClassManager, 14, 28);
    // The vector takes offsets 12 to 23 and is followed by a zero as fourth component, which fills
    // the message to 28 bytes.
    message.Put(12, x);
    message.Put(16, y);
    message.Put(20, z);
    message.Put(24, 0.0f);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool LoadRpcSettings(const void* block) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // With no running manager the block is not handed over and stays the caller's. Initialize
    // shows the rule for a refused block: whoever loaded it frees it.
    return manager != nullptr && manager->LoadRpcSettings(block);
}

bool LoadMixerData(const void* block) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->LoadMixerData(block);
}

bool UnloadMixerData() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->UnloadMixerData();
}

bool LoadMultiChannelData(const void* block) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->LoadMultiChannelData(block);
}

bool UnloadMultiChannelData() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->UnloadMultiChannelData();
}

bool PostManagerOperation19() {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    LYMessageBuffer<12> message(kLYClassManager, 19, 12);
    return LYSoundInterfaceDetail::Post(message.Data());
}

float GetHdrCullingMark() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // Zero can mean that no manager is running as well as a real value of zero; the other float
    // getters here answer the same way.
    return manager != nullptr ? manager->GetHdrCullingMark() : 0.0f;
}

float GetHdrTopDb() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->GetHdrTopDb() : 0.0f;
}

float GetAttackValue() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->GetAttackValue() : 0.0f;
}

float GetReleaseValue() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->GetReleaseValue() : 0.0f;
}

bool IsHdrEnabled() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->IsHdrEnabled();
}

float GetSonicVelocity() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr ? manager->GetSonicVelocity() : 0.0f;
}

bool IsSoundDelayEnabled() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->IsSoundDelayEnabled();
}

bool SetListener(const LYVector3& position, const LYVector3& forward, const LYVector3& up, zk_uint32 index) {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    // The fields fill the message exactly: index at 8, then position at 12, forward at 24 and up
    // at 36, each 12 bytes long, ending at 48.
    LYMessageBuffer<48> message(kLYClassListener, 0, 48);
    message.Put(8, index);
    LYSoundInterfaceDetail::PutVector(message, 12, position);
    LYSoundInterfaceDetail::PutVector(message, 24, forward);
    LYSoundInterfaceDetail::PutVector(message, 36, up);
    return LYSoundInterfaceDetail::Post(message.Data());
}

bool SetListenerVelocity(const LYVector3& velocity, zk_uint32 index) {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    // The buffer has 48 bytes because PutVector accepts that type, but the size in the header is
    // 24, and the ring copies as many bytes as the header says. Index and one vector end at 24.
    LYMessageBuffer<48> message(kLYClassListener, 2, 24);
    message.Put(8, index);
    LYSoundInterfaceDetail::PutVector(message, 12, velocity);
    return LYSoundInterfaceDetail::Post(message.Data());
}

zk_int32 GetProjectState(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    if (manager == nullptr) return kLYProjectUninitialised;
    if (name == nullptr) return kLYProjectFailed;
    // Loading is tested before loaded, so a project still marked as loading is not reported as
    // ready. A name that is neither gives kLYProjectFailed, which therefore also covers projects
    // that were not requested or have been unloaded.
    if (manager->IsProjectLoading(name)) return kLYProjectLoading;
    if (manager->GetBanks().HasPackNamed(name)) return kLYProjectLoaded;
    return kLYProjectFailed;
}

zk_int32 LoadProject(const void* data, zk_uint32 size, const char* name, bool deferred, void* duckBlock,
                     zk_uint32 duckCheck) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    if (manager == nullptr) return kLYProjectUninitialised;
    if (name == nullptr || data == nullptr) return kLYProjectFailed;
    // One name stands for one project: a second load is turned away both while the first is under
    // way and after it is done.
    if (manager->IsProjectLoading(name) || manager->GetBanks().HasPackNamed(name)) return kLYProjectBusy;
    if (deferred) {
        LYMessageBuffer<288> message(kLYClassBank, 6, 288);
        // Data and duckBlock travel as pointers, so both blocks must stay valid until the sound
        // thread has dealt with the message.
        message.Put(8, data);
        message.Put(16, size);
        message.Put(20, static_cast<const void*>(duckBlock));
        message.Put(28, duckCheck);
        // The name is copied into the message, unlike the two blocks, so the caller's text may go
        // after the call. At most 255 characters are written from offset 32, which stops short of
        // the last byte at 287.
        std::strncpy(reinterpret_cast<char*>(message.bytes + 32), name, 255);
        // Marked before posting, because the sound thread may take the message at once; a mark set
        // afterwards could come after the load had finished and then stay.
        if (!manager->BeginProjectLoading(name)) return kLYProjectFailed;
        if (!manager->GetMessages().Post(message.Data())) {
            // The mark has to be taken back when the ring refuses the message, or the name would
            // be reported as loading and every new attempt as busy.
            manager->FinishProjectLoading(name);
            return kLYProjectFailed;
        }
        // Here the code means that the request was accepted. GetProjectState tells when the
        // project is really there.
        return kLYProjectLoaded;
    }
    ZKKR::ZKPlainLightMutex& lock = manager->GetUpdateLock();
    // The direct load runs on the caller's thread between two locked cycles, so the caller may
    // wait for a cycle to end, and the next cycle waits for the load.
    lock.Lock(-1);
    const bool loaded = manager->LoadProjectFromMemory(data, size, name, duckBlock, duckCheck);
    lock.Unlock();
    return loaded ? kLYProjectLoaded : kLYProjectFailed;
}

zk_int32 UnloadProject(const char* name, bool deferred) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    if (manager == nullptr) return kLYProjectUninitialised;
    // The success code of a load also serves for unloading, so kLYProjectLoaded from this function
    // means that the request succeeded.
    if (deferred) return manager->UnloadProjectByName(name) ? kLYProjectLoaded : kLYProjectUnloadFailed;
    ZKKR::ZKPlainLightMutex& lock = manager->GetUpdateLock();
    lock.Lock(-1);
    const bool unloaded = manager->UnloadProject(name, false);
    lock.Unlock();
    return unloaded ? kLYProjectLoaded : kLYProjectUnloadFailed;
}

zk_uint32 LoadSoundBank(zk_uint32 bankId, const LYSoundBankRecord& record, zk_uint32 secondary) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // A name already counted as a stream is refused, so the same record is not loaded twice.
    if (manager == nullptr || record.name == nullptr || manager->HasStreamName(record.name)) {
        return LYBankManager::kEmptyHandle;
    }
    ZKKR::ZKPlainLightMutex& lock = manager->GetUpdateLock();
    // Held from here through registration, so the sound thread's locked cycle does not see a pack
    // that is half loaded. Each way out below has to unlock.
    lock.Lock(-1);
    LYFmodSoundBank* soundBank = new (std::nothrow) LYFmodSoundBank(nullptr, nullptr, manager);
    LYFmodSampleBank* sampleBank = new (std::nothrow) LYFmodSampleBank(manager);
    // The pack is attempted when both banks exist. If any of the three allocations fails, the
    // banks are not yet in a pack and are deleted one by one; deleting a null pointer does
    // nothing.
    LYFmodBankPack* pack = soundBank != nullptr && sampleBank != nullptr
                               ? new (std::nothrow) LYFmodBankPack(bankId, soundBank, sampleBank)
                               : nullptr;
    if (pack == nullptr) {
        delete soundBank;
        delete sampleBank;
        lock.Unlock();
        return LYBankManager::kEmptyHandle;
    }
    manager->AddStreamName(record.name);
    LYHandle handle = LYBankManager::kEmptyHandle;
    if (pack->LoadFsbMemory(record.data, record.size, record.name, secondary != 0)) {
        // Add may also return the empty handle, so one test below covers both a failed load and a
        // failed registration.
        handle = manager->GetBanks().Add(pack);
    }
    // A pack that cannot be loaded or registered goes; the name stays counted as streamed.
    if (handle == LYBankManager::kEmptyHandle) delete pack;
    lock.Unlock();
    return handle;
}

bool UnloadSoundBank(zk_uint32 bankId) {
    if (LYSoundInterfaceDetail::Running() == nullptr) return false;
    // Unloading is left to the sound thread: the bank may still be there when this returns true.
    return PostSimpleMessage(kLYClassBank, 2, bankId);
}

bool HasSoundFile(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->HasSoundFile(name);
}

bool AddSoundFile(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->AddSoundFile(name);
}

bool RemoveSoundFile(const char* name) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->RemoveSoundFile(name);
}

bool UsesOwnLoader() {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    return manager != nullptr && manager->UsesOwnLoader();
}

bool SetProjectCallback(zk_uint32 (*callback)(const char* name, void* userValue, zk_uint32 code, zk_uint32 kind),
                        void* userValue) {
    LYFmodSoundManager* manager = LYSoundInterfaceDetail::Running();
    // True means that the manager was running to take the callback; null is passed on like any
    // other pointer.
    if (manager == nullptr) return false;
    manager->SetProjectCallback(callback, userValue);
    return true;
}

bool CreateStreamChannels(zk_uint32 count, LYStreamCompletion completion) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    // The stream calls do not ask for an initialised manager here and leave that decision to the
    // manager. If there is no manager at all, the result is false and the completion is not
    // called, so a caller must not wait for it.
    return manager != nullptr && manager->CreateStreamChannels(count, completion);
}

bool ReleaseStreamChannels(LYStreamCompletion completion) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    return manager != nullptr && manager->ReleaseStreamChannels(completion);
}

bool SetStreamChannelVolume(float volume) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    return manager != nullptr && manager->SetStreamChannelVolume(volume);
}

bool WriteStreamChannel(zk_uint32 index, const void* data, zk_uint32 size) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    return manager != nullptr && manager->WriteStreamChannel(index, data, size);
}

}  // namespace ZKLY
