// The texts of the local player's status values that the HUD and the status menus read every
// frame: 14 single values and 27 pairs of a value and its base value (the fifth pair of floats),
// each kept with its text and rebuilt only when its value changed.
//
// Single cells, in order: the level, the currency, the level's cost, a fourth player value, then
// the ten status values 0 to 9. A pair shows its value alone when it equals the base, else
// "value(base)" in two five-character fields (the float pair with one decimal).
//
// Contract: main thread only; no allocation. Update is O(cells) and formats only the cells whose
// value changed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Where the values come from.
class FeStatusTextSource {
public:
    virtual ~FeStatusTextSource() = default;
    // Without a status nothing is refreshed.
    virtual bool HasStatus() const = 0;
    virtual zk_int32 GetSingleValue(zk_int32 cell) const = 0;
    // The pair cell's current and base value (not asked for the float pair).
    virtual void GetPairValues(zk_int32 cell, zk_int32& value, zk_int32& base) const = 0;
    virtual void GetFloatPairValues(zk_float32& value, zk_float32& base) const = 0;
};

class FeStatusTextCache {
public:
    static constexpr zk_int32 kSingleCount = 14;
    static constexpr zk_int32 kPairCount = 27;
    static constexpr zk_int32 kFloatPair = 4;
    static constexpr zk_int32 kSingleTextSize = 10;
    static constexpr zk_int32 kPairTextSize = 13;

    // Every value 0, every text that of 0.
    FeStatusTextCache();

    void Update(const FeStatusTextSource& source);

    // Null outside the cells.
    const zk_wchar* GetSingleText(zk_int32 cell) const;
    const zk_wchar* GetPairText(zk_int32 cell) const;
    zk_int32 GetSingleValue(zk_int32 cell) const;
    // 1 for the float pair once updated, else 0.
    zk_uint8 GetFloatCellByte(zk_int32 cell) const;

private:
    struct Single {
        zk_int32 value = 0;
        zk_wchar text[kSingleTextSize] = {};
    };
    struct Pair {
        zk_int32 value = 0;
        zk_int32 base = 0;
        zk_float32 floatValue = 0.0f;
        zk_float32 floatBase = 0.0f;
        zk_uint8 floatCell = 0;
        zk_wchar text[kPairTextSize] = {};
    };
    static void FormatPair(Pair& pair);
    static void FormatFloatPair(Pair& pair);

    Single m_singles[kSingleCount];
    Pair m_pairs[kPairCount];
};

// The local player's values as its accessor answers them: the level and the currency; the level's
// cost, the fourth value, the status values and the pairs are 0.
class FeLocalPlayerStatusTexts final : public FeStatusTextSource {
public:
    bool HasStatus() const override;
    zk_int32 GetSingleValue(zk_int32 cell) const override;
    void GetPairValues(zk_int32 cell, zk_int32& value, zk_int32& base) const override;
    void GetFloatPairValues(zk_float32& value, zk_float32& base) const override;
};
