// Stand-in for: AI — AI sensors
// Recording stand-ins for what the AI's map-object use asks of the AI side that comes later: its
// search parameters, the sensor search by kind with the hits it
// returns (from the answers a test installs, AiSensorAnswers), and the status record's reaction
// test. The records answer from public fields that tests set and keep what they were handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class TargetCtrl;
struct ChrStatusRecord;

// One of the AI's search parameters: the sensor kind it searches and its radius.
struct ChrAiSearchParam {
    zk_int32 kind = 0;
    zk_float32 radius = 0.0f;
};

// An object a sensor search returned.
class SensorHit {
public:
    virtual ~SensorHit() = default;
    // Whether the object accepts (the field below).
    virtual bool IsAccepting() const { return accepting; }
    // The object's test against the character's current state; negative when it refuses it. The
    // stand-in answers the field below and keeps the character.
    virtual zk_int32 TestCharacterState(const CharacterCtrl* character) const {
        testedCharacter = character;
        return stateTest;
    }

    bool accepting = true;
    zk_int32 stateTest = 0;
    mutable const CharacterCtrl* testedCharacter = nullptr;
};

// A sensor search by kind around a point. A radius of 0 leaves the radius to the kind; a limit of
// 0 sets none.
struct AiSensorSearchRequest {
    zk_int32 kind = 0;
    Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 radius = 0.0f;
    zk_int32 limit = 0;
    zk_uint8 kindFlag = 0;
};

// The sensor search the AI runs on the temporary heap. The stand-in asks the answers a test
// installs for the hits of the request (it keeps at most limit of them); without answers a search
// finds nothing.
class AiSensorAnswers {
public:
    virtual std::vector<const SensorHit*> Search(const AiSensorSearchRequest& request) = 0;

protected:
    ~AiSensorAnswers() = default;
};
// Installs the answers (not owned; null: searches find nothing).
void SetAiSensorAnswers(AiSensorAnswers* answers);
// The hits of the search, in the sensor's order.
std::vector<const SensorHit*> SearchAiSensor(const AiSensorSearchRequest& request);

// The status record's reaction test: true while a reaction keeps the character from using a map
// object. The stand-in answers whether the record's reaction byte is set.
bool TestStatusReaction(const ChrStatusRecord& status);
