// Stand-in for: action-utility services (parameter calculator, equipment, manipulators, network data, model, action control)
// Stand-ins for what the action utilities (the effect-end queue, the offset move, the model blend
// channels, the stance machine, the gesture requests and the jump attack) read or call outside
// themselves whose own modules come later: the calculator's move distance and value query, the
// equipment's weapon records, hand states, gesture list and effect slots, the manipulator's
// values, the network data controller's stance notice, the model's blend record and reference
// points, and the action controller's push. The recording fake answers from public fields and
// keeps every call for tests.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

class CharacterCtrl;
class SfxSlotCtrl;

class ChrActionUtilityServices {
public:
    // Bytes of a weapon record the jump attack reads (its factors end at 160).
    static constexpr zk_uint32 kWeaponRecordBytes = 160;
    // Bytes of the model's blend record (the two blend bytes are 438 and 439).
    static constexpr zk_uint32 kBlendRecordBytes = 440;

    virtual ~ChrActionUtilityServices();
    // The calculator's move distance of the offset move.
    virtual zk_float32 GetMoveDistance(const CharacterCtrl* character) = 0;
    // The calculator's value query.
    virtual zk_float32 GetCalculatorValue(const CharacterCtrl* character, zk_int32 id) = 0;
    // The weapon record (kWeaponRecordBytes) of the hand (-1 or -2); null without equipment.
    virtual const zk_uint8* GetWeaponRecord(const CharacterCtrl* character, zk_int32 hand) = 0;
    // The equipment's hand states.
    virtual void ApplyHandState(CharacterCtrl* character, zk_int32 kind) = 0;
    virtual void ChangeHandState(CharacterCtrl* character, zk_int32 kind) = 0;
    virtual void ResetHandState(CharacterCtrl* character) = 0;
    // The gesture of the equipment's gesture list at the menu index; negative for none.
    virtual zk_int32 GetEquipGesture(const CharacterCtrl* character, zk_int32 index) = 0;
    // The value the manipulator carries with its stance requests.
    virtual zk_int32 GetManipulatorValue(const CharacterCtrl* character) = 0;
    // Tells the network data controller (when the character has one) the stance.
    virtual void SendStance(CharacterCtrl* character, zk_int32 stance) = 0;
    // The model controller's blend record (kBlendRecordBytes), null without one, and the refresh
    // of the character's second model record.
    virtual zk_uint8* GetModelBlendRecord(CharacterCtrl* character) = 0;
    virtual void RefreshSecondModelRecord(CharacterCtrl* character) = 0;
    // The model's reference-point list (model space); null without a model.
    virtual const std::vector<Vector4>* GetReferencePoints(const CharacterCtrl* character) = 0;
    // The action controller's push with the vector.
    virtual void StartPush(CharacterCtrl* character, const Vector4& vector) = 0;
    // The equipment's effect slot controller; null without one.
    virtual SfxSlotCtrl* GetEquipSfxSlotCtrl(CharacterCtrl* character) = 0;
};

class RecordingActionUtilityServices : public ChrActionUtilityServices {
public:
    ~RecordingActionUtilityServices() override;
    zk_float32 GetMoveDistance(const CharacterCtrl*) override { return moveDistance; }
    zk_float32 GetCalculatorValue(const CharacterCtrl*, zk_int32 id) override;
    const zk_uint8* GetWeaponRecord(const CharacterCtrl*, zk_int32 hand) override;
    void ApplyHandState(CharacterCtrl*, zk_int32 kind) override { Log("ApplyHandState", kind); }
    void ChangeHandState(CharacterCtrl*, zk_int32 kind) override { Log("ChangeHandState", kind); }
    void ResetHandState(CharacterCtrl*) override { Log("ResetHandState", 0); }
    zk_int32 GetEquipGesture(const CharacterCtrl*, zk_int32 index) override;
    zk_int32 GetManipulatorValue(const CharacterCtrl*) override { return manipulatorValue; }
    void SendStance(CharacterCtrl*, zk_int32 stance) override { Log("SendStance", stance); }
    zk_uint8* GetModelBlendRecord(CharacterCtrl*) override { return hasModel ? blendRecord : nullptr; }
    void RefreshSecondModelRecord(CharacterCtrl*) override { ++secondModelRefreshes; }
    const std::vector<Vector4>* GetReferencePoints(const CharacterCtrl*) override {
        return hasModel ? &referencePoints : nullptr;
    }
    void StartPush(CharacterCtrl*, const Vector4& vector) override { pushes.push_back(vector); }
    SfxSlotCtrl* GetEquipSfxSlotCtrl(CharacterCtrl*) override { return equipSlots; }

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
    // Weapon records by hand; empty: no equipment.
    bool hasEquipment = false;
    zk_uint8 weaponRecords[2][kWeaponRecordBytes] = {};
    std::vector<zk_int32> gestureList;
    zk_int32 manipulatorValue = 0;
    bool hasModel = true;
    zk_uint8 blendRecord[kBlendRecordBytes] = {};
    zk_int32 secondModelRefreshes = 0;
    std::vector<Vector4> referencePoints;
    std::vector<Vector4> pushes;
    SfxSlotCtrl* equipSlots = nullptr;
    std::vector<zk_int32> weaponHandsAsked;
    std::vector<Call> calls;
};

// The installed services; null (the default) makes every user skip what it would ask of them.
ChrActionUtilityServices* GetChrActionUtilityServices();
void SetChrActionUtilityServices(ChrActionUtilityServices* services);
