// The game's sound manager: its entry into the sound library. It owns the three sound heaps,
// starts and stops the library (and with it the sound thread), and keeps the game's bank storage,
// the master and category volumes, the four room-acoustics values, the listener, the voice timing
// table and the pause state. Everything it asks of the library goes through the library's
// interface functions.
//
// Contract: one per process, main thread only (the bank-release counter is the one value the
// sound thread's side writes, under its own mutex). Every operation does nothing, or answers its
// empty result, while the manager is not running: after a failed start and after termination,
// which the loss of the output device also brings about for good. Update is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace ZKKR {
class ZKAllocator;
}
struct Matrix44;
struct Vector4;
class Memory;
class ResourceRefArray;

namespace Sound {

class BankStorage;
class VoiceTimingTable;
struct SoundGlobalParams;
struct SoundVolumeControl;
struct SoundListenerState;

// Its playback side (the creating operations) is SoundPlayback's.
class SoundManager : public SoundPlayback {
public:
    static constexpr zk_uint32 kFmodHeapSize = 0x1080000;
    static constexpr zk_uint32 kStreamHeapSize = 0x1C0000;
    static constexpr zk_uint32 kPersistentHeapSize = 0x4C0000;
    // The small-block pools the library's callbacks allocate from.
    static constexpr zk_uint32 kPoolChunkSize = 4096;
    static constexpr zk_uint32 kPoolLargestObject = 192;
    static constexpr zk_uint32 kPoolSmallestObject = 8;
    static constexpr zk_uint32 kPoolStep = 16;
    static constexpr zk_uint32 kPoolAlignment = 16;
    // The room-acoustics rows and the user categories they are registered under.
    static constexpr zk_uint32 kGlobalParamCount = 4;
    static constexpr zk_uint16 kFirstGlobalParamCategory = 1000;
    // Categories of SetCategoryVolume.
    enum Category : zk_int32 { kCategoryMusic = 0, kCategorySe = 1, kCategoryVoice = 2, kCategoryCount = 3 };
    static constexpr zk_uint32 kMainBankCount = 3;

    SoundManager();
    // Drops the main binder references, and finalises a manager that was not finalised.
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    virtual void RequestMainBanks() {}
    // Registers the banks of the main binders whose resources are set, dropping each resource.
    virtual void RegisterMainBanks();
    virtual void UnregisterMainBanks();
    virtual void ReleaseMainBankResources();
    virtual void RequestParamTables() {}
    // Every holder of the parameter tables lets go; the holder keeps its array.
    virtual void ReleaseParamTables();
    // The heap record is the sound system heap (the parent of the three sound heaps); the second
    // record's allocator fills word 1 of the library context (null without it). Starts the
    // library when LoadSettingFiles fills both buffers; finalises at once otherwise.
    virtual void Initialize(HeapMemory* heap, HeapMemory* secondHeap);
    virtual void Finalize();
    // dt in seconds.
    virtual void Update(zk_float32 dt);
    virtual zk_uint32 GetParamTableCount() { return 0; }
    // Fills the settings and the voice sync data buffers.
    virtual void LoadSettingFiles(Memory& settings, Memory& voiceData) {
        (void)settings;
        (void)voiceData;
    }

    bool IsRunning() const override { return m_running != 0; }
    ZKKR::ZKAllocator* GetFmodHeapAllocator() const { return m_fmodAllocator; }
    ZKKR::ZKAllocator* GetStreamHeapAllocator() const { return m_streamAllocator; }
    ZKKR::ZKAllocator* GetPersistentHeapAllocator() const { return m_persistentAllocator; }
    // The parameter table resource at the slot, or null.
    ResourceObject* GetParamTable(zk_uint32 slot) const override;

    // Sends the master volume (percent / 100, clamped to 0..1) when running and the percent differs
    // from the stored one, which it then becomes.
    void SetMasterVolumePercent(zk_uint8 percent);
    zk_uint8 GetMasterVolumePercent() const { return m_masterPercent; }
    // The setting (0..1) through the volume curve becomes the category's volume, sent at once.
    void SetCategoryVolume(zk_int32 category, zk_float32 setting);
    // The volume of a category (0 without a running manager).
    zk_float32 GetCategoryVolume(zk_int32 category) const;
    // The volume curve: two cubic segments through (0, 0), (0.5, 0.7) and (1, 1), the setting and
    // the volume clamped to 0..1.
    static zk_float32 ApplyVolumeCurve(zk_float32 setting);
    // Rows 0 and 2 take the reverb, 1 and 3 the delay (0..4). Smooth: only the targets move, and
    // each Update steps the current values towards them by 1/30.
    void SetRoomReverb(zk_uint8 reverb, zk_uint8 delay, bool smooth);
    // The row's current value (0 without a running manager).
    zk_float32 GetRoomParameter(zk_uint32 row) const;
    static const char* GetRoomParameterName(zk_uint32 row);

    // The camera matrix: sends the listener's velocity, then its position and orientation.
    void SetListener(const Matrix44& matrix);
    // The stored listener matrix, or identity without a listener.
    void GetListenerMatrix(Matrix44& matrix) const;
    // Moves every emitter and listener by the vector's first three floats.
    void TranslateSoundScene(const Vector4& offset);
    zk_float32 GetDistanceScale() const override { return m_distanceScale; }

    // Set: group 0 pauses, group 2 stops. Cleared: group 0 resumes, group 3 stops. Nothing when the
    // state does not change.
    void SetPaused(bool paused);
    bool IsPaused() const override { return m_paused != 0; }
    void StopAllSounds();

    // The length of a voice line by its identifier's name ("v" and twelve digits: the first four
    // the high part, the other eight the low part); 0 without voice data, for another length or an
    // absent line.
    zk_float32 GetVoiceLength(const char* idName) const;
    zk_float32 GetVoiceLength(const SoundID& id) const;
    // Running, and a bank release the sound thread has not yet finished.
    bool IsBankReleasePending() const;
    // The process's count of unfinished bank releases.
    static zk_int32 GetBankReleaseCount();
    // The library's project callback: a kind of 1 (a release has ended) lowers the count.
    static zk_uint32 OnProjectCallback(const char* name, void* userValue, zk_uint32 code, zk_uint32 kind);

    // Bank operations: false without a running manager and storage, or for a type above 3. The
    // game passes flag 0.
    bool RegisterEventBank(zk_uint32 type, const char* name, const void* data, zk_uint32 size, const void* second,
                           zk_uint32 secondSize, zk_uint32 flag);
    bool RegisterWaveBank(zk_uint32 type, const char* name, const void* data, zk_uint32 size, zk_uint32 flag);
    // Only types whose wave mode is streamed (1 and 3) can succeed.
    bool RegisterStreamedWaveBank(zk_uint32 type, const char* name, zk_uint32 flag);
    // Counts the release the sound thread finishes later.
    bool UnregisterEventBank(zk_uint32 type, const char* name);
    bool UnregisterWaveBank(zk_uint32 type, const char* name);
    bool IsEventBankRegistered(zk_uint32 type, const char* name) const;
    bool IsWaveBankRegistered(zk_uint32 type, const char* name) const;
    // Registers entry 0 (event project, with entry 2 as its second block) and entry 1 (wave bank;
    // without it a streamed one) of a binder held in memory. Compressed entries are inflated.
    void RegisterBinderBanks(const zk_wchar* path, const void* bytes, zk_uint32 size, zk_uint32 type);
    void UnregisterBinderBanks(const zk_wchar* path, zk_uint32 type);
    // Null while not running.
    const BankStorage* GetBankStorage() const { return m_banks; }
    zk_uint32 GetRegisteredBankCount() const;

    // The main binders, in registration order: "marn2_main" and "marn2_main2" (type 0), "marn2_smain"
    // (type 1).
    static const zk_wchar* GetMainBankPath(zk_uint32 index);
    static zk_uint32 GetMainBankType(zk_uint32 index);
    ResourceObjectRef& GetMainBankResource(zk_uint32 index) { return m_mainBanks[index]; }

protected:
    // The holder of the parameter tables (null while not running).
    ResourceRefArray* GetParamTableHolder() const { return m_paramTables; }
    bool Start(Memory& settings, HeapMemory* heap, HeapMemory* secondHeap);
    void StartVoiceData(Memory& voiceData);
    void Terminate();

private:
    bool CreateHeaps(HeapMemory* heap);
    void ReleaseHeaps();
    void SendCategoryVolume(zk_int32 category);
    // Changes the bank-release count under its mutex; it never drops below 0.
    static void ChangeBankReleaseCount(zk_int32 delta);
    void SendRoomParameter(zk_uint32 row);

    zk_uint8 m_running;
    zk_uint8 m_voiceData;
    zk_uint8 m_paused;
    BankStorage* m_banks;
    SoundGlobalParams* m_globalParams;
    SoundVolumeControl* m_volumes;
    SoundListenerState* m_listener;
    VoiceTimingTable* m_voiceTable;
    ZKKR::ZKAllocator* m_systemAllocator;
    RegularHeapMemory m_fmodHeap;
    ZKKR::ZKAllocator* m_fmodAllocator;
    RegularHeapMemory m_streamHeap;
    ZKKR::ZKAllocator* m_streamAllocator;
    RegularHeapMemory m_persistentHeap;
    ZKKR::ZKAllocator* m_persistentAllocator;
    zk_uint16 m_categoryIds[kCategoryCount];
    zk_float32 m_distanceScale;
    zk_uint8 m_masterPercent;
    ResourceRefArray* m_paramTables;
    ResourceObjectRef m_mainBanks[kMainBankCount];
};

// The application's sound manager, or null before it is made.
SoundManager* GetSoundManager();
// The application sets it after making it and clears it before destroying it; it is also the
// playback the sound objects use (SetSoundPlayback).
void SetSoundManager(SoundManager* manager);

// The bank-registration steps of a sound binder resource whose bytes have been read (the types 0,
// 2 and 3 only; needs the application's sound manager): entry 0 (inflated when compressed) as the
// event project with entry 2, entry 1 as the wave bank, and a streamed wave bank when no wave bank
// was registered. False when the binder cannot be opened.
bool RegisterReadBinderBanks(zk_uint32 type, const zk_wchar* path, const void* data, zk_uint32 size);

}  // namespace Sound
