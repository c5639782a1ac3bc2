#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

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

// The decoder's own lead-byte rule, so that the estimate sizes exactly what the decoder writes:
// 0x80, 0xA0 and 0xFD-0xFF are single bytes (without a character) like 0xA1-0xDF.
bool IsSjisSingle(zk_uint8 byte) { return !Cp932::IsLeadByte(byte); }
bool IsEucSingle(zk_uint8 byte) { return byte < 0x80; }

// The double-byte length walk shared by Shift-JIS and EUC-JP; only the single-byte test differs.
template <bool (*IsSingle)(zk_uint8)>
zk_int32 DoubleByteLengthToWide(const zk_uint8* text, zk_int32 span) {
    zk_int32 count = 0;
    zk_int32 i = 0;
    while (span - i > 1) {
        if (text[i] == 0 || text[i + 1] == 0) break;
        ++count;
        i += IsSingle(text[i]) ? 1 : 2;
    }
    if (i < span && IsSingle(text[i])) ++count;
    return count;
}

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
            return DoubleByteLengthToWide<IsSjisSingle>(bytes, NarrowSpan(text, length));
        case CS_EUC_JP:
            return DoubleByteLengthToWide<IsEucSingle>(bytes, NarrowSpan(text, length));
        default:
            return 0;
    }
}

zk_int32 EncodedLengthFromWide(const zk_wchar* text, zk_int32 length, zk_uint8 code) {
    if (code != CS_UTF8 && code != CS_ISO_8859_1 && code != CS_SHIFT_JIS && code != CS_EUC_JP) return 0;
    const zk_int32 span = WideSpan(text, length);
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < span; ++i) {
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
