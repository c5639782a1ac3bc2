// The map's environment sounds: each built area's sound points (layout points of kind 7), kept
// sorted by group so that event commands start and stop a group as one run; the area's music,
// played once the player has stood for a while in a plain area (no connecting collision under
// foot); and the ambience and reverberation that follow the collision part under the player.
//
// The sets reach the sound system through MapEnvSoundOutput (the game's sound manager by default;
// tests give a recording one). Main thread only; Update is O(sound points of the built areas).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sound/AppSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/EnvironmentSoundSwitches.h"
#include "Title/Source/Game/Sound/SoundObject.h"

class MapAreaLayout;
class MapEntity;

// What the environment sounds ask of the sound system.
class MapEnvSoundOutput {
public:
    virtual ~MapEnvSoundOutput() = default;
    // A sound manager runs.
    virtual bool IsAvailable() const;
    // Kinds as AppSoundID::SetKindId takes them. The emitter forms create the cue, the others
    // start it; all answer an empty object when no cue is made.
    virtual Sound::SoundObject PlayAt(zk_int32 kind, zk_int32 number, const Vector4& position);
    virtual Sound::SoundObject CreateOnSphere(zk_int32 kind, zk_int32 number, const Vector4& sphere);
    virtual Sound::SoundObject CreateOnBox(zk_int32 kind, zk_int32 number, const Obb& box);
    virtual Sound::SoundObject PlayMusic(zk_int32 kind, zk_int32 number);
    virtual void Play(const Sound::SoundObject& sound);
    virtual void Stop(const Sound::SoundObject& sound);
    virtual void SetVolume(const Sound::SoundObject& sound, zk_float32 volume);
    virtual bool IsEmpty(const Sound::SoundObject& sound) const;
    virtual bool IsPlaying(const Sound::SoundObject& sound) const;
    // 0 none, 1 and 2 the two ambiences.
    virtual void SetAmbience(zk_uint8 type);
    // The room reverberation and delay; smooth blends from the current values.
    virtual void SetEnvironment(zk_uint8 reverb, zk_uint8 delay, bool smooth);

    // The game's sound manager (a process-wide object with no state of its own).
    static MapEnvSoundOutput& Game();
};

// What the environment sounds read of the floor under the player.
struct MapEnvSoundFloor {
    // Identity only (never read through); null: no floor.
    const void* entity = nullptr;
    // The floor carries a connecting-collision component.
    bool connects = false;
    // The floor has collision type data, with its sound environment values.
    bool hasTypeData = false;
    zk_uint8 reverb = 0;
    zk_uint8 delay = 0;

    static MapEnvSoundFloor Of(const MapEntity* floor);
};

// One sound point of an area.
struct MapEnvSoundRecord {
    enum Shape : zk_int32 { kPoint = 0, kSphere = 1, kBox = 2, kNone = 3 };
    Sound::SoundObject sound;
    zk_int32 shape = kNone;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    // Centre in xyz, radius in w.
    Vector4 sphere{0.0f, 0.0f, 0.0f, 0.0f};
    Obb box{};
    zk_int32 soundKind = 0;
    zk_int32 soundNumber = 0;
    zk_int32 groupId = 0;
    bool created = false;
    bool enabled = false;
};

// The sound points and music of one area.
class MapAreaEnvSoundSet {
public:
    struct Group {
        zk_int32 groupId = 0;
        zk_int32 first = 0;
    };
    static constexpr zk_float32 kMusicDelay = 5.0f;
    static constexpr zk_int32 kMusicKind = 2;
    static constexpr zk_uint8 kAmbienceNone = 0;
    static constexpr zk_uint8 kAmbiencePlain = 1;
    static constexpr zk_uint8 kAmbienceReverb = 2;

    MapAreaEnvSoundSet(MapEnvSoundOutput* output, Sound::SoundObject* music)
        : m_output(output), m_music(music) {}
    ~MapAreaEnvSoundSet() { Clear(); }
    MapAreaEnvSoundSet(const MapAreaEnvSoundSet&) = delete;
    MapAreaEnvSoundSet& operator=(const MapAreaEnvSoundSet&) = delete;

    // Rebuilds from the layout's sound points that carry kind data (sound kind, number, group id);
    // records of group 0 start at once. Points whose kind data runs past the layout are skipped.
    void Build(const MapAreaLayout& layout, zk_int32 mapId);
    // The same from records already read (only their shape, position, sphere, box, sound and
    // group are used), in layout order.
    void Build(const std::vector<MapEnvSoundRecord>& points, zk_int32 mapId);
    // Stops every record and the music, drops the records and switches the ambience off when this
    // set switched it on.
    void Clear();
    void Update(zk_float32 frame, bool isPlayerArea, const MapEnvSoundFloor& floor);
    // Starts every record of the group; with silentOnly, only those without a sounding cue.
    void PlayGroup(zk_int32 groupId, bool silentOnly);
    void StopGroup(zk_int32 groupId);

    const std::vector<MapEnvSoundRecord>& GetRecords() const { return m_records; }
    const std::vector<Group>& GetGroups() const { return m_groups; }
    zk_float32 GetTimer() const { return m_timer; }
    bool IsMusicPlaying() const { return m_musicPlaying; }
    bool IsAmbienceSet() const { return m_ambienceSet; }
    // The music's sound number: AA × 10000000 + BB × 100000 of the map id mAA_BB.
    zk_int32 GetMusicNumber() const { return m_aa * 10000000 + m_bb * 100000; }

private:
    void Start(MapEnvSoundRecord& record);
    void UpdateMusic(zk_float32 frame, bool isPlayerArea, const MapEnvSoundFloor& floor);
    void StopMusic();
    // [first, end) of the group's records; an empty run when the group has none.
    void FindGroup(zk_int32 groupId, zk_int32* first, zk_int32* end) const;

    MapEnvSoundOutput* m_output;
    Sound::SoundObject* m_music;
    std::vector<Group> m_groups;
    std::vector<MapEnvSoundRecord> m_records;
    const void* m_floor = nullptr;
    zk_int32 m_aa = 0;
    zk_int32 m_bb = 0;
    zk_float32 m_timer = 0.0f;
    bool m_musicPlaying = false;
    bool m_ambienceSet = false;
};

class MapEnvSoundManager : public Sound::EnvironmentSoundSwitches {
public:
    static constexpr zk_int32 kSlotCount = 42;

    explicit MapEnvSoundManager(MapEnvSoundOutput* output = &MapEnvSoundOutput::Game()) : m_output(output) {}
    ~MapEnvSoundManager() override;
    MapEnvSoundManager(const MapEnvSoundManager&) = delete;
    MapEnvSoundManager& operator=(const MapEnvSoundManager&) = delete;

    // Builds the set of the layout's block slot unless it has one.
    void BuildArea(const MapAreaLayout& layout);
    // The same from records already read, for the slot; false for a slot outside 0-41 or one that
    // has a set.
    bool BuildArea(zk_int32 slot, zk_int32 mapId, const std::vector<MapEnvSoundRecord>& points);
    void ReleaseArea(zk_int32 slot);
    void Clear();
    // Once a frame: the environment follows the floor; while enabled, every set runs with whether
    // its slot is the floor's.
    void Update(zk_float32 frame, zk_int32 floorSlot, const MapEnvSoundFloor& floor);
    // Slots 0-41 with a set only.
    void PlayGroup(zk_int32 slot, zk_int32 groupId, bool silentOnly);
    void StopGroup(zk_int32 slot, zk_int32 groupId);

    // The blocks lent to the map's sound slot controls, each a whole slot node (16-byte aligned):
    // eight made by Setup (false, none kept, when one cannot be made), more made on demand.
    // Acquire answers null when a block cannot be made; Release takes a block this manager lent
    // (others are ignored).
    static constexpr zk_int32 kPoolBlockCount = 8;
    static constexpr zk_size_t kBlockSize =
        (sizeof(AppSoundSlotCtrl::Node) + 15) & ~static_cast<zk_size_t>(15);
    bool Setup();
    void* AcquireBlock(const void* owner);
    void ReleaseBlock(void* block);
    // The blocks the owner holds now.
    zk_int32 CountBlocks(const void* owner) const;

    // Set when play begins, cleared when the world is left.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsEnvironmentSet() const { return m_environmentSet; }
    MapAreaEnvSoundSet* GetSet(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_sets[slot] : nullptr;
    }
    const Sound::SoundObject& GetMusic() const { return m_music; }
    // The two switches the application sound manager sets with the level music (both on at
    // creation); Install makes this manager the one it sets, Uninstall lets go when it is.
    void SetFirstSwitch(bool on) override { m_firstSwitch = on; }
    void SetSecondSwitch(bool on) override { m_secondSwitch = on; }
    bool IsFirstSwitchOn() const { return m_firstSwitch; }
    bool IsSecondSwitchOn() const { return m_secondSwitch; }
    void InstallSwitches() { Sound::SetEnvironmentSoundSwitches(this); }
    void UninstallSwitches() {
        if (Sound::GetEnvironmentSoundSwitches() == this) Sound::SetEnvironmentSoundSwitches(nullptr);
    }

private:
    struct BlockNode {
        alignas(16) zk_uint8 block[kBlockSize] = {};
        BlockNode* next = nullptr;
        const void* owner = nullptr;
        bool inUse = false;
    };
    void FreeBlocks();

    BlockNode* m_pool = nullptr;
    BlockNode* m_extra = nullptr;
    MapEnvSoundOutput* m_output;
    MapAreaEnvSoundSet* m_sets[kSlotCount] = {};
    bool m_environmentSet = false;
    bool m_enabled = false;
    bool m_firstSwitch = true;
    bool m_secondSwitch = true;
    Sound::SoundObject m_music;
};
