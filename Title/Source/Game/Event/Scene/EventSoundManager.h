// The event sound manager: the sounds that belong to the scene rather than to a character's own
// animation. One-shots at a position are played and forgotten; sounds at the listener and on
// entities are kept so they follow what they belong to until they end; looping sounds keep a slot
// with a small state machine so a script can stop them later by name, and a loop whose entity is
// gone is stopped on the next update. It also forwards the scripts' commands to the maps' area
// sound sets. Everything goes through the sound manager; without a running one nothing plays,
// nothing is kept and the update does nothing.
//
// Contract: main thread only. Update is O(kept sounds + slots); the look-ups by name are linear.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/Sound/AppSoundObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;
struct Matrix44;

class EventSoundManager : public EventSubManager {
public:
    static constexpr zk_size_t kNameSize = 256;
    // Sounds at the listener sit this far above it.
    static constexpr zk_float32 kListenerRaise = 0.2f;
    // The dummy polygon a loop starts at.
    static constexpr zk_int32 kLoopDummyId = 255;
    // The cue group of the event sounds, the paused period's: a cut-scene's pause state leaves
    // them playing, and clearing it stops them.
    static constexpr zk_int32 kSoundGroup = Sound::kGroupPausedPeriod;
    // Maps with an area sound set: indices 0 to 41.
    static constexpr zk_int32 kAreaSoundMapCount = 42;
    // The name type of looping sounds ("v" names).
    static constexpr zk_int32 kLoopSoundType = 8;

    // A sound's name: "" names no sound.
    struct SoundName {
        char text[kNameSize] = {};
        bool operator==(const SoundName& other) const;
    };

    enum SlotState : zk_int32 {
        kSlotIdle = 0,
        kSlotPreparing = 1,
        kSlotStarting = 2,
        kSlotPlaying = 3,
        kSlotStopRequested = 4,
        kSlotStopping = 5,
        kSlotFinished = 6,
    };

    // One looping sound. Owns its cue: a slot that goes stops it; a moved slot hands it over.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();

        // Copies the name, creates the cue at the position (not yet played), state 1; answers the
        // length the sound manager reports for the name (0 without one, or for a name it has no
        // length of).
        zk_float32 Start(const SoundName& name, const Vector4& position);
        // One step of the state machine at the position; nothing without a running sound manager.
        void Update(const Vector4& position);
        // At the last position (the origin, w 1, when the cue is empty).
        void UpdateAtRest();
        // State 4 unless it is stopping or finished.
        void RequestStop();

        SoundName name;
        AppSoundObject sound;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_int32 state = kSlotIdle;
        GameEntityHandle entity;

    private:
        void Release();
    };

    EventSoundManager() = default;
    // The slots go, which stops their cues.
    ~EventSoundManager() override;

    // Makes room in the three lists; active.
    void Start() override;
    // Inactive; stops every listener and entity sound, asks every slot to stop, then empties the
    // three lists (the slots' cues stop as they go).
    void Stop() override;
    void Update(zk_float32 frameTime) override;

    // The name of a sound of the type (4 "s", 5 "a", 6 "m", 7 "y" with nine digits; 8 the "v" name
    // of the area code's top two bytes and the number, empty for area code -1; other types empty).
    static void SetSoundIdByType(SoundName* id, zk_int32 type, zk_int32 number, zk_int32 areaCode);

    // Once at the position; the cue is not kept. Types without an area take -1 for type 8.
    void PlaySoundAt(zk_int32 type, zk_int32 number, const Vector4& position);
    // At the listener raised by 0.2, kept so it follows the listener until it ends.
    void PlaySoundAtListener(const SoundName& id);
    void PlayListenerSoundA(zk_int32 number);
    // At the entity (its dummy polygon when it has one), kept so it follows the entity; nothing
    // for the empty handle.
    void PlayEntitySound(const GameEntityHandle& entity, zk_int32 type, zk_int32 number, zk_int32 dummyId);
    // Stops and forgets every entity sound of the handle.
    void StopEntitySounds(const GameEntityHandle& entity);

    // A new slot with the "v" name of the area code and number that follows the entity; answers
    // what the sound manager reports for its cue (0.0 for the empty handle or without a running
    // sound manager).
    zk_float32 StartLoopSound(const GameEntityHandle& entity, zk_int32 areaCode, zk_int32 number);
    // Every slot of the "v" name (the empty name for area code -1) is asked to stop.
    void StopLoopSound(zk_int32 areaCode, zk_int32 number);
    void StopEntityLoopSounds(const GameEntityHandle& entity);
    // A slot of that name exists (in any state).
    bool IsLoopSoundPlaying(zk_int32 areaCode, zk_int32 number) const;

    // The map's area sound set: entries of the sound that are silent get a new cue; entries of the
    // sound stop; stop, then every entry of the sound starts anew. Sound id 0 or a map index
    // outside 0-41 does nothing.
    void PlayAreaSound(zk_int32 mapIndex, zk_int32 soundId);
    void StopAreaSound(zk_int32 mapIndex, zk_int32 soundId);
    void RestartAreaSound(zk_int32 mapIndex, zk_int32 soundId);

    // Where a sound on the entity sounds: the dummy polygon's matrix when the entity's model has
    // it, else the entity's world matrix (placements from their stored position and heading); the
    // identity and false without an entity.
    static bool GetEntitySoundMatrix(Matrix44* out, GameEntity* entity, zk_int32 dummyId);

    zk_size_t GetListenerSoundCount() const { return m_listenerSounds.size(); }
    zk_size_t GetEntitySoundCount() const { return m_entitySounds.size(); }
    const AppSoundObject& GetListenerSound(zk_size_t index) const { return m_listenerSounds.at(index); }
    const AppSoundObject& GetEntitySound(zk_size_t index) const { return m_entitySounds.at(index).sound; }
    const std::vector<Slot>& GetSlots() const { return m_slots; }

private:
    struct EntitySound {
        AppSoundObject sound;
        GameEntityHandle entity;
        zk_int32 dummyId = 0;
    };

    std::vector<AppSoundObject> m_listenerSounds;
    std::vector<EntitySound> m_entitySounds;
    std::vector<Slot> m_slots;
};
