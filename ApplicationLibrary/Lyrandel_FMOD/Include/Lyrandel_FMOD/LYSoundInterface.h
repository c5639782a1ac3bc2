// What the game, the online layer and the file callbacks call of the sound library. Posting
// functions build a message and answer whether the ring took it; queries read shared state under
// a lock; the rest call the manager on the caller's thread. Before Initialize (and after
// Finalize) every function but the stream-channel ones answers a fixed value and does nothing:
// false, 0, 0.0, 0xFFFF, the empty pair, or the project code 2.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundHandle.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {
class SettingsTable;
}

namespace ZKLY {

class ILYEmitter;
typedef void (*LYStreamCompletion)(bool succeeded);

// A 256-byte sound name: no terminator is added when the source fills it; a null source leaves
// it as it is.
struct LYNameBuffer {
    char bytes[256] = {};
    void Clear();
    LYNameBuffer& operator=(const char* text);
};

// The sample data of a sound bank the game loads itself.
struct LYSoundBankRecord {
    void* data = nullptr;
    zk_uint32 size = 0;
    const char* name = nullptr;
};

// Project codes.
enum LYProjectState : zk_int32 {
    kLYProjectLoaded = 0,
    kLYProjectBusy = 1,
    kLYProjectUninitialised = 2,
    kLYProjectFailed = 3,
    kLYProjectLoading = 5,
    kLYProjectUnloadFailed = 6,
};

ZKSY::SettingsTable* GetSettings();
bool HasOutputDevice();

LYSoundHandle CreateCue(const char* name, const LYCueParams& params);
LYSoundHandle CreateCue3D(const char* name, const LYVector3& position, const LYCueParams& params);
LYSoundHandle CreateCueOnEmitter(const char* name, ILYEmitter* emitter, const LYCueParams& params);
LYSoundHandle PlayCue(const char* name, const LYCueParams& params);
LYSoundHandle PlayCue3D(const char* name, const LYVector3& position, const LYCueParams& params);
// The short forms: the flag is 1 where they take none, the start position 0.
LYSoundHandle CreateCue(const char* name, zk_uint32 bankArgument, zk_uint32 group);
LYSoundHandle CreateCue3D(const char* name, const LYVector3& position, zk_uint32 bankArgument, zk_uint32 group,
                          zk_uint8 flag);
LYSoundHandle CreateCueOnEmitter(const char* name, ILYEmitter* emitter, zk_uint32 bankArgument, zk_uint32 group,
                                 zk_uint8 flag);
LYSoundHandle PlayCue(const char* name, zk_uint32 bankArgument, zk_uint32 group);
LYSoundHandle PlayCue3D(const char* name, const LYVector3& position, zk_uint32 bankArgument, zk_uint32 group,
                        zk_uint8 flag);
// Whether a loaded project defines the event (false while the library does not run).
bool HoldsCueEvent(const char* name);
bool StopAllCues();
bool StopCueGroup(zk_uint32 group);
bool SetCueGroupPaused(zk_uint32 group, bool paused);
// The name is read on the sound thread: it must outlive the message.
bool SetCueParameterByName(const char* name, float value);
void* FindCueByEmitter(ILYEmitter* emitter);
bool PostSimpleMessage(zk_uint8 messageClass, zk_uint8 operation, zk_uint32 argument);

zk_uint16 FindCategoryId(const char* name);
bool SetCategoryVolume(zk_uint16 id, float volume);
bool SetRpcCategoryVolume(zk_uint16 id, float volume);
// The name is read on the sound thread: it must outlive the message.
bool SetCategoryVolumeByName(const char* name, float volume);
bool SetMasterVolume(float volume);
zk_uint16 FindUserCategoryId(const char* name);
// User category ids are given from 0 and kept from 1000 on.
bool AddUserCategory(const char* name, zk_uint16 id);
bool RemoveUserCategory(zk_uint16 id);
bool TranslateEmittersAndListeners(float x, float y, float z);
bool LoadRpcSettings(const void* block);
bool LoadMixerData(const void* block);
bool UnloadMixerData();
bool LoadMultiChannelData(const void* block);
bool UnloadMultiChannelData();
bool PostManagerOperation19();
float GetHdrCullingMark();
float GetHdrTopDb();
float GetAttackValue();
float GetReleaseValue();
bool IsHdrEnabled();
float GetSonicVelocity();
bool IsSoundDelayEnabled();

bool SetListener(const LYVector3& position, const LYVector3& forward, const LYVector3& up, zk_uint32 index);
bool SetListenerVelocity(const LYVector3& velocity, zk_uint32 index);

zk_int32 GetProjectState(const char* name);
// Deferred: posted, the name counted as loading until the sound thread is done. Immediate: under
// the update lock, with the duck table. 0, 1 already loading or loaded, 2, or 3 on failure.
zk_int32 LoadProject(const void* data, zk_uint32 size, const char* name, bool deferred, void* duckBlock,
                     zk_uint32 duckCheck);
// 0 (deferred: posted), 2, or 6 on failure.
zk_int32 UnloadProject(const char* name, bool deferred);
// The bank pack's handle; 0 before Initialize, for a name already streamed, or when the pack
// cannot be made, loaded or registered (the name then stays counted as streamed).
zk_uint32 LoadSoundBank(zk_uint32 bankId, const LYSoundBankRecord& record, zk_uint32 secondary);
bool UnloadSoundBank(zk_uint32 bankId);
bool HasSoundFile(const char* name);
bool AddSoundFile(const char* name);
bool RemoveSoundFile(const char* name);
bool UsesOwnLoader();
bool SetProjectCallback(zk_uint32 (*callback)(const char* name, void* userValue, zk_uint32 code, zk_uint32 kind),
                        void* userValue);

// The online layer's stream channels; these do not wait for Initialize.
bool CreateStreamChannels(zk_uint32 count, LYStreamCompletion completion);
bool ReleaseStreamChannels(LYStreamCompletion completion);
bool SetStreamChannelVolume(float volume);
bool WriteStreamChannel(zk_uint32 index, const void* data, zk_uint32 size);

}  // namespace ZKLY
