// Stand-ins for what the attack-hit manager and the hit reactions call in subsystems not built
// yet: the sound manager's positional sounds, the map's wind system with its point winds, the
// event system's damage listener and the online damage synchronisation. Each is a small
// interface with a recording fake that tests read; delete each when the real one lands.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class GameEntity;
struct HitDamageInfo;
struct HitDamageResult;

namespace Sound {

// A sound id record: the sound's category and its id.
struct SoundIdRecord {
    zk_int32 category = 0;
    zk_int32 id = -1;
};

// The game's sound manager as the hit reactions use it. The fake records every sound it plays;
// the handles it answers are dropped by the callers. Delete when the sound system lands.
class SoundManager {
public:
    struct Played {
        SoundIdRecord sound;
        // Empty unless played by name.
        std::string name;
        Vector4 position;
    };
    // Plays the sound at the position with no owner; answers a handle (never 0).
    zk_uint32 PlaySoundAt(const SoundIdRecord& sound, const Vector4& position, zk_int32 owner);
    // Plays the sound of the name at the position.
    zk_uint32 PlaySoundByName(const char* name, const Vector4& position);
    // Plays the sound id at the position (recorded with category 0).
    void PlaySound(zk_int32 soundId, const Vector4& position);

    // Whether it reports itself busy (tests set it).
    bool IsBusy() const { return busy; }
    bool busy = false;

    std::vector<Played> played;

private:
    zk_uint32 m_nextHandle = 1;
};

// The game's sound manager, or null (none in the game until the sound system lands; tests set
// one).
SoundManager* GetSoundManager();
void SetSoundManager(SoundManager* manager);

}  // namespace Sound

// A point wind of the map's wind system: reference counted, in the system's list from its
// creation until it is removed. Delete when the map wind system lands.
class MapPointWind {
public:
    static constexpr zk_uint32 kFlagRemove = 0x1;

    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one deletes the wind.
    void Release();

    zk_int32 referenceCount = 1;
    zk_uint32 flags = 0;
    zk_float32 scale = 0.0f;
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;
    // The gust range: low, high, current and target value.
    zk_float32 gustLow = 0.0f;
    zk_float32 gustHigh = 0.0f;
    zk_float32 gustCurrent = 0.0f;
    zk_float32 gustTarget = 0.0f;
    zk_float32 frequencyLow = 0.0f;
    zk_float32 frequencyHigh = 0.0f;
    zk_float32 power = 0.0f;
    zk_float32 fadeInTime = 0.0f;
    zk_float32 currentPower = 0.0f;
    // Negative: no life limit.
    zk_float32 lifeTime = -1.0f;
};

// The map's wind system: the point winds it made, each holding the system's own reference.
class MapWindSystem {
public:
    MapWindSystem() = default;
    MapWindSystem(const MapWindSystem&) = delete;
    MapWindSystem& operator=(const MapWindSystem&) = delete;
    ~MapWindSystem();
    // A new wind (the caller gets a reference of its own; the list keeps one).
    MapPointWind* CreatePointWind();

    std::vector<MapPointWind*> winds;
};

// The event system's damage listener: told of every damage that took effect.
class EventDamageListener {
public:
    struct Notice {
        GameEntityHandle attacker;
        GameEntityHandle target;
        zk_int32 resultKind = 0;
        zk_uint32 hitId = 0;
    };
    void OnDamage(GameEntityHandle attacker, GameEntityHandle target, const HitDamageInfo& info,
                  const HitDamageResult& result);
    std::vector<Notice> notices;
};
// The event system's listener while the game manager has an event manager, else null.
EventDamageListener* GetEventDamageListener();

// The online damage synchronisation: told of every damage that took effect.
class NetDamageSync {
public:
    struct Notice {
        GameEntity* attacker = nullptr;
        GameEntity* target = nullptr;
        zk_int32 resultKind = 0;
    };
    void OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result);
    std::vector<Notice> notices;
};
// The synchronisation while the game manager has online play, else null.
NetDamageSync* GetNetDamageSync();

// What the stand-ins recorded, in one place so tests reset it: the hit reaction sets built.
struct HitStandInLog {
    struct BuiltSet {
        zk_int32 striking = 0;
        zk_int32 struck = 0;
    };
    std::vector<BuiltSet> builtSets;
    EventDamageListener eventListener;
    NetDamageSync netSync;
};
HitStandInLog& GetHitStandInLog();
void ResetHitStandInLog();
