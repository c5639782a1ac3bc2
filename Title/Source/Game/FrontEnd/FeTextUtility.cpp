/*
 * Formats numbers, times and colour tags into caller buffers, and shortens or wraps texts by a
 * button's measurements. The digit writers fill fixed-width fields from the right through
 * WriteMagnitude. The time and tag functions grow a string through Append, passing the length so
 * far from call to call, so a full buffer simply stops taking characters. FitTextToWidth and
 * WrapTextToButton write a trial text into the output, measure it and then correct it in place.
 */
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"

#include <cmath>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeTextUtilityDetail {

constexpr zk_wchar kBlank = u' ';
constexpr zk_wchar kEllipsis = u'\u2026';

// The magnitude's digits into width characters, as WriteDigits lays them out. An unsigned
// magnitude holds the one of the most negative value, which has no positive twin.
zk_int32 WriteMagnitude(zk_wchar* out, zk_int32 width, zk_uint64 magnitude, bool blankFill, bool terminate) {
    if (width <= 0) return 0;
    // The terminator comes out of the width: 42 in width 5 becomes two blanks, "42" and the 0, and
    // the answer is 2. A width of 1 leaves room for the terminator alone.
    if (terminate) out[--width] = 0;
    zk_int32 blanks = 0;
    for (zk_int32 position = width - 1; position >= 0; --position) {
        // The lowest position gets a digit even when the magnitude is 0, so zero shows as "0" and
        // not as a blank field.
        const bool digit = position == width - 1 || magnitude != 0;
        if (digit) {
            out[position] = static_cast<zk_wchar>(u'0' + magnitude % 10);
            magnitude /= 10;
        } else if (blankFill) {
            out[position] = kBlank;
            ++blanks;
        } else {
            out[position] = u'0';
        }
    }
    return blanks;
}

// Appends what fits of text before the last character of the buffer; answers the new length.
zk_size_t Append(zk_wchar* out, zk_size_t capacity, zk_size_t at, const zk_wchar* text) {
    // Needs at < capacity on entry, because the terminator is written even when nothing fits.
    // "abc" into an empty buffer of 3 gives "ab".
    for (zk_size_t i = 0; text[i] != 0 && at + 1 < capacity; ++i) out[at++] = text[i];
    out[at] = 0;
    return at;
}

zk_size_t AppendNumber(zk_wchar* out, zk_size_t capacity, zk_size_t at, zk_uint64 value, zk_int32 minimumDigits) {
    // A 64-bit value has at most 20 digits, so 24 holds them and the terminator; minimumDigits
    // must not exceed 23.
    zk_wchar digits[24];
    zk_int32 n = 0;
    do {
        // Digits come out lowest first, are padded with zeros at the high end and then reversed: 7
        // with a minimum of 2 gives "07".
        digits[n++] = static_cast<zk_wchar>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < minimumDigits) digits[n++] = u'0';
    zk_wchar text[24];
    for (zk_int32 i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    return Append(out, capacity, at, text);
}

// "hh:mm:ss" of whole seconds (hours beyond 99 take more digits).
zk_size_t FormatWholeSeconds(zk_wchar* out, zk_size_t capacity, zk_uint64 s) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = 0;
    // 3661 seconds give 1 hour, 61 / 60 = 1 minute and 1 second: "01:01:01".
    zk_size_t at = AppendNumber(out, capacity, 0, s / 3600, 2);
    at = Append(out, capacity, at, u":");
    at = AppendNumber(out, capacity, at, (s % 3600) / 60, 2);
    at = Append(out, capacity, at, u":");
    return AppendNumber(out, capacity, at, s % 60, 2);
}

}  // namespace FeTextUtilityDetail

zk_int32 WriteDigits(zk_wchar* out, zk_int32 width, zk_int32 value, bool blankFill, bool terminate) {
    if (out == nullptr || width <= 0) return 0;
    if (value >= 0) return FeTextUtilityDetail::WriteMagnitude(out, width, static_cast<zk_uint64>(value), blankFill,
                                                               terminate);
    if (width < 2) {
        // No room for a sign and a digit: only the terminator, inside the width.
        if (terminate) out[0] = 0;
        return 0;
    }
    out[0] = u'-';
    // Widened before the negation, since the most negative 32-bit value has no positive
    // counterpart in 32 bits.
    const zk_uint64 magnitude = static_cast<zk_uint64>(-(static_cast<zk_int64>(value)));
    FeTextUtilityDetail::WriteMagnitude(out + 1, width - 1, magnitude, blankFill, terminate);
    return 0;
}

void WriteFixedPoint(zk_wchar* out, zk_int32 integerWidth, zk_int32 decimals, zk_float32 value, bool blankFill,
                     bool terminate) {
    if (out == nullptr) return;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    const bool negative = value < 0.0f;
    zk_float32 magnitude = negative ? -value : value;
    zk_float32 scaled = magnitude;
    // The scaled copy supplies the decimals while magnitude keeps the integer part. -2.75 with one
    // decimal scales to 27.5, whose truncation 27 % 10 gives 7, so an integer width of 3 writes "-
    // 2.7".
    for (zk_int32 i = 0; i < decimals; ++i) scaled *= 10.0f;
    // Beyond 2^63 (and NaN) the truncation has no value: write 0.
    if (!(scaled < 9.2e18f)) {
        magnitude = 0.0f;
        scaled = 0.0f;
    }
    zk_uint64 scale = 1;
    for (zk_int32 i = 0; i < decimals; ++i) scale *= 10;
    const zk_uint64 whole = static_cast<zk_uint64>(magnitude);
    const zk_uint64 fraction = static_cast<zk_uint64>(scaled) % scale;
    zk_int32 at = 0;
    if (integerWidth > 0) {
        zk_int32 width = integerWidth;
        // The sign takes one character of the field, so the '.' stays in the same column for
        // either sign; a field of one character keeps the digit instead.
        if (negative && width >= 2) {
            out[at++] = u'-';
            --width;
        }
        FeTextUtilityDetail::WriteMagnitude(out + at, width, whole, blankFill, false);
        at += width;
    }
    if (decimals > 0) {
        out[at++] = u'.';
        // Zero-filled, because a fraction of 5 at two decimals has to read ".05".
        FeTextUtilityDetail::WriteMagnitude(out + at, decimals, fraction, false, false);
        at += decimals;
    }
    if (terminate) out[at] = 0;
}

zk_size_t FormatPlayTime(zk_wchar* out, zk_size_t capacity, zk_float32 seconds) {
    zk_uint64 s = 0;
    // Rounding up turns 59.2 into 60, shown as "00:01:00". The bound lies just below 2^64, past
    // which the conversion would be undefined; NaN fails the first test and also gives 0.
    if (seconds > 0.0f) s = seconds < 1.8e19f ? static_cast<zk_uint64>(std::ceil(static_cast<double>(seconds))) : 0;
    return FeTextUtilityDetail::FormatWholeSeconds(out, capacity, s);
}

zk_size_t FormatGameDataTime(zk_wchar* out, zk_size_t capacity) {
    const GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const SaveSlotSummaryTable* summaries = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    if (summaries == nullptr) {
        if (out != nullptr && capacity > 0) out[0] = 0;
        return 0;
    }
    // Whole seconds already: no float on the way, so long play times keep every second.
    return FeTextUtilityDetail::FormatWholeSeconds(out, capacity, summaries->GetCurrentPlayTime());
}

zk_size_t ColorTagText(zk_wchar* out, zk_size_t capacity, zk_uint32 colour, const zk_wchar* text) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = 0;
    if (text == nullptr) return 0;
    constexpr char16_t kHex[] = u"0123456789abcdef";
    zk_wchar tag[11] = {u'#', u'c', u'['};
    // Takes four bits at a time from bit 20 down to bit 0: 0xFF8000 gives "#c[ff8000]". Bits above
    // 23 are ignored.
    for (zk_int32 i = 0; i < 6; ++i) tag[3 + i] = kHex[(colour >> (20 - 4 * i)) & 0xF];
    tag[9] = u']';
    tag[10] = 0;
    zk_size_t at = FeTextUtilityDetail::Append(out, capacity, 0, tag);
    at = FeTextUtilityDetail::Append(out, capacity, at, text);
    // The closing tag is appended last, so it is the first thing lost when the buffer is short.
    return FeTextUtilityDetail::Append(out, capacity, at, u"#c");
}

void GetColorSetRgba(const FeManager* manager, zk_int32 row, zk_uint8 rgba[4]) {
    // The table accepts only rows that hold the four bytes.
    const void* data = manager != nullptr ? manager->GetColorSetRow(row) : nullptr;
    for (zk_int32 i = 0; i < 4; ++i) rgba[i] = data != nullptr ? static_cast<const zk_uint8*>(data)[i] : 255;
}

zk_size_t ColorSetTagText(const FeManager* manager, zk_wchar* out, zk_size_t capacity, zk_int32 row,
                          const zk_wchar* text) {
    zk_uint8 rgba[4];
    GetColorSetRgba(manager, row, rgba);
    // The alpha byte takes no part in the tag; bytes 255, 128, 0 become 0xFF8000.
    const zk_uint32 colour = (static_cast<zk_uint32>(rgba[0]) << 16) | (static_cast<zk_uint32>(rgba[1]) << 8) | rgba[2];
    return ColorTagText(out, capacity, colour, text);
}

FeTextId ItemNameTextId(zk_int32 id, zk_uint8 flag) {
    constexpr zk_int32 kItemNameCategory = 5;
    constexpr zk_int32 kPlaceholderCategory = 11;
    constexpr zk_int32 kPlaceholderId = 89999;
    // Id 0 is tested before the flag, so it yields the empty id pair whatever the flag says.
    if (id == 0) return FeTextId{0, 0};
    if (flag != 0) return FeTextId{kItemNameCategory, id};
    return FeTextId{kPlaceholderCategory, kPlaceholderId};
}

zk_int32 FitTextToWidth(const FeComponentBase* button, zk_wchar* out, const zk_wchar* text, zk_int32 size,
                        zk_float32 width) {
    if (out == nullptr || size <= 0) return 0;
    if (text == nullptr) text = u"";
    // The copy: up to the terminator, at most size characters (terminated when it fits).
    zk_int32 n = 0;
    while (n < size && text[n] != 0) {
        out[n] = text[n];
        ++n;
    }
    if (n < size) out[n] = 0;
    // Fixed before any cutting, so "abc" in a larger buffer answers 4 even if the ellipsis later
    // shortens it.
    const zk_int32 result = n < size ? n + 1 : size;
    if (button == nullptr) return result;
    const zk_float32 textWidth = button->MeasureTextWidth(text);
    if (!(textWidth > width)) return result;
    // A copy that fills the buffer has no terminator, so it could not be measured as a string
    // below.
    if (n == 0 || n >= size) return 0;
    const zk_float32 average = textWidth / static_cast<zk_float32>(n);
    zk_int32 cut = 1;
    if (average > 0.0f) {
        // Estimates the characters to drop from the average width and then drops three fewer,
        // leaving the exact end to the measuring loop. A width of 200 over 20 characters with 150
        // allowed gives floor(60 / 10) = 6, so cut is 3 and the loop starts at 17.
        const zk_float32 estimate = std::floor((textWidth - width + average) / average);
        const zk_int32 k = estimate < static_cast<zk_float32>(n) ? static_cast<zk_int32>(estimate) : n;
        cut = k < 4 ? 1 : k - 3;
    }
    zk_int32 end = n - cut;
    // At least one character must remain, because the ellipsis replaces the one at end - 1.
    if (end < 1) end = 1;
    const zk_wchar ellipsis[2] = {FeTextUtilityDetail::kEllipsis, 0};
    const zk_float32 ellipsisWidth = button->MeasureTextWidth(ellipsis);
    out[end] = 0;
    while (end > 1 && button->MeasureTextWidth(out) + ellipsisWidth > width) out[--end] = 0;
    // The loop left room for the kept text plus an ellipsis; overwriting the last kept character
    // keeps the terminator at end valid.
    out[end - 1] = FeTextUtilityDetail::kEllipsis;
    return result;
}

zk_size_t WrapTextToButton(const FeComponentBase* button, zk_wchar* out, zk_size_t capacity, const zk_wchar* text) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = 0;
    if (text == nullptr) return 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    if (button != nullptr) button->GetSize(boxWidth, boxHeight);
    if (button == nullptr || boxWidth < 1.0f || text[0] == 0) return FeTextUtilityDetail::Append(out, capacity, 0, text);
    // The candidate is built beside the result, so a refused word leaves the result as it was.
    constexpr zk_size_t kWordCapacity = 512;
    zk_wchar word[kWordCapacity];
    zk_size_t length = 0;
    const zk_wchar* at = text;
    while (*at != 0) {
        zk_size_t n = 0;
        while (at[n] != 0 && at[n] != FeTextUtilityDetail::kBlank) ++n;
        // An overlong word is cut here, but the reading position still moves by n, so its tail is
        // not taken for another word.
        const zk_size_t kept = n < kWordCapacity - 1 ? n : kWordCapacity - 1;
        for (zk_size_t i = 0; i < kept; ++i) word[i] = at[i];
        word[kept] = 0;
        at += n;
        // Skips a single blank. A second one in a row yields an empty word, which adds its own
        // blank and so keeps the spacing inside a line.
        if (*at == FeTextUtilityDetail::kBlank) ++at;
        const zk_size_t before = length;
        if (length > 0) length = FeTextUtilityDetail::Append(out, capacity, length, u" ");
        length = FeTextUtilityDetail::Append(out, capacity, length, word);
        float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Measures the whole result so far, earlier lines included, so the height test applies to
        // the block and not to one line.
        button->MeasureTextRect(out, rect);
        const bool fits = !(rect[2] - rect[0] > boxWidth) && !(rect[3] - rect[1] > boxHeight);
        // The first word stays even when it is too large, since there is nothing before it to
        // break after.
        if (fits || before == 0) continue;
        // Cutting at the old length removes both the blank and the word, so the line break takes
        // the blank's place: "aa bb" becomes "aa", a break and "bb".
        out[before] = 0;
        length = FeTextUtilityDetail::Append(out, capacity, before, u"\n");
        length = FeTextUtilityDetail::Append(out, capacity, length, word);
    }
    return length;
}
