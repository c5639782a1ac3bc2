// Stand-in for: player AI command record
// Recording stand-in for the orders record of a computer-driven player character: what its AI
// asks the player-AI manipulator to do this frame (flags, map-object use, slot choices, the action,
// the posted requests, hand requests and the aim), the three vectors it copies out and the
// action-flag sets the manipulator copies into the request bits (which the real record's command
// resolution fills).
//
// Delete when the real one lands. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
class TargetCtrl;

class PlayerAiOrders {
public:
    static constexpr zk_int32 kFlagCount = 11;

    // One call other than SetFlag: its name and arguments (0 where it takes fewer, a flag as 0 or
    // 1), the object of a map-object call and the value of SetAim.
    struct Call {
        std::string operation;
        zk_int32 a = 0;
        zk_int32 b = 0;
        const void* object = nullptr;
        zk_float32 value = 0.0f;
        bool operator==(const Call& other) const {
            return operation == other.operation && a == other.a && b == other.b && object == other.object &&
                   value == other.value;
        }
    };

    virtual ~PlayerAiOrders() = default;

    // Flags 0 to 10; any other number changes nothing.
    virtual void SetFlag(zk_int32 type, bool on) {
        if (type >= 0 && type < kFlagCount) flags[type] = on;
    }
    // The map object to use and its entity; the object to keep using.
    virtual void UseMapObject(const TargetCtrl* object, const GameEntity* entity) {
        calls.push_back({"UseMapObject", 0, 0, object, 0.0f});
        usedEntity = entity;
    }
    virtual void ContinueMapObject(const TargetCtrl* object) {
        calls.push_back({"ContinueMapObject", 0, 0, object, 0.0f});
    }
    virtual void SelectSlot(zk_int32 slot) { calls.push_back({"SelectSlot", slot}); }
    virtual void SelectSlot2(zk_int32 slot) { calls.push_back({"SelectSlot2", slot}); }
    // Negative ids are ignored.
    virtual void SetAction(zk_int32 id) {
        if (id >= 0) calls.push_back({"SetAction", id});
    }
    virtual void PostRequest1(zk_int32 a, zk_int32 b) { calls.push_back({"PostRequest1", a, b}); }
    virtual void PostRequest2(zk_int32 a, zk_int32 b) { calls.push_back({"PostRequest2", a, b}); }
    virtual void PostRequest3(zk_int32 a, zk_uint8 flag) { calls.push_back({"PostRequest3", a, flag}); }
    virtual void HandRequest(zk_int32 hand, zk_int32 value) { calls.push_back({"HandRequest", hand, value}); }
    virtual void SetAim(bool on, zk_float32 value) {
        calls.push_back({"SetAim", on ? 1 : 0, 0, nullptr, value});
    }
    // Flags and vectors zero, both scales 1.0, the sub-record reset (counted).
    virtual void Reset() {
        for (bool& flag : flags) flag = false;
        for (Vector4& vector : vectors) vector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        scales[0] = 1.0f;
        scales[1] = 1.0f;
        ++subRecordResets;
    }

    // The per-frame part the manipulator clears before the AI thinks (counted).
    virtual void ClearFrame() { ++frameClears; }
    // The post-step after the AI has thought (counted with its frame time).
    virtual void PostStep(zk_float32 dt) {
        ++postSteps;
        lastPostStepTime = dt;
    }

    // The first three action-flag sets the manipulator copies into the request bits: set 0 in
    // bytes 0-1, set 1 in 2-4, set 2 in 5-8.
    zk_uint8 actionFlagSets[9] = {};
    zk_int32 frameClears = 0;
    zk_int32 postSteps = 0;
    zk_float32 lastPostStepTime = 0.0f;
    bool flags[kFlagCount] = {};
    // The move target, the face target and the third direction of the AI.
    Vector4 vectors[3] = {};
    zk_float32 scales[2] = {1.0f, 1.0f};
    zk_int32 subRecordResets = 0;
    const GameEntity* usedEntity = nullptr;
    std::vector<Call> calls;
};
