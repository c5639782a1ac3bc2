// What the action utilities (the effect-end queue, the offset move, the model blend channels, the
// stance machine, the gesture requests and the jump attack) read or call outside themselves: the
// parameter calculator's move distance and value query, the equipment's effect slots, the manipulator's values, the network data controller's
// stance notice, the model's blend record and reference points, and the action controller's push.
// The game installs none while those modules are missing, so every user skips what it would ask of
// them; tests install their own. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class SfxSlotCtrl;

class ChrActionUtilityServices {
public:
    // Bytes of the model's blend record (the two blend bytes are 438 and 439).
    static constexpr zk_uint32 kBlendRecordBytes = 440;

    virtual ~ChrActionUtilityServices();
    // The calculator's move distance of the offset move.
    virtual zk_float32 GetMoveDistance(const CharacterCtrl* character) = 0;
    // The calculator's value query.
    virtual zk_float32 GetCalculatorValue(const CharacterCtrl* character, zk_int32 id) = 0;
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

// The installed services; null (the default) makes every user skip what it would ask of them.
ChrActionUtilityServices* GetChrActionUtilityServices();
void SetChrActionUtilityServices(ChrActionUtilityServices* services);
