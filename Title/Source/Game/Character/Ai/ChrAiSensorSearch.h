// The AI's sensor searches: a search of one kind around a point that the world's game sensor runs
// over the target table, and the objects it finds with their acceptance test and their test
// against a character's state. The map-object controller watches a use and tests whether an area
// is clear with them.
//
// Kinds: 1 and 17 find characters within the radius (kind 1 nearest first), leaving out the
// searching character; 19 finds the active map points (general locations) within the radius, or
// at any distance for a radius of 0; any other kind finds nothing. Cost: one pass over the kind's
// targets of the table, plus a sort for kind 1. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class TargetCtrl;

// One of the AI's search parameters: the sensor kind it searches and its radius.
struct ChrAiSearchParam {
    zk_int32 kind = 0;
    zk_float32 radius = 0.0f;
};

// A sensor search by kind around a point. A radius of 0 leaves the radius to the kind (characters
// 7.2831855); a limit of 0 sets none; a kind flag of 1 finds live targets only.
struct AiSensorSearchRequest {
    static constexpr zk_int32 kKindCharactersNearestFirst = 1;
    static constexpr zk_int32 kKindCharacters = 17;
    static constexpr zk_int32 kKindMapPoints = 19;
    static constexpr zk_float32 kCharacterRadius = 7.2831855f;

    zk_int32 kind = 0;
    Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 radius = 0.0f;
    zk_int32 limit = 0;
    zk_uint8 kindFlag = 0;
    // The character that searches: left out of character searches, and its team filters them
    // (null: nobody is left out).
    const CharacterCtrl* searcher = nullptr;
};

// An object a sensor search found: a target of the table, valid while the target is.
class SensorHit {
public:
    explicit SensorHit(TargetCtrl* hitTarget) : target(hitTarget) {}
    // A live target accepts; a map object only while its reaction component (when it has one)
    // accepts.
    bool IsAccepting() const;
    // Negative when the object refuses the character's current state: a live character other
    // than the given one holds the searched area. 0 otherwise.
    zk_int32 TestCharacterState(const CharacterCtrl* character) const;
    TargetCtrl* GetTarget() const { return target; }

private:
    TargetCtrl* target;
};

// The hits of the search in the sensor's order, at most limit of them; none outside a world with
// a target table. The sensor's results live on the temporary heap for the search.
std::vector<SensorHit> SearchAiSensor(const AiSensorSearchRequest& request);
