/*
 * Drives the game's sound on top of the base manager. An update runs the base first, turns the
 * game's phase into a mute or fade-in state, hands waiting parameter values to their cues and then
 * sets the master volume. Music and ambience changes arrive through separate calls, which compare
 * the request with stored state before they replace a held sound. The parameter queue is a singly
 * linked list whose two permanent nodes come with the main banks and go with them.
 */
#include "Title/Source/Game/Sound/AppSoundManager.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ResourceRefArray.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Sound/EnvironmentSoundSwitches.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace Sound {

namespace AppSoundManagerDetail {
// Null for any other kind; UpdateParameterRequests tests for that before it looks the name up.
const char* ParameterName(zk_uint8 kind) { return kind == AppSoundManager::kParameterGimmick ? "sd_gimmick" : nullptr; }
}  // namespace AppSoundManagerDetail

namespace AppSoundManagerDetail {
// A borrowed pointer: nothing here deletes it. It is null until set, so SetMusicRequest tests it
// before each use.
EnvironmentSoundSwitches* g_environmentSwitches = nullptr;
}  // namespace AppSoundManagerDetail

EnvironmentSoundSwitches* GetEnvironmentSoundSwitches() { return AppSoundManagerDetail::g_environmentSwitches; }
void SetEnvironmentSoundSwitches(EnvironmentSoundSwitches* switches) {
    AppSoundManagerDetail::g_environmentSwitches = switches;
}

AppSoundManager::~AppSoundManager() { FreeParameterRequests(); }

const zk_wchar* AppSoundManager::GetParamTablePath(zk_uint32 slot) {
    // The position in this array is also the slot in the table holder, so reordering the paths
    // moves the tables: path 3 is stored in slot 3. Slot 4 and above give null.
    static constexpr const zk_wchar* kPaths[kParamTableCount] = {
        u"param:/SoundObjectBreakParam.param", u"param:/SoundFootParam.param", u"param:/SoundResidentParam.param",
        u"param:/SoundSpecialEquipmentParam.param"};
    return slot < kParamTableCount ? kPaths[slot] : nullptr;
}

AppResourceManagerBase* AppSoundManager::GetGameResourceManager() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

void AppSoundManager::RequestMainBanks() {
    AppResourceManagerBase* resources = GetGameResourceManager();
    if (resources == nullptr) return;
    for (zk_uint32 i = 0; i < kMainBankCount; ++i)
        GetMainBankResource(i).Assign(resources->GetMemoryResourceObject(GetMainBankPath(i), GetFmodHeapAllocator(), 0));
}

void AppSoundManager::RequestParamTables() {
    AppResourceManagerBase* resources = GetGameResourceManager();
    ResourceRefArray* tables = GetParamTableHolder();
    if (resources == nullptr || tables == nullptr) return;
    for (zk_uint32 i = 0; i < kParamTableCount; ++i)
        tables->Set(i, resources->GetParamFileResourceObject(GetParamTablePath(i), GetHeapAllocator(kParamHeapId), 0));
}

void AppSoundManager::RegisterMainBanks() {
    SoundManager::RegisterMainBanks();
    // Two nodes made ahead let two values wait without a new allocation. Each call adds two more,
    // so a call needs its matching UnregisterMainBanks.
    for (int i = 0; i < 2; ++i) {
        ParameterRequest* node = new ParameterRequest;
        node->flags = kPermanent;
        node->next = m_requests;
        m_requests = node;
    }
}

void AppSoundManager::UnregisterMainBanks() {
    FreeParameterRequests();
    SoundManager::UnregisterMainBanks();
}

// Values still waiting are lost with their nodes. The head ends up null, so the destructor can run
// this again after UnregisterMainBanks.
void AppSoundManager::FreeParameterRequests() {
    while (m_requests != nullptr) {
        ParameterRequest* next = m_requests->next;
        delete m_requests;
        m_requests = next;
    }
}

void AppSoundManager::LoadSettingFiles(Memory& settings, Memory& voiceData) {
    // The two loads are independent: a failure of the first does not keep the second from being
    // tried.
    if (!LoadFileToMemory(settings, u"gamedata:/sound/Lyrandel.ini")) settings.Free();
    if (!LoadFileToMemory(voiceData, u"gamedata:/sound/marn2_voice_sync_data.vsd")) voiceData.Free();
}

// Overwrites the held handle without stopping what it referred to, so a caller that replaces a
// sound calls Stop first. An empty result is stored too, but not counted.
SoundObject AppSoundManager::PlayHeld(SoundObject& held, const char* name, zk_int32 group) {
    SoundID id;
    id.SetName(name);
    held = PlaySound(id, group);
    if (!held.IsEmpty()) ++m_eventsPlayed;
    return held;
}

void AppSoundManager::SetMusicRequest(zk_uint32 index, bool on) {
    if (index > 3) return;
    const zk_uint8 value = on ? 1 : 0;
    if (m_musicFlags[index] == value) return;
    m_musicFlags[index] = value;
    zk_uint8 level = 0;
    // The highest set flag wins. With 1 and 2 set the level is 2; clearing 2 brings it back to 1
    // and starts that music again.
    for (zk_uint8 i = 1; i <= 3; ++i) {
        if (m_musicFlags[i] != 0) level = i;
    }
    // Setting 1 while 2 is on ends here, so the playing music is not restarted.
    if (level == m_musicLevel) return;
    EnvironmentSoundSwitches* switches = GetEnvironmentSoundSwitches();
    if (level == 0) {
        if (switches != nullptr) {
            switches->SetFirstSwitch(true);
            switches->SetSecondSwitch(true);
        }
        m_levelMusic.Stop();
    } else {
        // Tests the level being left, which is why m_musicLevel is written only at the end of the
        // function. Coming from 0, the first switch goes off, and the second stays on for levels 1
        // and 2.
        if (m_musicLevel == 0 && switches != nullptr) {
            switches->SetFirstSwitch(false);
            switches->SetSecondSwitch(level != 3);
        }
        m_levelMusic.Stop();
        if (level == 1) {
            PlayHeld(m_levelMusic, "m000000001", kGroupGame);
        } else if (level == 2) {
            PlayHeld(m_levelMusic, "m000000010", kGroupGame);
        } else {
            // Drops the stopped handle as well, so GetLevelMusic answers an empty sound at this
            // level.
            m_levelMusic = SoundObject();
        }
    }
    m_musicLevel = level;
}

void AppSoundManager::SetAmbience(zk_uint8 type) {
    if (type == m_ambience) return;
    // A type above 2 is recorded but leaves the current ambience playing.
    if (type <= 2) m_ambienceSound.Stop();
    if (type == 1) PlayHeld(m_ambienceSound, "a000000000", kGroupUnpaused);
    if (type == 2) PlayHeld(m_ambienceSound, "a111111111", kGroupUnpaused);
    m_ambience = type;
}

void AppSoundManager::PlayEventMusic(zk_uint32 variant) {
    if (variant == 0) PlayHeld(m_eventMusic, "m000000012", kGroupGame);
    if (variant == 1) PlayHeld(m_eventMusic, "m000000015", kGroupGame);
}

bool AppSoundManager::IsEventMusicPlaying() const { return !m_eventMusic.IsEmpty() && m_eventMusic.IsPlaying(); }

void AppSoundManager::SetGimmickParameter(const SoundObject& sound, zk_float32 value) {
    const zk_uint16 index = sound.GetParameterIndex(AppSoundManagerDetail::ParameterName(kParameterGimmick));
    // No index can mean that the cue has not loaded yet, so the value is queued. If a loaded cue
    // has no such parameter, the next pass over the queue drops it.
    if (index != SoundObject::kNoParameter) {
        sound.SetParameter(index, value);
        return;
    }
    QueueParameter(kParameterGimmick, sound, value);
}

void AppSoundManager::QueueParameter(zk_uint8 kind, const SoundObject& sound, zk_float32 value) {
    ParameterRequest* node = m_requests;
    while (node != nullptr && (node->flags & kPending) != 0) node = node->next;
    // Every node is waiting, so the list grows by one that is not permanent and is deleted once
    // served.
    if (node == nullptr) {
        node = new ParameterRequest;
        node->next = m_requests;
        m_requests = node;
    }
    node->sound = sound;
    node->value = value;
    node->kind = kind;
    // Added with an or, so that a permanent node keeps its other bit and survives being served.
    node->flags |= kPending;
}

zk_uint32 AppSoundManager::GetPendingParameterCount() const {
    zk_uint32 count = 0;
    for (const ParameterRequest* node = m_requests; node != nullptr; node = node->next) {
        if ((node->flags & kPending) != 0) ++count;
    }
    return count;
}

void AppSoundManager::UpdateParameterRequests() {
    // Points at the pointer that leads to the current node, either the head or a next field, so
    // unlinking needs no special case for the first node.
    ParameterRequest** link = &m_requests;
    while (*link != nullptr) {
        ParameterRequest* node = *link;
        if ((node->flags & kPending) == 0) {
            link = &node->next;
            continue;
        }
        bool done = false;
        if (node->sound.IsLoaded() && !node->sound.IsStopped()) {
            const char* name = AppSoundManagerDetail::ParameterName(node->kind);
            const zk_uint16 index = name != nullptr ? node->sound.GetParameterIndex(name) : SoundObject::kNoParameter;
            if (index != SoundObject::kNoParameter) node->sound.SetParameter(index, node->value);
            // Done even when the cue has no such parameter; otherwise the request would wait for
            // as long as the cue plays.
            done = true;
        } else if (node->sound.IsStopped()) {
            // The cue ended before it was ready: the value is dropped.
            done = true;
        }
        if (!done) {
            link = &node->next;
            continue;
        }
        node->flags &= static_cast<zk_uint8>(~kPending);
        if ((node->flags & kPermanent) != 0) {
            link = &node->next;
        } else {
            *link = node->next;
            delete node;
        }
    }
}

void AppSoundManager::UpdateFade(zk_float32 dt) {
    if (m_fadeState == kFadeSteady) {
        m_audible = 1;
    } else if (m_fadeState == kFadeIn) {
        // The value rises by dt from 0 to 1, so updates of 0.25 give volumes of 25, 50, 75 and 100
        // percent.
        m_fadeValue += dt;
        if (m_fadeValue >= 1.0f) {
            m_fadeValue = 1.0f;
            m_fadeState = kFadeSteady;
            m_audible = 1;
        }
    } else if (m_fadeState == kFadeMute) {
        m_fadeValue = 0.0f;
        m_fadeState = kFadeSteady;
        // The mute state is set again in every update while the game loads; this flag keeps
        // StopAllSounds from running each time.
        if (m_audible != 0) {
            StopAllSounds();
            m_audible = 0;
        }
    }
    // The cast needs a value from 0 to 1; the limits above keep it there as long as dt is not
    // negative.
    SetMasterVolumePercent(static_cast<zk_uint8>(m_fadeValue * 100.0f));
}

bool AppSoundManager::ReadGamePhase(zk_int32& phase) const {
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return false;
    // The output is written only on success, so a caller must not read it after false.
    phase = game->GetPhase();
    return true;
}

void AppSoundManager::Update(zk_float32 dt) {
    SoundManager::Update(dt);
    zk_int32 phase = 0;
    if (ReadGamePhase(phase)) {
        if (phase == 2 || phase == 4) {
            m_loading |= 1u;
            m_fadeState = kFadeMute;
        } else {
            m_loading &= ~1u;
            // Also set when the fade has long finished: UpdateFade then adds dt, cuts the value
            // back to 1 and returns to steady, so the volume stays full.
            m_fadeState = kFadeIn;
        }
    }
    UpdateParameterRequests();
    UpdateFade(dt);
}

}  // namespace Sound
