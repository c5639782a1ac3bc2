/*
 * Plays sounds for event scripts and keeps hold of those that must move or be stopped later. Type,
 * number and area are first turned into a sound name, from which a cue is made. Cues then live in
 * one of three lists: those that stay at the listener, those tied to an entity, and loop slots
 * that step through their own states. Update moves the cues, drops the ended ones and advances the
 * slots, so a loop starts and stops over several updates. One-off sounds at a fixed position are
 * not kept.
 */
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/ModelDummyPolyMatrix.h"

namespace EventSoundManagerDetail {

// The sound manager's playback side while it runs; null otherwise, which reads as "no sound
// manager".
Sound::SoundPlayback* Running() {
    Sound::SoundPlayback* sound = Sound::GetSoundPlayback();
    return sound != nullptr && sound->IsRunning() ? sound : nullptr;
}

Sound::SoundID IdOf(const EventSoundManager::SoundName& name) {
    Sound::SoundID id;
    id.SetName(name.text);
    return id;
}

// A cue of the name at the position, played at once when asked.
AppSoundObject CreateAt(Sound::SoundPlayback* sound, const EventSoundManager::SoundName& name,
                        const Vector4& position, bool play) {
    const Sound::SoundID id = IdOf(name);
    return play ? sound->PlaySoundAt(id, position, EventSoundManager::kSoundGroup)
                : sound->CreateSoundAt(id, position, EventSoundManager::kSoundGroup);
}

// Ready to start: loaded, or gone without loading (a name no bank defines is released before it
// loads), so that no slot waits for a cue that never comes.
bool Prepared(const Sound::SoundObject& sound) { return sound.IsLoaded() || sound.IsStopped(); }

// The listener's position raised; the origin's without the application's sound manager.
Vector4 ListenerPosition() {
    Matrix44 listener = Matrix44::Identity();
    if (const Sound::SoundManager* sound = Sound::GetSoundManager()) sound->GetListenerMatrix(listener);
    Vector4 position = listener.row[3];
    position.y += EventSoundManager::kListenerRaise;
    position.w = 1.0f;
    return position;
}

Vector4 PositionOf(const Matrix44& matrix) {
    Vector4 position = matrix.row[3];
    position.w = 1.0f;
    return position;
}

MapEnvSoundManager* AreaSounds(zk_int32 mapIndex, zk_int32 soundId) {
    // The area sound calls share this check: sound id 0, a map index out of range or a missing
    // manager gives null, and the callers then do nothing.
    if (soundId == 0 || mapIndex < 0 || mapIndex >= EventSoundManager::kAreaSoundMapCount) return nullptr;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetEnvSoundManager() : nullptr;
}

}  // namespace EventSoundManagerDetail

// ---- Names

bool EventSoundManager::SoundName::operator==(const SoundName& other) const {
    return std::strncmp(text, other.text, kNameSize) == 0;
}

void EventSoundManager::SetSoundIdByType(SoundName* id, zk_int32 type, zk_int32 number, zk_int32 areaCode) {
    if (id == nullptr) return;
    // The name starts out empty, and stays so for an unknown type or for a loop with area code -1.
    id->text[0] = '\0';
    switch (type) {
        case 4:
        case 5:
        case 6:
        case 7: {
            static constexpr char kLetters[] = "samy";
            // Types 4 to 7 pick the letters s, a, m and y in turn: type 5 with number 1234 gives
            // "a000001234".
            std::snprintf(id->text, kNameSize, "%c%09d", kLetters[type - 4], number);
            break;
        }
        case kLoopSoundType:
            if (areaCode == -1) break;
            // The two high bytes of the area code go into the name in decimal: area code
            // 0x0A010000 with number 42 gives "v100100000042".
            std::snprintf(id->text, kNameSize, "v%02d%02d%08d", static_cast<int>((areaCode >> 24) & 0xFF),
                          static_cast<int>((areaCode >> 16) & 0xFF), number);
            break;
        default:
            break;
    }
}

// ---- Slots

EventSoundManager::Slot::Slot(Slot&& other) noexcept
    : name(other.name), sound(other.sound), position(other.position), state(other.state), entity(other.entity) {
    // The source must give up its handle, or its destructor would stop the cue that this slot now
    // holds. Slots move whenever m_slots grows.
    other.sound = AppSoundObject();
}

EventSoundManager::Slot& EventSoundManager::Slot::operator=(Slot&& other) noexcept {
    // Without this test a self-assignment would release the slot's own cue.
    if (this == &other) return *this;
    // The cue being overwritten is stopped first. Erasing from m_slots shifts later slots down
    // through this operator.
    Release();
    name = other.name;
    sound = other.sound;
    position = other.position;
    state = other.state;
    entity = other.entity;
    other.sound = AppSoundObject();
    return *this;
}

EventSoundManager::Slot::~Slot() { Release(); }

// A released cue is stopped first: a loop whose handle is dropped would otherwise sound on with
// nobody left to stop it.
void EventSoundManager::Slot::Release() {
    if (sound.IsEmpty()) return;
    sound.Stop();
    sound = AppSoundObject();
}

// Makes the cue without playing it; Update plays it once it is prepared. Returns the voice length
// of the name, or 0 when no cue could be made. The entity is left for the caller to set.
zk_float32 EventSoundManager::Slot::Start(const SoundName& id, const Vector4& at) {
    using namespace EventSoundManagerDetail;
    Release();
    name = id;
    position = at;
    // Set before the playback test, so a slot that got no cue is still picked up by Update, which
    // finishes it because its handle is empty.
    state = kSlotPreparing;
    Sound::SoundPlayback* playback = Running();
    if (playback == nullptr) return 0.0f;
    sound = CreateAt(playback, name, at, false);
    const Sound::SoundManager* manager = Sound::GetSoundManager();
    return sound.IsEmpty() || manager == nullptr ? 0.0f : manager->GetVoiceLength(name.text);
}

void EventSoundManager::Slot::RequestStop() {
    // A slot already stopping or finished keeps its state. Update repeats the request on each pass
    // for an entity that is gone, and would otherwise keep sending the slot back a step.
    if (state != kSlotStopping && state != kSlotFinished) state = kSlotStopRequested;
}

void EventSoundManager::Slot::UpdateAtRest() {
    Update(sound.IsEmpty() ? Vector4{0.0f, 0.0f, 0.0f, 1.0f} : position);
}

void EventSoundManager::Slot::Update(const Vector4& at) {
    using namespace EventSoundManagerDetail;
    // While playback is not running the slot is frozen in its current state.
    if (Running() == nullptr) return;
    // The range test relies on the order of the states, from preparing up to stopping. With no cue
    // left in any of them there is nothing to wait for.
    if (state >= kSlotPreparing && state <= kSlotStopping && sound.IsEmpty()) {
        state = kSlotFinished;
        return;
    }
    const auto place = [&] {
        position = at;
        sound.SetPosition(at);
    };
    switch (state) {
        case kSlotPreparing:
            place();
            if (Prepared(sound)) {
                sound.Play();
                // Starting is a state of its own because the cue may not report that it is playing
                // straight after Play; a later update checks it.
                state = kSlotStarting;
            }
            break;
        case kSlotStarting:
            place();
            if (sound.IsPlaying()) {
                state = kSlotPlaying;
            } else if (sound.IsStopped()) {
                // Gone before it was seen playing (it never loaded, or it was over between two
                // updates): it will never play, so the slot ends rather than wait for it.
                Release();
                state = kSlotFinished;
            }
            break;
        case kSlotPlaying:
            if (sound.IsPlaying()) {
                place();
            } else {
                sound.Stop();
                // The cue ended by itself. It takes the same way out as a requested stop, and the
                // handle is released on a later update.
                state = kSlotStopping;
            }
            break;
        case kSlotStopRequested:
            // A cue still loading is stopped once it has loaded; one that is gone needs no stop.
            if (Prepared(sound)) {
                sound.Stop();
                state = kSlotStopping;
            }
            break;
        case kSlotStopping:
            // The handle is kept until the cue has really fallen silent. The manager erases the
            // finished slot on its next update.
            if (!sound.IsPlaying()) {
                Release();
                state = kSlotFinished;
            }
            break;
        default:
            break;
    }
}

// ---- The manager

EventSoundManager::~EventSoundManager() = default;

void EventSoundManager::Start() {
    // Only starting capacity: the lists can grow past 8.
    m_listenerSounds.reserve(8);
    m_entitySounds.reserve(8);
    m_slots.reserve(8);
    SetActive(true);
}

void EventSoundManager::Stop() {
    SetActive(false);
    for (AppSoundObject& sound : m_listenerSounds)
        if (!sound.IsEmpty()) sound.Stop();
    for (EntitySound& record : m_entitySounds)
        if (!record.sound.IsEmpty()) record.sound.Stop();
    for (Slot& slot : m_slots) slot.RequestStop();
    m_listenerSounds.clear();
    m_entitySounds.clear();
    // The stop requests above only mark the slots. It is their destructors, run here, that stop
    // the cues through Release.
    m_slots.clear();
}

void EventSoundManager::PlaySoundAt(zk_int32 type, zk_int32 number, const Vector4& position) {
    using namespace EventSoundManagerDetail;
    Sound::SoundPlayback* sound = Running();
    if (sound == nullptr) return;
    SoundName name;
    SetSoundIdByType(&name, type, number, -1);
    // The returned handle is dropped, so this sound can be neither moved nor stopped from here
    // afterwards.
    CreateAt(sound, name, position, true);
}

void EventSoundManager::PlaySoundAtListener(const SoundName& id) {
    using namespace EventSoundManagerDetail;
    Sound::SoundPlayback* sound = Running();
    if (sound == nullptr) return;
    // The handle is kept so that Update can carry the sound along with the listener.
    m_listenerSounds.push_back(CreateAt(sound, id, ListenerPosition(), true));
}

void EventSoundManager::PlayListenerSoundA(zk_int32 number) {
    SoundName name;
    SetSoundIdByType(&name, 5, number, -1);
    PlaySoundAtListener(name);
}

void EventSoundManager::PlayEntitySound(const GameEntityHandle& entity, zk_int32 type, zk_int32 number,
                                        zk_int32 dummyId) {
    using namespace EventSoundManagerDetail;
    Sound::SoundPlayback* sound = Running();
    if (entity.IsEmpty() || sound == nullptr) return;
    Matrix44 matrix;
    // For an entity that is gone the matrix is the identity, so the sound starts at the origin and
    // the next active update stops and drops it.
    GetEntitySoundMatrix(&matrix, entity.GetEntity(), dummyId);
    SoundName name;
    SetSoundIdByType(&name, type, number, -1);
    m_entitySounds.push_back({CreateAt(sound, name, PositionOf(matrix), true), entity, dummyId});
}

void EventSoundManager::StopEntitySounds(const GameEntityHandle& entity) {
    // The index advances only past records that stay, since erasing moves the next record into the
    // same place.
    for (zk_size_t i = 0; i < m_entitySounds.size();) {
        EntitySound& record = m_entitySounds[i];
        if (record.entity != entity) {
            ++i;
            continue;
        }
        if (!record.sound.IsEmpty()) record.sound.Stop();
        m_entitySounds.erase(m_entitySounds.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

zk_float32 EventSoundManager::StartLoopSound(const GameEntityHandle& entity, zk_int32 areaCode, zk_int32 number) {
    using namespace EventSoundManagerDetail;
    if (entity.IsEmpty() || Running() == nullptr) return 0.0f;
    SoundName name;
    SetSoundIdByType(&name, kLoopSoundType, number, areaCode);
    // Only an entity that is gone has no matrix: its loop starts at the origin and stops on the
    // next update.
    Matrix44 matrix;
    GetEntitySoundMatrix(&matrix, entity.GetEntity(), kLoopDummyId);
    m_slots.emplace_back();
    // The reference holds only until m_slots next grows, so nothing may be added to the list
    // before Start returns.
    Slot& slot = m_slots.back();
    slot.entity = entity;
    return slot.Start(name, PositionOf(matrix));
}

// Asks every slot of the name to stop, whichever entity it belongs to. The cues themselves are
// stopped by later updates.
void EventSoundManager::StopLoopSound(zk_int32 areaCode, zk_int32 number) {
    SoundName name;
    SetSoundIdByType(&name, kLoopSoundType, number, areaCode);
    for (Slot& slot : m_slots)
        if (slot.name == name) slot.RequestStop();
}

void EventSoundManager::StopEntityLoopSounds(const GameEntityHandle& entity) {
    for (Slot& slot : m_slots)
        if (slot.entity == entity) slot.RequestStop();
}

// True from StartLoopSound until Update erases the slot, so a loop that is still loading or
// already stopping counts as playing.
bool EventSoundManager::IsLoopSoundPlaying(zk_int32 areaCode, zk_int32 number) const {
    SoundName name;
    SetSoundIdByType(&name, kLoopSoundType, number, areaCode);
    for (const Slot& slot : m_slots)
        if (slot.name == name) return true;
    return false;
}

void EventSoundManager::PlayAreaSound(zk_int32 mapIndex, zk_int32 soundId) {
    if (MapEnvSoundManager* sounds = EventSoundManagerDetail::AreaSounds(mapIndex, soundId))
        sounds->PlayGroup(mapIndex, soundId, true);
}

void EventSoundManager::StopAreaSound(zk_int32 mapIndex, zk_int32 soundId) {
    if (MapEnvSoundManager* sounds = EventSoundManagerDetail::AreaSounds(mapIndex, soundId))
        sounds->StopGroup(mapIndex, soundId);
}

void EventSoundManager::RestartAreaSound(zk_int32 mapIndex, zk_int32 soundId) {
    MapEnvSoundManager* sounds = EventSoundManagerDetail::AreaSounds(mapIndex, soundId);
    if (sounds == nullptr) return;
    // The stop has to come first; after the play it would end the group just started.
    sounds->StopGroup(mapIndex, soundId);
    sounds->PlayGroup(mapIndex, soundId, false);
}

// Fills out with the identity when there is no entity, so callers that ignore the result place
// their sound at the origin. False tells Update not to move the sound.
bool EventSoundManager::GetEntitySoundMatrix(Matrix44* out, GameEntity* entity, zk_int32 dummyId) {
    if (out == nullptr) return false;
    if (entity == nullptr) {
        *out = Matrix44::Identity();
        return false;
    }
    return ModelDummyPolyMatrix(out, entity, 0, dummyId, 0);
}

void EventSoundManager::Update(zk_float32 frameTime) {
    using namespace EventSoundManagerDetail;
    (void)frameTime;
    if (!IsActive() || Running() == nullptr) return;

    // Read once per update, so the listener sounds all get the same position.
    const Vector4 listener = ListenerPosition();
    for (zk_size_t i = 0; i < m_listenerSounds.size();) {
        AppSoundObject& sound = m_listenerSounds[i];
        if (sound.IsEmpty() || sound.IsStopped()) {
            m_listenerSounds.erase(m_listenerSounds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        sound.SetPosition(listener);
        ++i;
    }

    for (zk_size_t i = 0; i < m_entitySounds.size();) {
        EntitySound& record = m_entitySounds[i];
        GameEntity* entity = record.entity.GetEntity();
        bool keep = !record.sound.IsEmpty();
        if (keep && entity == nullptr) {
            // Stopped before the record is erased, because afterwards no handle would be left to
            // stop the sound with.
            record.sound.Stop();
            keep = false;
        } else if (keep && record.sound.IsStopped()) {
            keep = false;
        }
        if (!keep) {
            m_entitySounds.erase(m_entitySounds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Matrix44 matrix;
        // When the dummy's matrix cannot be found the sound stays in the list at its last
        // position.
        if (GetEntitySoundMatrix(&matrix, entity, record.dummyId)) record.sound.SetPosition(PositionOf(matrix));
        ++i;
    }

    for (zk_size_t i = 0; i < m_slots.size();) {
        Slot& slot = m_slots[i];
        GameEntity* entity = slot.entity.GetEntity();
        // Only asks for the stop. The entity has no matrix any more, so UpdateAtRest below carries
        // the stop through at the slot's last position.
        if (entity == nullptr) slot.RequestStop();
        // Tested before the slot is updated, so a slot that finishes in this pass is erased in the
        // next one.
        if (slot.state == kSlotIdle || slot.state == kSlotFinished) {
            m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Matrix44 matrix;
        if (GetEntitySoundMatrix(&matrix, entity, kLoopDummyId))
            slot.Update(PositionOf(matrix));
        else
            slot.UpdateAtRest();
        ++i;
    }
}
