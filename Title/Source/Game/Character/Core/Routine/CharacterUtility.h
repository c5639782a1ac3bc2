// Small stateless functions several character components share: whether a character was drawn
// lately (the animation and cloth updates lower their work for unseen characters), the loading of
// a model's bone rules into its bone driver set, the stamina costs of dodges, steps and jumps and
// the drain rates of sustained actions, a remaining-fraction function and a byte look-up in a
// ten-byte parameter row. Each is a handful of reads; the draw tests may run on the worker
// that updates the character's animation, the rest on any thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppFlverModelCtrl;
class BoneDriverSet;
class CharacterCtrl;
class ChrGameParamCalculator;
class MdlSkeleton;
struct ChrMotionStateRecord;

// The model's frame of its last draw in the main view (a pass whose draws count as drawn) and in a
// secondary pass (the shadow passes); 0 when never drawn.
zk_uint32 GetLastMainViewFrame(const AppFlverModelCtrl& model);
zk_uint32 GetLastSecondaryPassFrame(const AppFlverModelCtrl& model);

// The largest frame the getter gives over the character's body model and, when it has an equipment
// assembly, the models of equipment slots 6 to 9 it holds (unsigned comparison); 0 when none has
// been drawn or the character has no model.
typedef zk_uint32 (*ChrModelFrameGetter)(const AppFlverModelCtrl& model);
zk_uint32 GetLatestModelFrame(const CharacterCtrl* character, ChrModelFrameGetter getter);
// Whether the character (false for null) was drawn in the main view, or in a secondary pass, within
// the last n frames: its latest frame + n >= the current frame, in unsigned 32-bit arithmetic.
bool IsDrawnInMainViewRecently(const CharacterCtrl* character, zk_uint32 n);
bool IsDrawnInSecondaryPassRecently(const CharacterCtrl* character, zk_uint32 n);

// One bone rule of a model: the bone, the two bones it follows, its parameter and its mode (1 for
// rule kind 1, 0 for kind 2, -1 for any other kind, which the driver set refuses). Bones are
// indexes into the model's bone data and skeleton.
struct BoneRule {
    zk_int32 bone;
    zk_int32 firstLinkedBone;
    zk_int32 secondLinkedBone;
    zk_float32 parameter;
    zk_int32 mode;
};

// A model's bone data as its file holds it (little-endian): bone count (u16 at +6), offset of the
// first bone record (u16 at +8) and record size (u16 at +10) in the header; per bone record the
// first and second linked bone indexes (s16 at +0x80 and +0x82, -1 for none), the parameter (f32 at
// +0x84) and the rule kind (u8 at +0x88, 0 for no rule).
struct ModelBoneData {
    static constexpr zk_size_t kHeaderSize = 12;
    static constexpr zk_size_t kFirstLinkAt = 0x80;
    static constexpr zk_size_t kSecondLinkAt = 0x82;
    static constexpr zk_size_t kParameterAt = 0x84;
    static constexpr zk_size_t kRuleKindAt = 0x88;
    // The smallest record that holds every field read.
    static constexpr zk_size_t kMinRecordSize = kRuleKindAt + 1;

    const zk_uint8* bytes = nullptr;
    zk_size_t size = 0;
};

enum BoneRuleLoadResult : zk_int32 {
    kBoneRulesLoaded = 0,
    // The header or a record of the bone data reaches past its end, or records are too short for
    // their fields: nothing was added.
    kBoneRulesMalformed = -1,
};

// Reads the rules of every bone whose rule kind is non-zero and whose two linked indexes are both
// 0 or more, in bone order, and hands each to the driver set by the names the skeleton gives its
// bones (the set refuses a rule of mode -1 and any bone the skeleton lacks). Nothing without bone
// data. Malformed bone data is refused whole, before any rule is added, with a log line. added
// (optional) counts the rules the driver set took.
BoneRuleLoadResult LoadRules(BoneDriverSet& driverSet, const MdlSkeleton& skeleton, const ModelBoneData& data,
                             zk_int32* added = nullptr);

// Stamina costs: the calculator's lack-of-stats factor of id 19 for the equipment value e, times
// the product of the common row's base cost (f32 at +0x24), the action's multiplier (dodge +0x2C,
// step +0x28, standing jump +0x34, jump +0x30) and d: the common row's f32 at +0x38 while the dodge
// (slot 10) or jump (slot 12) node is active, else its f32 at +0x3C while an attack is active, else
// 1. Without a common row the cost is 0; without a calculator the factor is 1. The character
// variants take the character's rows, records and calculator, and e from its equipment data (0
// without); they answer 0 without a character.
zk_float32 GetDodgeStaminaCost(const CharacterCtrl* character);
zk_float32 GetStepStaminaCost(const CharacterCtrl* character);
zk_float32 GetStandingJumpStaminaCost(const void* commonRow, const ChrMotionStateRecord* motionState,
                                      const ChrGameParamCalculator* calculator, zk_float32 equipmentValue);
zk_float32 GetJumpStaminaCost(const void* commonRow, const ChrMotionStateRecord* motionState,
                              const ChrGameParamCalculator* calculator, zk_float32 equipmentValue);

// Stamina drain per second: the character row's f32 at +0x3C times the common row's f32 at +0x14
// (A), +0x18 (B), +0x1C (C) or +0x20 (D) times (1 - the calculator's load reduction of id 30, 30, 31
// or 32). 0 without either row; no reduction without a calculator.
zk_float32 GetStaminaDrainRateA(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator);
zk_float32 GetStaminaDrainRateB(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator);
zk_float32 GetStaminaDrainRateC(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator);
zk_float32 GetStaminaDrainRateD(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator);

// 0 when limit <= 0 or x >= limit; 1 when x <= 0; else (limit - x) / limit.
zk_float32 GetRemainingFraction(zk_float32 x, zk_float32 limit);
// Byte index - 1 of the ten-byte row for an index of 1 to 10; 0 without a row and for any other
// index.
zk_uint8 GetRowByteByIndex(const zk_uint8* row, zk_int32 index);
