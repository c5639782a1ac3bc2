// Spreads a special effect over the bones of a character's body, such as a flame running up it:
// each bone's effect starts a little after the previous one, in the order of height or depth the
// ChrFullBodySfxParam row asks for, and then follows its bone. The full-body effect requests of
// animation events, death actions, cut scenes and special effects start and stop these effects
// by row, each under a key of its own, so a second row of one key ends the first.
//
// Init collects the attach points once: skeleton bones named after the eight body groups. All
// storage is fixed (50 effects, 50 attach points); nothing is allocated. ApplyRow is
// O(points log points); Update is O(effects) with one bone look-up each. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

class CharacterCtrlBase;

// A ChrFullBodySfxParam row (file data: the offsets are the format's).
namespace ChrFullBodySfxParamRow {
inline constexpr ParamRowField<zk_int32> kEffectId{0};
// 0..3, 4 or more: no order.
inline constexpr ParamRowField<zk_uint8> kOrderKind{4};
inline constexpr ParamRowField<zk_uint8> kAttachMode{5};
// Non-zero leaves out the head, spine, right arm, left arm, right hand, left hand, right leg and
// left leg group respectively.
inline constexpr ParamRowField<zk_uint8> kLeaveOut{8};
inline constexpr zk_int32 kLeaveOutCount = 8;
inline constexpr ParamRowField<zk_float32> kSpreadTime{20};
inline constexpr ParamRowField<zk_int32> kSoundId{24};
inline constexpr zk_uint32 kRowSize = 28;
}  // namespace ChrFullBodySfxParamRow

struct FullBodySfxEntry {
    FX4CG::FXCGSfxCtrl effect;
    zk_int32 effectId = 0;
    zk_uint8 key = 0;
    // 1: follows the bone's position with the character's horizontal facing.
    zk_uint8 attachMode = 0;
    zk_uint8 alive = 0;
    zk_int16 bone = -1;
    // Seconds; negative while the start is delayed.
    zk_float32 clock = 0.0f;
};

class ChrFullBodySfxCtrl {
public:
    static constexpr zk_int32 kCapacity = 50;
    // Body groups (bit values of a group mask).
    static constexpr zk_uint8 kHead = 0x01;
    static constexpr zk_uint8 kSpine = 0x02;
    static constexpr zk_uint8 kLeftArm = 0x04;
    static constexpr zk_uint8 kRightArm = 0x08;
    static constexpr zk_uint8 kLeftLeg = 0x10;
    static constexpr zk_uint8 kRightLeg = 0x20;
    static constexpr zk_uint8 kLeftHand = 0x40;
    static constexpr zk_uint8 kRightHand = 0x80;
    static constexpr zk_int32 kBoneNameCount = 10;

    struct AttachPoint {
        zk_int16 bone = -1;
        zk_uint8 groups = 0;
    };

    ChrFullBodySfxCtrl() = default;
    virtual ~ChrFullBodySfxCtrl();
    ChrFullBodySfxCtrl(const ChrFullBodySfxCtrl&) = delete;
    ChrFullBodySfxCtrl& operator=(const ChrFullBodySfxCtrl&) = delete;

    // Binds the character and collects the attach points from its skeleton (none without one):
    // one per bone named after a body group (the names are tried in group order, "Head" first),
    // the first 50. Always true.
    bool Init(CharacterCtrlBase* character);
    // The ChrFullBodySfxParam row of the id (through the character manager) under the key; a
    // missing row does nothing. Virtual, as Stop, so that tests of the callers can record them.
    virtual void ApplyParamRow(zk_uint8 key, zk_int32 rowId);
    // The row under the key: the key's effects stop, then one delayed entry per attach point of
    // the groups the row keeps, in its order, spread over its spread time; its sound plays at the
    // character's position. Null does nothing.
    void ApplyRow(zk_uint8 key, const void* row);
    // Stops every effect of the key and removes its entries.
    virtual void Stop(zk_uint8 key);
    // Clocks run; effects start once their clock is above 0 and follow their bones; ended ones go.
    // While the model is gone or hidden, running effects stop (and start again once it shows).
    void Update(zk_float32 dt);
    // Stops every effect and empties the entries (the character's release; the destructor too).
    void StopAll();

    zk_int32 GetEntryCount() const { return m_entryCount; }
    const FullBodySfxEntry& GetEntry(zk_int32 i) const { return m_entries[i]; }
    zk_int32 GetAttachPointCount() const { return m_pointCount; }
    const AttachPoint& GetAttachPoint(zk_int32 i) const { return m_points[i]; }

private:
    void RemoveAt(zk_int32 index);
    // The bone's transform in the world for the attach mode; false without a pose.
    bool BoneWorldTransform(zk_int16 bone, zk_uint8 attachMode, Matrix44* out) const;

    CharacterCtrlBase* m_character = nullptr;
    FullBodySfxEntry m_entries[kCapacity];
    zk_int32 m_entryCount = 0;
    AttachPoint m_points[kCapacity];
    zk_int32 m_pointCount = 0;
};
