/*
 * Keeps display texts beside the numbers they were made from, so that Update formats a cell only
 * when the source's value differs from the stored one. FeStatusTextSource supplies the numbers,
 * and FeLocalPlayerStatusTexts answers them from the local player's menu source. The getters hand
 * out pointers into the cache's own arrays, so a later Update can change the text behind a pointer
 * already given out.
 */
#include "Title/Source/Game/FrontEnd/FeStatusTextCache.h"

#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"

namespace FeStatusTextCacheDetail {
constexpr zk_int32 kFieldWidth = 5;
constexpr zk_int32 kFloatFieldWidth = 3;
// Ten integer characters, '.', one decimal and the terminator fill the 13 characters of a pair
// text exactly.
constexpr zk_int32 kFloatWidth = 10;
constexpr zk_int32 kLevelCell = 0;
constexpr zk_int32 kCurrencyCell = 1;
}  // namespace FeStatusTextCacheDetail

FeStatusTextCache::FeStatusTextCache() {
    // The stored values start at 0 and Update skips equal values, so a cell whose first value is 0
    // would stay empty without this text.
    for (Single& single : m_singles) WriteDigits(single.text, kSingleTextSize, 0, true, true);
    for (Pair& pair : m_pairs) WriteDigits(pair.text, kPairTextSize, 0, true, true);
}

void FeStatusTextCache::Update(const FeStatusTextSource& source) {
    // Without a status the last texts and values stay as they are.
    if (!source.HasStatus()) return;
    for (zk_int32 i = 0; i < kSingleCount; ++i) {
        const zk_int32 value = source.GetSingleValue(i);
        if (value == m_singles[i].value) continue;
        m_singles[i].value = value;
        WriteDigits(m_singles[i].text, kSingleTextSize, value, true, true);
    }
    for (zk_int32 i = 0; i < kPairCount; ++i) {
        Pair& pair = m_pairs[i];
        // The float pair has its own fields and query; its integer value and base are left
        // untouched.
        if (i == kFloatPair) {
            zk_float32 value = 0.0f;
            zk_float32 base = 0.0f;
            source.GetFloatPairValues(value, base);
            if (value != pair.floatValue) {
                pair.floatValue = value;
                pair.floatBase = base;
                FormatFloatPair(pair);
            }
            pair.floatCell = 1;
            continue;
        }
        zk_int32 value = 0;
        zk_int32 base = 0;
        source.GetPairValues(i, value, base);
        if (value != pair.value) {
            pair.value = value;
            pair.base = base;
            FormatPair(pair);
        }
        pair.floatCell = 0;
    }
}

void FeStatusTextCache::FormatPair(Pair& pair) {
    using namespace FeStatusTextCacheDetail;
    if (pair.value == pair.base) {
        WriteDigits(pair.text, kPairTextSize, pair.value, true, true);
        return;
    }
    // Value 12 with base 10 gives "   12(   10)". The fields are written without a terminator,
    // which would otherwise take the last digit's place; 5 + 1 + 5 + 1 characters and the final 0
    // use all 13.
    WriteDigits(pair.text, kFieldWidth, pair.value, true, false);
    pair.text[kFieldWidth] = u'(';
    WriteDigits(pair.text + kFieldWidth + 1, kFieldWidth, pair.base, true, false);
    pair.text[2 * kFieldWidth + 1] = u')';
    pair.text[2 * kFieldWidth + 2] = 0;
}

void FeStatusTextCache::FormatFloatPair(Pair& pair) {
    using namespace FeStatusTextCacheDetail;
    if (pair.floatValue == pair.floatBase) {
        WriteFixedPoint(pair.text, kFloatWidth, 1, pair.floatValue, true, true);
        return;
    }
    // "iii.d(iii.d)": each field the float width of 3 digits, '.' and one decimal.
    constexpr zk_int32 kField = kFloatFieldWidth + 2;
    // 1.5 with base 1.0 gives "  1.5(  1.0)", again 12 characters and the terminator.
    WriteFixedPoint(pair.text, kFloatFieldWidth, 1, pair.floatValue, true, false);
    pair.text[kField] = u'(';
    WriteFixedPoint(pair.text + kField + 1, kFloatFieldWidth, 1, pair.floatBase, true, false);
    pair.text[2 * kField + 1] = u')';
    pair.text[2 * kField + 2] = 0;
}

const zk_wchar* FeStatusTextCache::GetSingleText(zk_int32 cell) const {
    // The range check covers negative cells too, so a caller has to expect null.
    return cell >= 0 && cell < kSingleCount ? m_singles[cell].text : nullptr;
}

const zk_wchar* FeStatusTextCache::GetPairText(zk_int32 cell) const {
    return cell >= 0 && cell < kPairCount ? m_pairs[cell].text : nullptr;
}

zk_int32 FeStatusTextCache::GetSingleValue(zk_int32 cell) const {
    return cell >= 0 && cell < kSingleCount ? m_singles[cell].value : 0;
}

zk_uint8 FeStatusTextCache::GetFloatCellByte(zk_int32 cell) const {
    return cell >= 0 && cell < kPairCount ? m_pairs[cell].floatCell : 0;
}

bool FeLocalPlayerStatusTexts::HasStatus() const { return GetFeLocalPlayerMenuSource()->HasStatus(); }

zk_int32 FeLocalPlayerStatusTexts::GetSingleValue(zk_int32 cell) const {
    if (cell == FeStatusTextCacheDetail::kLevelCell) return GetFeLocalPlayerMenuSource()->GetLevel();
    if (cell == FeStatusTextCacheDetail::kCurrencyCell) return GetFeLocalPlayerMenuSource()->GetCurrency();
    return 0;
}

void FeLocalPlayerStatusTexts::GetPairValues(zk_int32, zk_int32& value, zk_int32& base) const {
    // Equal values select the short form in FormatPair, and 0 matches the cache's initial value,
    // so these cells keep their first text.
    value = 0;
    base = 0;
}

void FeLocalPlayerStatusTexts::GetFloatPairValues(zk_float32& value, zk_float32& base) const {
    value = 0.0f;
    base = 0.0f;
}
