/*
 * Holds the kinds of abnormal status and turns a kind into its row or its index value. One
 * constant table keeps the rows in kind order; GetAbnormalKind reads it by position, while the
 * named getters take a fixed row and look its number up again through IndexOf. A second constant
 * list repeats the rows' index values for callers that walk a range. Nothing here changes at run
 * time, so the calls need no order.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"

namespace SpEffectAbnormalKinds {

constexpr SpEffectAbnormalKind kInvalid = {u"無効値", -1, 255, 0};

// A row's position is its kind: GetAbnormalKind(10) answers the row with 10 and 11. The named
// getters pick rows by position too, so moving a row changes their answers.
constexpr SpEffectAbnormalKind kKinds[SpEffectAbnormal::kKindCount] = {
    {u"毒", 0, 1, 0},   {u"出血", 1, 2, 0},       {u"武器破壊", 2, 3, 0}, {u"呪", 3, 4, 0},
    {u"燃焼", 4, 5, 0}, {u"スペル封印", 5, 6, 0}, {u"水濡れ", 6, 7, 1},   {u"血濡れ", 7, 8, 1},
    {u"猛毒", 8, 9, 0}, {u"油濡れ", 9, 10, 1},    {u"石化", 10, 11, 0},   {u"毒濡れ", 11, 12, 1},
};

// Brace initialisation rejects a constant that does not fit zk_int8, so a table index above 127
// would not compile.
constexpr zk_int8 kList[SpEffectAbnormal::kKindCount] = {
    kKinds[0].index, kKinds[1].index, kKinds[2].index, kKinds[3].index, kKinds[4].index,  kKinds[5].index,
    kKinds[6].index, kKinds[7].index, kKinds[8].index, kKinds[9].index, kKinds[10].index, kKinds[11].index,
};

// The kind index of the entry, found by its kind number (255 when the table lacks it).
zk_uint8 IndexOf(const SpEffectAbnormalKind& entry) {
    for (const SpEffectAbnormalKind& kind : kKinds)
        if (kind.number == entry.number) return static_cast<zk_uint8>(kind.index);
    return 255;
}

}  // namespace SpEffectAbnormalKinds

namespace SpEffectAbnormal {

const SpEffectAbnormalKind& GetAbnormalKind(zk_int32 kind) {
    // Negative kinds get the kInvalid row too, so callers receive a valid reference for every
    // input.
    if (kind < 0 || kind >= kKindCount) return SpEffectAbnormalKinds::kInvalid;
    return SpEffectAbnormalKinds::kKinds[kind];
}

zk_int32 ValidAbnormalKind(zk_int32 v) {
    return v >= 0 && v < kKindCount ? v : -1;
}

zk_uint8 InvalidIndex() {
    // No row of kKinds shares kInvalid's number, so the search runs through and answers 255.
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kInvalid);
}
zk_uint8 PoisonIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[0]);
}
zk_uint8 BleedingIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[1]);
}
zk_uint8 WeaponBreakIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[2]);
}
zk_uint8 CurseIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[3]);
}
zk_uint8 BurningIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[4]);
}
zk_uint8 SpellSealIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[5]);
}
zk_uint8 WaterWetIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[6]);
}
zk_uint8 BloodWetIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[7]);
}
zk_uint8 ToxicIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[8]);
}
zk_uint8 OilWetIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[9]);
}
zk_uint8 PetrificationIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[10]);
}
zk_uint8 PoisonWetIndex() {
    return SpEffectAbnormalKinds::IndexOf(SpEffectAbnormalKinds::kKinds[11]);
}

const zk_int8* AbnormalKindListBegin() {
    return SpEffectAbnormalKinds::kList;
}
const zk_int8* AbnormalKindListEnd() {
    return SpEffectAbnormalKinds::kList + kKindCount;
}

}  // namespace SpEffectAbnormal
