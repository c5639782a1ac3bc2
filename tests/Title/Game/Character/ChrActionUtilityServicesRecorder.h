// A recording stand-in of what the action utilities ask outside themselves: it answers from its
// fields and keeps every call.
#pragma once

#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"

// Tests set the public fields before the action runs and read the records afterwards. Only
// SendStance goes into the call list; pushes and second-model refreshes have records of their own.
class RecordingActionUtilityServices : public ChrActionUtilityServices {
public:
    zk_float32 GetMoveDistance(const CharacterCtrl*) override { return moveDistance; }
    zk_float32 GetCalculatorValue(const CharacterCtrl*, zk_int32 id) override;
    zk_int32 GetManipulatorValue(const CharacterCtrl*) override { return manipulatorValue; }
    void SendStance(CharacterCtrl*, zk_int32 stance) override { Log("SendStance", stance); }
    // Hands out the array itself, so what the code under test writes there can be read from the
    // field. hasModel also governs the reference points, so both go missing together.
    zk_uint8* GetModelBlendRecord(CharacterCtrl*) override { return hasModel ? blendRecord : nullptr; }
    void RefreshSecondModelRecord(CharacterCtrl*) override { ++secondModelRefreshes; }
    const std::vector<Vector4>* GetReferencePoints(const CharacterCtrl*) override {
        return hasModel ? &referencePoints : nullptr;
    }
    void StartPush(CharacterCtrl*, const Vector4& vector) override { pushes.push_back(vector); }
    SfxSlotCtrl* GetEquipSfxSlotCtrl(CharacterCtrl*) override { return equipSlots; }

    // Keeps the pointer to the name and not its text, so Log should be given string literals.
    struct Call {
        const char* name;
        zk_int32 value;
    };
    void Log(const char* name, zk_int32 value) { calls.push_back({name, value}); }
    // The names of the calls in order (tests compare them).
    std::vector<const char*> CallNames() const;

    zk_float32 moveDistance = 0.0f;
    // Values of the calculator query by id (0 for the others).
    std::vector<std::pair<zk_int32, zk_float32>> calculatorValues;
    zk_int32 manipulatorValue = 0;
    bool hasModel = true;
    zk_uint8 blendRecord[kBlendRecordBytes] = {};
    zk_int32 secondModelRefreshes = 0;
    std::vector<Vector4> referencePoints;
    std::vector<Vector4> pushes;
    // Not owned; null until a test sets it.
    SfxSlotCtrl* equipSlots = nullptr;
    std::vector<Call> calls;
};

// The first entry with the id wins, so a second one for the same id has no effect.
inline zk_float32 RecordingActionUtilityServices::GetCalculatorValue(const CharacterCtrl*, zk_int32 id) {
    for (const auto& entry : calculatorValues)
        if (entry.first == id) return entry.second;
    return 0.0f;
}

// The pointers come from the log as they are, so compare them as text and not by address.
inline std::vector<const char*> RecordingActionUtilityServices::CallNames() const {
    std::vector<const char*> names;
    for (const Call& call : calls) names.push_back(call.name);
    return names;
}
