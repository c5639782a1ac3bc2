#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

#include <smmintrin.h>

#include <cstring>

#include "ClassLibrary/Core/Text/ZKCp932Table.h"

namespace ZKTX {

namespace {

// A length of 0 or below covers the text up to and including its terminator.
zk_int32 NarrowSpan(const char* text, zk_int32 length) {
    return length > 0 ? length : static_cast<zk_int32>(std::strlen(text)) + 1;
}

zk_int32 WideSpan(const zk_wchar* text, zk_int32 length) {
    if (length > 0) return length;
    zk_int32 count = 0;
    while (text[count] != 0) ++count;
    return count + 1;
}

// Bytes of the UTF-8 sequence that starts at text[i] (1 to 3), or 0 when no sequence can start
// there or it is cut off by the end of the span or by a zero byte.
zk_int32 Utf8SequenceLength(const zk_uint8* text, zk_int32 i, zk_int32 span) {
    const zk_uint8 lead = text[i];
    zk_int32 size;
    if (lead < 0x80)
        return 1;
    else if (lead >= 0xC0 && lead <= 0xDF)
        size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        size = 3;
    else
        return 0;
    if (span - i < size) return 0;
    for (zk_int32 k = 1; k < size; ++k)
        if (text[i + k] == 0) return 0;
    return size;
}

// The double-byte length walk for EUC-JP, where every byte from 0x80 up starts a two-byte
// character (Shift-JIS has the same walk in a faster form: Cp932LengthToWide).
zk_int32 EucLengthToWide(const zk_uint8* text, zk_int32 span) {
    zk_int32 count = 0;
    zk_int32 i = 0;
    while (span - i > 1) {
        if (text[i] == 0 || text[i + 1] == 0) break;
        ++count;
        i += text[i] < 0x80 ? 1 : 2;
    }
    if (i < span && text[i] < 0x80) ++count;
    return count;
}

}  // namespace

// The Shift-JIS length walk, done 64 bytes at a time. The walk counts one unit per character
// while more than one byte is left, stopping at a character whose first or second byte is zero;
// a single-byte character it stops on counts too (a zero included). Lead bytes follow the
// decoder's own rule (0x80, 0xA0 and 0xFD-0xFF are single bytes without a character), so the
// estimate sizes exactly what the decoder writes.
//
// Which bytes start characters depends only on the lead bytes before them: a byte is a trail when
// the byte before it starts a character and is a lead byte. With M the end of the text (its first
// zero byte, else its length), C the number of character starts before M, and T[j] whether byte j
// is a trail, the walk's count is C - T[M], plus one when the text holds a zero at M and byte M - 1
// is a trail (the walk then stops on the zero itself; a byte before the text counts as a trail).
namespace ZKTextEncodingDetail {

struct Cp932Masks {
    zk_uint64 lead;  // bit j: byte j is a lead byte
    zk_uint64 zero;  // bit j: byte j is zero
};

inline Cp932Masks ClassifyCp932Block(const zk_uint8* block) {
    // Bytes compare as signed values, which keeps the order of the bytes from 0x80 up and puts the
    // ones below after them: each run of lead bytes is then first - 1 < v < last + 1.
    using namespace Cp932;
    static_assert(kLeadFirst1 > 0x80 && kLeadLast1 < kLeadFirst2 && kLeadLast2 < 0xFF);
    const __m128i below1 = _mm_set1_epi8(static_cast<char>(kLeadFirst1 - 1));
    const __m128i above1 = _mm_set1_epi8(static_cast<char>(kLeadLast1 + 1));
    const __m128i below2 = _mm_set1_epi8(static_cast<char>(kLeadFirst2 - 1));
    const __m128i above2 = _mm_set1_epi8(static_cast<char>(kLeadLast2 + 1));
    const __m128i zero = _mm_setzero_si128();
    Cp932Masks masks = {0, 0};
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        const __m128i lead1 = _mm_and_si128(_mm_cmpgt_epi8(v, below1), _mm_cmpgt_epi8(above1, v));
        const __m128i lead2 = _mm_and_si128(_mm_cmpgt_epi8(v, below2), _mm_cmpgt_epi8(above2, v));
        masks.lead |= static_cast<zk_uint64>(static_cast<zk_uint32>(_mm_movemask_epi8(_mm_or_si128(lead1, lead2))))
                      << (16 * k);
        masks.zero |= static_cast<zk_uint64>(static_cast<zk_uint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))))
                      << (16 * k);
    }
    return masks;
}

// The trail bytes of a 64-byte block, T[j] = lead[j - 1] && !T[j - 1]: in each run of lead bytes
// every second byte from the run's first on starts a character, and the byte after each of those
// is a trail. carry holds T of the block's first byte on entry and of the next block's on return.
inline zk_uint64 Cp932Trails(zk_uint64 lead, zk_uint64& carry) {
    constexpr zk_uint64 kEvenBits = 0x5555555555555555ull;
    lead &= ~carry;  // a trail byte starts nothing, whatever its value
    const zk_uint64 follows = (lead << 1) | carry;
    // Adding each run's first bit to a run that begins on an odd bit clears the run, so what is
    // left of the sum marks the runs that begin on even bits; the overflow is the carry out of a
    // run that begins on an odd bit and reaches the block's end.
    const zk_uint64 oddRunStarts = lead & ~kEvenBits & ~follows;
    zk_uint64 sum;
    carry = __builtin_add_overflow(oddRunStarts, lead, &sum) ? 1 : 0;
    return (kEvenBits ^ (sum << 1)) & follows;
}

inline zk_int32 Cp932LengthToWide(const zk_uint8* text, zk_int32 span) {
    zk_uint64 carry = 0;          // byte i is a trail
    zk_uint64 trailBefore = 1;    // byte i - 1 is a trail
    zk_int32 starts = 0;
    zk_int32 i = 0;
    Cp932Masks masks = {0, 0};
    for (; span - i >= 64; i += 64) {
        masks = ClassifyCp932Block(text + i);
        if (masks.zero != 0) break;
        const zk_uint64 trails = Cp932Trails(masks.lead, carry);
        starts += 64 - __builtin_popcountll(trails);
        trailBefore = trails >> 63;
    }
    if (span - i < 64) {
        // The rest, padded with zeros: the first zero of the block is then the end of the text.
        alignas(16) zk_uint8 rest[64] = {};
        std::memcpy(rest, text + i, static_cast<size_t>(span - i));
        masks = ClassifyCp932Block(rest);
    }
    const int end = __builtin_ctzll(masks.zero);
    const zk_uint64 trails = Cp932Trails(masks.lead, carry);
    starts += end - __builtin_popcountll(trails & ((zk_uint64(1) << end) - 1));
    const zk_int32 endIsTrail = static_cast<zk_int32>((trails >> end) & 1);
    const bool trailBeforeEnd = end > 0 ? ((trails >> (end - 1)) & 1) != 0 : trailBefore != 0;
    return starts - endIsTrail + (i + end < span && trailBeforeEnd ? 1 : 0);
}

// The Shift-JIS byte count of text's units in whole blocks of eight, up to the block that holds a
// zero unit or runs past span: U+0001-U+007F and U+FF61-U+FF9F take one byte, every other unit
// two. Adds to count and answers the units it covered; the caller counts the rest one by one.
inline zk_int32 Cp932BlockLengthFromWide(const zk_wchar* text, zk_int32 span, zk_int32& count) {
    const __m128i one = _mm_set1_epi16(1), asciiLast = _mm_set1_epi16(0x7E);
    const __m128i kanaFirst = _mm_set1_epi16(static_cast<short>(0xFF61)), kanaLast = _mm_set1_epi16(0x3E);
    const __m128i zero = _mm_setzero_si128();
    zk_int32 i = 0;
    for (; span - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) != 0) break;
        // Unsigned range tests: u - first <= last - first.
        const __m128i ascii = _mm_sub_epi16(v, one);
        const __m128i kana = _mm_sub_epi16(v, kanaFirst);
        const __m128i single = _mm_or_si128(_mm_cmpeq_epi16(_mm_min_epu16(ascii, asciiLast), ascii),
                                            _mm_cmpeq_epi16(_mm_min_epu16(kana, kanaLast), kana));
        // Two mask bits per single-byte unit.
        count += 16 - __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(single))) / 2;
    }
    return i;
}

}  // namespace ZKTextEncodingDetail

namespace {

zk_int32 DecodeUtf8(zk_wchar* output, zk_int32 capacity, const zk_uint8* text, zk_int32& length) {
    const zk_int32 span = NarrowSpan(reinterpret_cast<const char*>(text), length);
    zk_int32 written = 0;
    zk_int32 i = 0;
    while (i < span && written < capacity) {
        const zk_int32 size = Utf8SequenceLength(text, i, span);
        if (size == 0) break;
        const zk_uint8 lead = text[i];
        zk_uint32 unit;
        if (size == 1)
            unit = lead;
        else if (size == 2)
            unit = ((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
        else
            unit = ((lead & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
        output[written++] = static_cast<zk_wchar>(unit);
        i += size;
    }
    length = i;
    return written;
}

zk_int32 EncodeUtf8(zk_uint8* output, zk_int32 capacity, const zk_wchar* text, zk_int32& length) {
    const zk_int32 span = WideSpan(text, length);
    zk_int32 written = 0;
    zk_int32 i = 0;
    for (; i < span; ++i) {
        const zk_uint32 unit = text[i];
        if (unit < 0x80) {
            if (capacity - written < 1) break;
            output[written++] = static_cast<zk_uint8>(unit);
        } else if (unit < 0x800) {
            if (capacity - written < 2) break;
            output[written++] = static_cast<zk_uint8>(0xC0 | (unit >> 6));
            output[written++] = static_cast<zk_uint8>(0x80 | (unit & 0x3F));
        } else {
            if (capacity - written < 3) break;
            output[written++] = static_cast<zk_uint8>(0xE0 | (unit >> 12));
            output[written++] = static_cast<zk_uint8>(0x80 | ((unit >> 6) & 0x3F));
            output[written++] = static_cast<zk_uint8>(0x80 | (unit & 0x3F));
        }
    }
    length = i;
    return written;
}

zk_int32 DecodeLatin1(zk_wchar* output, zk_int32 capacity, const zk_uint8* text, zk_int32& length) {
    const zk_int32 span = NarrowSpan(reinterpret_cast<const char*>(text), length);
    const zk_int32 count = span < capacity ? span : capacity;
    for (zk_int32 i = 0; i < count; ++i) output[i] = text[i];
    length = count;
    return count;
}

zk_int32 EncodeLatin1(zk_uint8* output, zk_int32 capacity, const zk_wchar* text, zk_int32& length) {
    const zk_int32 span = WideSpan(text, length);
    zk_int32 i = 0;
    while (i < span && i < capacity && text[i] <= 0xFF) {
        output[i] = static_cast<zk_uint8>(text[i]);
        ++i;
    }
    length = i;
    return i;
}

zk_int32 DecodeCp932(zk_wchar* output, zk_int32 capacity, const zk_uint8* text, zk_int32& length) {
    const zk_int32 span = NarrowSpan(reinterpret_cast<const char*>(text), length);
    zk_int32 written = 0;
    zk_int32 i = 0;
    while (i < span && written < capacity) {
        const zk_uint8 byte = text[i];
        if (Cp932::IsLeadByte(byte)) {
            // A lead byte at the end, or before the terminator, is a cut-off character.
            if (span - i < 2 || text[i + 1] == 0) break;
            output[written++] = Cp932::DecodeDouble(byte, text[i + 1]);
            i += 2;
        } else {
            output[written++] = Cp932::kSingleByte[byte];
            ++i;
        }
    }
    length = i;
    return written;
}

zk_int32 EncodeCp932(zk_uint8* output, zk_int32 capacity, const zk_wchar* text, zk_int32& length) {
    const zk_int32 span = WideSpan(text, length);
    zk_int32 written = 0;
    zk_int32 i = 0;
    for (; i < span; ++i) {
        const zk_uint16 unit = text[i];
        if (unit <= 0x7F) {
            if (capacity - written < 1) break;
            output[written++] = static_cast<zk_uint8>(unit);
            if (unit == 0) {
                ++i;
                break;
            }
            continue;
        }
        const zk_uint16 code = Cp932::EncodeUnit(unit);
        if (code == 0) break;
        if (code < 0x100) {
            if (capacity - written < 1) break;
            output[written++] = static_cast<zk_uint8>(code);
        } else {
            if (capacity - written < 2) break;
            output[written++] = static_cast<zk_uint8>(code >> 8);
            output[written++] = static_cast<zk_uint8>(code & 0xFF);
        }
    }
    length = i;
    return written;
}

}  // namespace

bool CharacterCodeFromName(const char* name, zk_uint8& code) {
    static const struct {
        const char* name;
        zk_uint8 code;
    } kNames[] = {
#define ZKTX_CODE_NAME(symbol, value) {#symbol, value},
        ZKTX_CHARACTER_CODES(ZKTX_CODE_NAME)
#undef ZKTX_CODE_NAME
    };
    if (name == nullptr) return false;
    for (const auto& entry : kNames) {
        if (std::strcmp(entry.name, name) == 0) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

zk_int32 EncodedLengthToWide(const char* text, zk_int32 length, zk_uint8 code) {
    const auto* bytes = reinterpret_cast<const zk_uint8*>(text);
    switch (code) {
        case CS_UTF8: {
            const zk_int32 span = NarrowSpan(text, length);
            zk_int32 count = 0;
            for (zk_int32 i = 0; i < span;) {
                if (bytes[i] == 0) return count + 1;
                const zk_int32 size = Utf8SequenceLength(bytes, i, span);
                if (size == 0) break;
                ++count;
                i += size;
            }
            return count;
        }
        case CS_ISO_8859_1:
            return NarrowSpan(text, length);
        case CS_SHIFT_JIS:
            return ZKTextEncodingDetail::Cp932LengthToWide(bytes, NarrowSpan(text, length));
        case CS_EUC_JP:
            return EucLengthToWide(bytes, NarrowSpan(text, length));
        default:
            return 0;
    }
}

zk_int32 EncodedLengthFromWide(const zk_wchar* text, zk_int32 length, zk_uint8 code) {
    if (code != CS_UTF8 && code != CS_ISO_8859_1 && code != CS_SHIFT_JIS && code != CS_EUC_JP) return 0;
    const zk_int32 span = WideSpan(text, length);
    zk_int32 count = 0;
    zk_int32 i = code == CS_SHIFT_JIS ? ZKTextEncodingDetail::Cp932BlockLengthFromWide(text, span, count) : 0;
    for (; i < span; ++i) {
        const zk_uint16 unit = text[i];
        if (unit == 0) return count + 1;
        switch (code) {
            case CS_UTF8:
                count += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
                break;
            case CS_ISO_8859_1:
                count += 1;
                break;
            case CS_SHIFT_JIS:
                count += unit <= 0x7F || (unit >= 0xFF61 && unit <= 0xFF9F) ? 1 : 2;
                break;
            default:
                count += unit < 0x80 ? 1 : 2;
                break;
        }
    }
    return count;
}

zk_int32 DecodeToWide(zk_uint8 code, zk_wchar* output, zk_int32 capacity, const char* text, zk_int32& length) {
    const auto* bytes = reinterpret_cast<const zk_uint8*>(text);
    switch (code) {
        case CS_UTF8:
            return DecodeUtf8(output, capacity, bytes, length);
        case CS_ISO_8859_1:
            return DecodeLatin1(output, capacity, bytes, length);
        case CS_SHIFT_JIS:
            return DecodeCp932(output, capacity, bytes, length);
        default:
            length = 0;
            return 0;
    }
}

zk_int32 EncodeFromWide(zk_uint8 code, char* output, zk_int32 capacity, const zk_wchar* text, zk_int32& length) {
    auto* bytes = reinterpret_cast<zk_uint8*>(output);
    switch (code) {
        case CS_UTF8:
            return EncodeUtf8(bytes, capacity, text, length);
        case CS_ISO_8859_1:
            return EncodeLatin1(bytes, capacity, text, length);
        case CS_SHIFT_JIS:
            return EncodeCp932(bytes, capacity, text, length);
        default:
            length = 0;
            return 0;
    }
}

bool IsValidEncoded(zk_uint8 code, const char* text, zk_int32 length) {
    if (code != CS_UTF8) return true;
    const auto* bytes = reinterpret_cast<const zk_uint8*>(text);
    const zk_int32 span = NarrowSpan(text, length);
    for (zk_int32 i = 0; i < span;) {
        const zk_int32 size = Utf8SequenceLength(bytes, i, span);
        if (size == 0) return false;
        i += size;
    }
    return true;
}

bool IsEncodableFromWide(zk_uint8 code, const zk_wchar* text, zk_int32 length) {
    if (code != CS_ISO_8859_1 && code != CS_SHIFT_JIS) return true;
    const zk_int32 span = WideSpan(text, length);
    for (zk_int32 i = 0; i < span && text[i] != 0; ++i) {
        const zk_uint16 unit = text[i];
        if (code == CS_ISO_8859_1) {
            if (unit > 0xFF) return false;
        } else if (unit > 0x7F && Cp932::EncodeUnit(unit) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace ZKTX
