// The sound manager the application makes: the game's settings and voice files, its four sound
// parameter tables, the level music and ambience the game switches, the event music, the queue of
// cue parameters waiting for their cues to load, and the muting of all sound while the game loads
// (a one-second fade back in afterwards).
//
// Contract: main thread only, one per process (the application makes it on the system heap and
// registers it with SetSoundManager). Without a running sound system every cue it would play stays
// empty. Update is O(pending parameter requests).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/Sound/SoundObject.h"

class AppResourceManagerBase;

namespace Sound {

class AppSoundManager : public SoundManager {
public:
    static constexpr zk_uint32 kParamTableCount = 4;
    static constexpr zk_uint8 kParameterGimmick = 1;
    enum FadeState : zk_int32 { kFadeSteady = 0, kFadeIn = 1, kFadeMute = 2 };

    AppSoundManager() = default;
    ~AppSoundManager() override;

    // Asks the game's resource manager for the three main binders, as memory resources on the FMOD
    // heap; nothing without a resource manager.
    void RequestMainBanks() override;
    void RegisterMainBanks() override;
    void UnregisterMainBanks() override;
    // Asks the game's resource manager for the four sound parameter tables (heap 28) into slots 0
    // to 3; nothing without a resource manager or a holder.
    void RequestParamTables() override;
    static const zk_wchar* GetParamTablePath(zk_uint32 slot);
    void Update(zk_float32 dt) override;
    zk_uint32 GetParamTableCount() override { return kParamTableCount; }
    // Reads "gamedata:/sound/Lyrandel.ini" and the voice sync data through the synchronous file
    // loading; a missing file leaves its buffer empty.
    void LoadSettingFiles(Memory& settings, Memory& voiceData) override;

    // index 1..3 (any other index changes no level). The level is the highest index set: 1 plays
    // m000000001, 2 m000000010, 3 no music; level 0 stops the music and re-enables the
    // environment's switches.
    void SetMusicRequest(zk_uint32 index, bool on);
    zk_uint8 GetMusicLevel() const { return m_musicLevel; }
    // 0 stops the ambience; 1 and 2 stop it and play a000000000 or a111111111 (group 1).
    void SetAmbience(zk_uint8 type);
    zk_uint8 GetAmbience() const { return m_ambience; }
    // Variant 0 plays m000000012, 1 m000000015 (group 0); others do nothing.
    void PlayEventMusic(zk_uint32 variant);
    bool IsEventMusicPlaying() const;
    // Sets the cue's "sd_gimmick" at once, or queues it until the cue has loaded.
    void SetGimmickParameter(const SoundObject& sound, zk_float32 value);
    void QueueParameter(zk_uint8 kind, const SoundObject& sound, zk_float32 value);
    zk_uint32 GetPendingParameterCount() const;

    const SoundObject& GetLevelMusic() const { return m_levelMusic; }
    const SoundObject& GetAmbienceSound() const { return m_ambienceSound; }
    const SoundObject& GetEventMusic() const { return m_eventMusic; }
    zk_int32 GetFadeState() const { return m_fadeState; }
    zk_float32 GetFadeValue() const { return m_fadeValue; }
    bool IsLoading() const { return (m_loading & 1u) != 0; }
    // How many cues the manager's own operations have started.
    zk_uint32 GetEventsPlayed() const { return m_eventsPlayed; }

protected:
    static constexpr zk_int32 kParamHeapId = 28;

    // The game manager's phase; false without a game manager.
    virtual bool ReadGamePhase(zk_int32& phase) const;
    // The game manager's resource manager; null without one.
    virtual AppResourceManagerBase* GetGameResourceManager() const;

private:
    struct ParameterRequest {
        ParameterRequest* next = nullptr;
        zk_float32 value = 0.0f;
        zk_uint8 kind = 0;
        // Bit 0 permanent, bit 1 pending.
        zk_uint8 flags = 0;
        SoundObject sound;
    };
    static constexpr zk_uint8 kPermanent = 1;
    static constexpr zk_uint8 kPending = 2;

    SoundObject PlayHeld(SoundObject& held, const char* name, zk_int32 group);
    void UpdateParameterRequests();
    void UpdateFade(zk_float32 dt);
    void FreeParameterRequests();

    ParameterRequest* m_requests = nullptr;
    zk_uint8 m_musicFlags[4] = {};
    zk_uint8 m_musicLevel = 0;
    zk_uint8 m_ambience = 0;
    SoundObject m_levelMusic;
    SoundObject m_ambienceSound;
    SoundObject m_eventMusic;
    zk_uint32 m_loading = 0;
    zk_int32 m_fadeState = kFadeSteady;
    zk_float32 m_fadeValue = 1.0f;
    zk_uint8 m_audible = 0;
    zk_uint32 m_eventsPlayed = 0;
};

}  // namespace Sound
