/*
 * Turns a property id from 0 to 95 into an item's value, a better-or-worse answer or a piece of
 * menu text. Values come from a full figure record, a stored entry or a shop-style entry, and an
 * id that a source does not know reads as 0. For the first two, the lookup yields a small tagged
 * value that stays integer or float until the float, integer or unsigned wrapper converts it.
 * Formatting takes the same figure values, swaps in words for certain ids and otherwise writes
 * digits into the caller's buffer. A table built at compile time holds each id's comparison
 * direction.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Item/ItemFigureRecord.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"

namespace FeItemPropertyDetail {

constexpr zk_uint16 kNoStat = 65535;
// The largest 32-bit value. Property 91 ranks smaller values as better, so an item without a
// parameter row ranks behind the others.
constexpr zk_int32 kNoRowSortValue = 2147483647;

// A value as an id gives it: an integer, or a float that the integer variants truncate.
struct Value {
    // Tells which of the two numbers counts; the other stays zero. The integer is 64 bits wide so
    // that unsigned 32-bit words and sums fit without changing sign.
    bool isFloat = false;
    zk_float32 f = 0.0f;
    zk_int64 i = 0;
};

Value Int(zk_int64 i) {
    Value v;
    v.i = i;
    return v;
}
Value Float(zk_float32 f) {
    Value v;
    v.isFloat = true;
    v.f = f;
    return v;
}

// Toward zero, held inside the 32-bit range (NaN gives 0).
zk_int64 Truncate(zk_float32 f) {
    // NaN is the one value that differs from itself.
    if (!(f == f)) return 0;
    // Both limits are tested before the cast, because converting a float outside the target range
    // is undefined in C++. So 3.9 gives 3, -3.9 gives -3 and 3000000000 gives 2147483647.
    if (f >= 2147483647.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<zk_int64>(f);
}

// A float holds integers exactly only up to 16777216, so large ids may be rounded here; use the
// integer form to compare ids.
zk_float32 AsFloat(const Value& v) {
    return v.isFloat ? v.f : static_cast<zk_float32>(v.i);
}
zk_int32 AsInt(const Value& v) {
    return static_cast<zk_int32>(v.isFloat ? Truncate(v.f) : v.i);
}

// Filled by a constexpr constructor, so the table is ready before any code runs. Ids start as
// greater-is-better, and the two lists then mark the exceptions; no id is in both.
struct InfoTable {
    // One row per id from 0 to 95. GetFeItemPropertyInfo indexes up to kFeItemPropertyMax, so the
    // two must grow together.
    FeItemPropertyInfo rows[96];
    constexpr InfoTable() : rows() {
        for (zk_int32 id = 0; id < 96; ++id) {
            zk_uint8 mode = FeItemCompareMode::kGreaterIsBetter;
            if (id == 15 || id == 40 || id == 58 || id == 68 || id == 91)
                mode = FeItemCompareMode::kSmallerIsBetter;
            if (id == 0 || id == 59 || id == 64 || id == 65 || (id >= 69 && id <= 75) || id == 79 ||
                id == 82 || (id >= 84 && id <= 90))
                mode = FeItemCompareMode::kNone;
            zk_uint16 stat = kNoStat;
            // Maps four requirement ids onto stats 8 to 11: id 19 gives 8 + 19 - 17 = 10. Ids 51
            // to 54 map onto the same four, and 66 and 67 onto the last two.
            if (id >= 17 && id <= 20) stat = static_cast<zk_uint16>(8 + id - 17);
            if (id >= 51 && id <= 54) stat = static_cast<zk_uint16>(8 + id - 51);
            if (id == 66) stat = 10;
            if (id == 67) stat = 11;
            rows[id] = FeItemPropertyInfo{mode, stat, 0};
        }
    }
};
constexpr InfoTable kInfo;

// The custom-attribute row's third byte; 0 for a kind outside the ten rows (a nibble can hold 15).
zk_uint8 AttributeThird(zk_uint32 kind) {
    return kind < kCustomAttributeCount ? GetCustomAttributeEntry(kind).third : 0;
}

// The goods layout's byte of a selector row: 1 + the row (255: none, read as 0).
zk_uint8 SelectorByte(const ItemFigureRecord& figures, zk_int32 kind) {
    const zk_uint8 row = GetEffectMeasureRow(kind);
    return row == 255 ? 0 : figures.GoodsByte(1 + row);
}

// Ranges that map straight onto the record are handled first, and single or computed ids in the
// switch. Several ids may read the same number: 1 to 8 and 21 to 28 both give values 1 to 8, so
// that different item kinds can have their own ids.
Value FigureValue(const ItemFigureRecord& figures, zk_int32 id) {
    if (id >= 1 && id <= 14) return Float(figures.Value(id));
    if (id == 16) return Float(figures.Value(15));
    if (id == 15 || id == 40 || id == 58) return Float(figures.lowerIsBetter);
    if (id >= 17 && id <= 20) return Int(figures.Requirement(id - 17));
    if (id >= 21 && id <= 28) return Float(figures.Value(id - 20));
    // Id 29 gives value 10 and id 39 gives value 20. The step from 28 to 29 skips value 9, whose
    // place in the record is shared with the byte block.
    if (id >= 29 && id <= 39) return Float(figures.Value(id - 19));
    // Goes on where the previous range ended: id 41 gives value 21 and id 46 value 26, the last
    // one. Id 40 between them is the weight handled above.
    if (id >= 41 && id <= 46) return Float(figures.Value(id - 20));
    if (id >= 47 && id <= 54) return Int(figures.words[id - 47]);
    if (id >= 70 && id <= 75) return Int(figures.parameterId);
    switch (id) {
        case 55:
            return Int(figures.bytes[2]);
        case 56:
            return Int(figures.bytes[0]);
        case 57:
            return Int(figures.bytes[1]);
        case 60:
        case 63:
            return Int(figures.GoodsByte(0));
        case 61:
            return Int(SelectorByte(figures, kFlaskPropertyUses));
        case 62:
            return Int(SelectorByte(figures, kFlaskPropertyEffect));
        case 64:
            return Int(figures.GoodsByte(1));
        case 65:
            return Int(figures.GoodsWord(4));
        case 66:
        case 67: {
            const zk_uint16 bonus = GetFeItemInventory()->GetBonusPair(figures.itemId);
            // Id 66 takes the low byte of the pair and id 67 the high byte.
            const zk_int32 taken = id == 66 ? (bonus & 0xFF) : (bonus >> 8);
            const zk_int32 value = figures.GoodsHalf(id == 66 ? 8 : 10) - taken;
            // The bonus lowers the requirement but not below zero: 12 with a bonus of 5 gives 7,
            // and 3 with a bonus of 5 gives 0.
            return Int(value < 0 ? 0 : value);
        }
        case 68:
            return Int(FeAlternateItemId(figures.itemId, figures.condition));
        case 69:
            return Int(FeAlternateItemId(figures.iconId, figures.condition));
        case 76:
            return Float(figures.extraFloats[0]);
        case 77:
            return Int(figures.condition);
        case 78:
            return Float(figures.extraFloats[1]);
        case 79:
            return Int(GetItemTypeKind(figures.figureKindRow));
        case 80:
            return Int(figures.state);
        case 81:
            // Bit 0 of the type's flags says whether the level applies; id 83 tests bit 1 for the
            // infusion in the same way. Without the bit the answer is 0 whatever the record holds.
            return Int((GetItemTypeFlags(figures.figureKindRow) & 1u) != 0 ? figures.Level() : 0);
        case 83:
            return Int((GetItemTypeFlags(figures.figureKindRow) & 2u) != 0 ? figures.Infusion() : 0);
        case 85:
            return Int(figures.itemType);
        case 86:
            return Int(figures.ownerKind);
        case 90:
            // Byte 2 wins when it is set; otherwise byte 3 is moved up by 100, so a byte 3 of 4
            // gives 104.
            return Int(figures.bytes[2] != 0 ? figures.bytes[2] : figures.bytes[3] + 100);
        case 91: {
            FeItemParamValues row;
            if (!GetFeItemInventory()->GetItemParamValues(figures.itemId, row)) return Int(kNoRowSortValue);
            // A row with a sort value of 0 falls back to the item id, which still gives a steady
            // order.
            return Int(row.sortValue != 0 ? row.sortValue : figures.itemId);
        }
        case 92: {
            zk_int64 sum = 0;
            // Each value is truncated before it is added, so 1.9 and 1.9 give 2, not 3. The total
            // thus equals the sum of the numbers the integer variants return.
            for (zk_int32 n = 1; n <= 7; ++n) sum += Truncate(figures.Value(n));
            return Int(sum);
        }
        case 93: {
            // Values 10 to 19 without 17, added as floats with no truncation.
            static constexpr zk_int32 kTerms[9] = {10, 11, 12, 13, 14, 15, 16, 18, 19};
            zk_float32 sum = 0.0f;
            for (zk_int32 n : kTerms) sum += figures.Value(n);
            return Float(sum);
        }
        case 94: {
            // Values 1 to 13 without 11.
            static constexpr zk_int32 kTerms[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
            zk_float32 sum = 0.0f;
            for (zk_int32 n : kTerms) sum += figures.Value(n);
            return Float(sum);
        }
        case 95:
            return Int(AttributeThird(figures.Infusion()));
        default:
            // 59, 82, 84, 87-89 and everything outside 1-95.
            return Int(0);
    }
}

// Matches the classes whose condition Mirror takes from the gauge byte. Class 6 keeps ammunition
// flags in that field instead, so property 77 must not show it.
bool TypeHasCondition(zk_uint8 type) {
    return type <= 5 || type == 7;
}

// Byte 0 is the lowest: for 0x00030201, n of 1 gives 2. The mask keeps the shift below 32, but it
// also wraps, so 4 would read byte 0 again.
zk_uint8 WordByte(zk_uint32 word, zk_int32 n) {
    return static_cast<zk_uint8>(word >> (8 * (n & 3)));
}

// Works from the short entry alone, without building a figure record, and so answers far fewer
// ids. The value word is read according to the id, not the entry's type: asking a weapon for its
// quantity would return part of its durability bits.
Value StoredValue(const FeStoredEntry& entry, zk_int32 id) {
    switch (id) {
        case 60:
            return Int(entry.condition);
        case 61:
        case 62: {
            const zk_uint8 row = GetEffectMeasureRow(id == 61 ? kFlaskPropertyUses : kFlaskPropertyEffect);
            // Only bytes 1 to 3 are left after the first one, so a row above 2 has no byte here.
            // Without this test WordByte would wrap round to byte 0.
            return Int(row == 255 || row > 2 ? 0 : WordByte(entry.valueWord, 1 + row));
        }
        case 63:
            return Int(WordByte(entry.valueWord, 0));
        case 64:
            return Int(WordByte(entry.valueWord, 1));
        case 76: {
            zk_float32 f;
            // Copies the bits instead of converting the number; the word holds a float's bit
            // pattern.
            std::memcpy(&f, &entry.valueWord, sizeof(f));
            return Float(f);
        }
        case 80:
            // The quantity is the low 16 bits; the upper two bytes have other uses and are masked
            // off.
            return Int(entry.valueWord & 0xFFFFu);
        case 68:
            return Int(FeAlternateItemId(entry.itemId, entry.condition));
        case 69:
            return Int(FeAlternateItemId(entry.iconId, entry.condition));
        case 77:
            return Int(TypeHasCondition(entry.type) ? entry.condition : 0);
        case 81:
            // Level is reported for types 0 to 5, while infusion and its attribute byte below are
            // limited to types 0 and 1.
            return Int(entry.type <= 5 ? entry.level : 0);
        case 83:
            return Int(entry.type <= 1 ? entry.infusion : 0);
        case 95:
            return Int(entry.type <= 1 ? AttributeThird(entry.infusion) : 0);
        case 85:
            return Int(entry.type);
        case 86:
            return Int(entry.ownerKind);
        default:
            return Int(0);
    }
}

}  // namespace FeItemPropertyDetail

// An id outside the table gets row 0, whose mode is none, so unknown ids never compare as better.
const FeItemPropertyInfo& GetFeItemPropertyInfo(zk_int32 id) {
    return FeItemPropertyDetail::kInfo.rows[id >= 0 && id <= kFeItemPropertyMax ? id : 0];
}

// The test is strict: equal values give false in either order, and so does a NaN.
bool FeItemIsBetter(zk_int32 id, zk_float32 a, zk_float32 b) {
    switch (GetFeItemPropertyInfo(id).mode) {
        case FeItemCompareMode::kGreaterIsBetter:
            return a > b;
        case FeItemCompareMode::kSmallerIsBetter:
            return a < b;
        default:
            return false;
    }
}

zk_float32 FeItemValueText::AsFloat() const {
    if (isFloat) {
        zk_float32 f;
        std::memcpy(&f, &value, sizeof(f));
        return f;
    }
    // Goes through the signed type first, so a stored 0xFFFFFFFF reads as -1 and not as about 4.29
    // billion.
    return static_cast<zk_float32>(static_cast<zk_int32>(value));
}

// Gives 1 when the first is better and 0 otherwise, including for different ids. To tell worse
// from equal, call it again with the arguments swapped.
zk_int32 FeItemValueText::Compare(const FeItemValueText& first, const FeItemValueText& second) {
    if (first.id != second.id) return 0;
    return FeItemIsBetter(first.id, first.AsFloat(), second.AsFloat()) ? 1 : 0;
}

zk_float32 FeItemFigureValueF(const ItemFigureRecord& figures, zk_int32 id) {
    return FeItemPropertyDetail::AsFloat(FeItemPropertyDetail::FigureValue(figures, id));
}
zk_int32 FeItemFigureValueI(const ItemFigureRecord& figures, zk_int32 id) {
    return FeItemPropertyDetail::AsInt(FeItemPropertyDetail::FigureValue(figures, id));
}
// The signed result is reinterpreted, so a negative value becomes a large unsigned one.
zk_uint32 FeItemFigureValueU(const ItemFigureRecord& figures, zk_int32 id) {
    return static_cast<zk_uint32>(FeItemFigureValueI(figures, id));
}
zk_float32 FeItemStoredValueF(const FeStoredEntry& entry, zk_int32 id) {
    return FeItemPropertyDetail::AsFloat(FeItemPropertyDetail::StoredValue(entry, id));
}
zk_int32 FeItemStoredValueI(const FeStoredEntry& entry, zk_int32 id) {
    return FeItemPropertyDetail::AsInt(FeItemPropertyDetail::StoredValue(entry, id));
}

zk_int32 FeItemSecondaryValueI(const FeSecondaryEntry& entry, zk_int32 id) {
    switch (id) {
        case 68:
            return entry.itemId;
        case 69:
            return entry.iconId;
        case 85:
            return entry.type;
        case 86:
            // A marker of -1 becomes 1, the owner kind of the player's own entries; other markers
            // give 0, while id 88 returns the marker itself.
            return entry.marker == -1 ? 1 : 0;
        case 87:
            return entry.firstValue;
        case 88:
            return entry.marker;
        case 89:
            return entry.secondValue;
        default:
            return 0;
    }
}

// A new reference is built from the slot key on each call. Code that needs several values of one
// item can build the FeItemReference once and ask that.
zk_uint32 FeItemGetValueU(const FeItemSlotKey& key, zk_int32 id) {
    return FeItemReference::FromSlot(key).GetValueU(id);
}
zk_int32 FeItemGetValueI(const FeItemSlotKey& key, zk_int32 id) {
    return FeItemReference::FromSlot(key).GetValueI(id);
}
zk_float32 FeItemGetValueF(const FeItemSlotKey& key, zk_int32 id) {
    return FeItemReference::FromSlot(key).GetValueF(id);
}

// Picks the threshold row that turns a scaling value into a grade. Infusion matters only for id
// 43, where kind 8 uses row 7 in place of row 3. The -1 covers ids without grades, which
// FormatValue filters out with IsGradeId before calling.
zk_int32 FeItemGradeThresholdRow(zk_int32 id, zk_int32 infusion) {
    switch (id) {
        case 16:
            return 8;
        case 41:
            return 1;
        case 42:
            return 2;
        case 43:
            return infusion == 8 ? 7 : 3;
        case 44:
            return 5;
        case 45:
            return 4;
        case 46:
            return 6;
        default:
            return -1;
    }
}

// ---- Formatting

namespace FeItemPropertyDetail {

// These ids are printed with decimals when option 0x100 is set. Id 39 is left out although its
// value is a float, so it prints as a whole number.
bool IsForcedFloatId(zk_int32 id) {
    return id == 15 || (id >= 29 && id <= 38) || id == 40 || id == 58;
}
bool IsGradeId(zk_int32 id) {
    return id == 16 || (id >= 41 && id <= 46);
}
bool IsRequirementId(zk_int32 id) {
    return (id >= 17 && id <= 20) || (id >= 51 && id <= 54) || id == 66 || id == 67;
}

// Packs a float into the value word of a FeItemValueText; AsFloat there undoes it when isFloat is
// set.
zk_uint32 FloatBits(zk_float32 f) {
    zk_uint32 bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

FeItemValueText Text(zk_int32 id, zk_uint32 value, bool isFloat, const zk_wchar* text) {
    FeItemValueText result;
    result.id = id;
    result.value = value;
    result.isFloat = isFloat;
    result.text = ConcatText(text, nullptr);
    return result;
}

// The characters the writers left in the buffer, up to its length or its terminator.
ZKTX::ZKWString BufferText(const zk_wchar* buffer, zk_int32 length) {
    zk_int32 n = 0;
    while (n < length && buffer[n] != 0) ++n;
    ZKTX::ZKWString text = ConcatText(u"", nullptr);
    text.append(buffer, static_cast<zk_size_t>(n));
    return text;
}

}  // namespace FeItemPropertyDetail

// Option bits: 0x1 fills unused places with blanks, 0x2 ends the text with a terminator, 0x4
// clears the buffer first, 0x8 allows words in place of numbers, and 0x100 lets the id decide
// about decimals. The word cases return early and do not write digits, so the buffer is not a copy
// of the result's text then; use the text in the result.
FeItemValueText FeItemData::FormatValue(zk_wchar* buffer, zk_int32 length, zk_int32 decimals, bool asFloat,
                                        zk_int32 id, zk_uint32 options) const {
    using namespace FeItemPropertyDetail;
    // The result carries id 0, so Compare against a real value gives 0 instead of ranking an empty
    // item.
    if (!IsValid() || buffer == nullptr || length <= 0)
        return Text(0, GetFeItemPropertyInfo(0).defaultValue, false, u"");
    // BufferText stops at the first zero, so a cleared buffer keeps old characters behind the new
    // digits out of the text.
    if ((options & 0x4u) != 0)
        for (zk_int32 i = 0; i < length; ++i) buffer[i] = 0;
    // What the buffer holds, whatever the width the float output takes for its digits.
    const zk_int32 capacity = length;
    if ((options & 0x100u) != 0) {
        // Replaces the caller's asFloat, which counts only when option 0x100 is off.
        asFloat = IsForcedFloatId(id);
        // Two decimals when none were asked and there is room for them; the digits before the
        // point take what is left (below).
        if (asFloat && decimals == 0 && length >= 3) decimals = 2;
    }
    const bool blankFill = (options & 0x1u) != 0;
    const bool terminate = (options & 0x2u) != 0;
    if ((options & 0x8u) != 0) {
        if (IsGradeId(id)) {
            const zk_float32 value = FeItemFigureValueF(figures, id);
            const zk_int32 grade = CountThreshold(value, FeItemGradeThresholdRow(id, figures.Infusion()));
            const FeItemMenuContext* context = GetFeItemMenuContext();
            const zk_wchar* text = u"";
            // Grades 0 to 5 have their own text and other results use the no-grade text. Without a
            // menu context the text is empty, but the value is still returned.
            if (context != nullptr)
                text = grade >= 0 && grade <= 5 ? context->GetGradeText(grade) : context->GetNoGradeText();
            // The raw scaling value goes along with the grade text, so two items with the same
            // letter can still be compared exactly.
            return Text(id, FloatBits(value), true, text);
        }
        // A requirement of zero is shown as a fixed text instead of the digit 0.
        if (IsRequirementId(id) && FeItemFigureValueU(figures, id) == 0)
            return Text(id, 0, false, FeTextId{0, 650}.GetText());
        if (id == 80 || id == 88) {
            switch (figures.ownerKind) {
                case 3:
                    return Text(0, GetFeItemPropertyInfo(0).defaultValue, false, u"");
                case 1:
                    return Text(id, GetFeItemPropertyInfo(id).defaultValue, false,
                                FeTextId{0, 99000001}.GetText());
                case 2:
                    // Owner kind 2 shows property 60 instead of the amount. The id itself is
                    // changed, so the code below reads that property and the result is labelled
                    // with it.
                    id = 60;
                    break;
                default:
                    break;
            }
        }
    }
    if (asFloat) {
        // The integer part takes what the decimals, the point and the terminator leave, so the
        // text never runs past the buffer.
        const zk_int32 integerWidth = capacity - (decimals > 0 ? decimals + 1 : 0) - (terminate ? 1 : 0);
        const zk_float32 value = FeItemFigureValueF(figures, id);
        // When no place is left for the integer part nothing is written, and a buffer cleared by
        // option 0x4 then gives an empty text.
        if (integerWidth >= 1) WriteFixedPoint(buffer, integerWidth, decimals, value, blankFill, terminate);
        FeItemValueText result;
        result.id = id;
        result.value = FloatBits(value);
        result.isFloat = true;
        result.text = BufferText(buffer, capacity);
        return result;
    }
    zk_int32 value = FeItemFigureValueI(figures, id);
    if (id == 76) {
        zk_float32 f = FeItemFigureValueF(figures, id);
        // A durability of 0.4 shows as 1, so a 0 is not shown while some durability remains.
        // Larger values are truncated as usual: 1.9 shows as 1.
        if (f > 0.0f && f < 1.0f) f = 1.0f;
        value = static_cast<zk_int32>(Truncate(f));
    }
    WriteDigits(buffer, length, value, blankFill, terminate);
    FeItemValueText result;
    result.id = id;
    result.value = static_cast<zk_uint32>(value);
    result.text = BufferText(buffer, length);
    return result;
}

// The plain way to get a property's text, with the usual options and no buffer to supply. The
// validity test comes first because the next case reads the figures.
FeItemValueText FeItemData::ValueText(zk_int32 id) const {
    using namespace FeItemPropertyDetail;
    const zk_uint32 defaultValue = GetFeItemPropertyInfo(id).defaultValue;
    if (!IsValid()) return Text(id, defaultValue, false, u"");
    // The goods word selects a message in text group 12: a word of 3 gives text 29204.
    if (id == 65) return Text(id, defaultValue, false, FeTextId{12, figures.GoodsWord(4) + 29201}.GetText());
    if (id == 0) return Text(id, defaultValue, false, u"/");
    // Room for four characters and the terminator.
    zk_wchar buffer[5] = {};
    // 0x10F switches on all five options that FormatValue tests, so the false for asFloat is
    // replaced by the id's own rule and weights, for example, come out with two decimals.
    return FormatValue(buffer, 5, 0, false, id, 0x10Fu);
}
