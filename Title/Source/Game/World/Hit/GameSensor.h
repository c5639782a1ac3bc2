// The game sensor finds the targets near a point: it walks the target manager's targets of one
// category (characters, map objects, map locations, bullets) in the manager's order, keeps those
// that pass the query's filters and, when asked, sorts them by weighted distance and by weighted
// priority (both sorts stable). AI and script queries create sensors on their own allocators.
//
// Cost: one pass over the category's targets plus an O(n log n) sort; a search reserves room for
// 256 results up front. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class GameEntity;
class TargetCtrl;

// The flags word every query starts with.
enum GameSensorFlags : zk_uint32 {
    kGameSensorTargetableOnly = 0x01,
    kGameSensorSortByDistance = 0x02,
    kGameSensorSortByPriority = 0x04,
    // Character queries only.
    kGameSensorLeaveOutSource = 0x08,
    kGameSensorRangeTest = 0x10,
    // Character queries only.
    kGameSensorSameGroup = 0x20,
    // Character queries only.
    kGameSensorHeightTest = 0x40,
};

// A character query.
struct GameSensorQuery {
    zk_uint32 flags = 25;
    // 0 all; 1 leaves out targets whose kind flag is set, 2 those whose kind flag is clear.
    zk_uint8 kindFilter = 0;
    zk_uint8 includeHostile = 0;
    zk_uint8 includeFriendly = 0;
    zk_uint8 includeNeutral = 0;
    zk_uint8 requireStateFlag = 0;
    zk_uint8 leaveOutTypeFlag1 = 0;
    // The searcher's attribute (the relation table's row).
    zk_uint8 attribute = 0;
    zk_float32 radius = 0.0f;
    // The view cone's half angle in radians; outside (-2 pi, 2 pi) there is no cone.
    zk_float32 halfAngle = 0.0f;
    zk_float32 origin[3] = {0.0f, 0.0f, 0.0f};
    // A unit vector.
    zk_float32 direction[3] = {0.0f, 0.0f, 1.0f};
    // The searcher's own target.
    const TargetCtrl* source = nullptr;
    zk_int32 groupWord = -1;
    zk_float32 heightLimit = 0.0f;
};

struct GameSensorMapObjectQuery {
    zk_uint32 flags = 19;
    zk_float32 radius = 0.0f;
    zk_float32 origin[3] = {0.0f, 0.0f, 0.0f};
    // A negative low value means no range test.
    zk_int32 rangeLow = -1;
    zk_int32 rangeHigh = -1;
    zk_uint8 entitySwitch = 1;
    GameEntity* entity = nullptr;
};

struct GameSensorMapLocationQuery {
    zk_uint32 flags = 19;
    zk_float32 radius = 0.0f;
    zk_float32 origin[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 rangeLow = -1;
    zk_int32 rangeHigh = -1;
    zk_uint8 firstIdSwitch = 0;
    zk_uint8 secondIdSwitch = 0;
    zk_int32 firstId = 0;
    zk_int32 secondId = 0;
};

struct GameSensorBulletQuery {
    zk_uint32 flags = 19;
    zk_float32 radius = 0.0f;
    zk_float32 origin[3] = {0.0f, 0.0f, 0.0f};
    // The first lets in targets whose own switch is clear, the second those whose switch is set.
    zk_uint8 clearSwitch = 1;
    zk_uint8 setSwitch = 1;
};

class GameSensor {
public:
    static constexpr zk_size_t kReservedResults = 256;

    explicit GameSensor(ZKKR::ZKAllocator* allocator);
    GameSensor(const GameSensor&) = delete;
    GameSensor& operator=(const GameSensor&) = delete;
    virtual ~GameSensor();

    // Each empties the result list, walks the target manager's targets of its category (none
    // without a target manager) and answers the number of results.
    zk_int32 SearchCharacters(const GameSensorQuery& query);
    zk_int32 SearchMapObjects(const GameSensorMapObjectQuery& query);
    zk_int32 SearchMapLocations(const GameSensorMapLocationQuery& query);
    zk_int32 SearchBulletTargets(const GameSensorBulletQuery& query);

    const std::vector<TargetCtrl*>& GetResults() const { return m_results; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // The view cone's cosine: 1 - 0.495348 x^2 + 0.0387826 x^4 - 0.00092458795 x^6.
    static zk_float32 ConeCosine(zk_float32 halfAngle);
    // The value range test: none for a negative low; equality with low when high is negative or
    // not above low; else low <= value <= high.
    static bool InValueRange(zk_int32 value, zk_int32 low, zk_int32 high);

private:
    void Sort(zk_uint32 flags, const zk_float32 (&origin)[3]);

    ZKKR::ZKAllocator* m_allocator;
    std::vector<TargetCtrl*> m_results;
};
