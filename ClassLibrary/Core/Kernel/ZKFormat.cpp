/*
 * Formats printf-style text into char or zk_wchar buffers; the bounded, strict, unbounded and
 * allocating entry points share one Formatter template. Its Run loop copies literal text and, at
 * each '%', has ReadDirective parse flags, width, precision, size and letter, then has Convert
 * take the argument and emit the field. Number, character and float fields are measured before the
 * first character goes out, so they land whole or not at all, while strings are cut to fit. The
 * Put helpers move the output, the remaining room and the count together. With a null output the
 * same path only counts, which is how FormatAlloc sizes its block.
 */
#include "ClassLibrary/Core/Kernel/ZKFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKTX {

namespace {

// ReadDirective clears the set for each directive and fills in the flags written in the format,
// plus kFlagUpper for a capital letter. The conversions add the rest: d and i set kFlagSigned, g
// sets kFlagStripZeros, and Integer sets kFlagKeepZero.
enum FormatFlag : zk_uint32 {
    kFlagZero = 0x01,
    kFlagSigned = 0x02,
    kFlagPlus = 0x04,
    kFlagSpace = 0x08,
    kFlagLeft = 0x10,
    kFlagAlternate = 0x20,
    kFlagUpper = 0x40,
    kFlagStripZeros = 0x80,  // g: drop trailing fraction zeros
    kFlagKeepZero = 0x100,   // '#' octal of 0: the lone zero survives precision 0
};

// Lengths a conversion's text must stay below; they size the local buffers.
constexpr int kIntegerTextLimit = 21;
constexpr int kPointerTextLimit = 32;
// Room for the longest text at the default precision: a sign, 309 integer digits for the largest
// double, '.' and six fraction digits make 317 characters, the most that FloatText::Put accepts.
constexpr int kFloatTextLimit = 318;

// Indexed by digit value; the largest base used here is 16.
const char kLowerDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const char kUpperDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// What a conversion asks of the main loop.
enum class Step { kNext, kEnd, kFail };

// Literal text is copied a whole character at a time. Narrow text is in the platform code page
// (932): lead bytes 0x81-0x9F and 0xE0-0xEF carry the next byte with them. A lead byte right before
// the terminator stands alone, so the terminator is never copied over or read past.
int CharacterLength(const char* text) {
    // Through unsigned char, because where char is signed a lead byte would be negative and fail
    // both range tests.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    return isLead && text[1] != '\0' ? 2 : 1;
}
int CharacterLength(const zk_wchar*) { return 1; }

// The unsigned parameter turns a negative char into a huge value, so bytes above 0x7F are not
// taken for digits.
bool IsDigit(zk_uint32 c) { return c >= '0' && c <= '9'; }

// Float text is built here before any of it reaches the output.
struct FloatText {
    // Not zero-terminated; length alone tells where the text ends.
    char text[kFloatTextLimit];
    int length = 0;

    void Put(char c) {
        // Panics instead of cutting the number short, so a precision that needs more than 317
        // characters in total stops here.
        if (length + 1 >= kFloatTextLimit) ZK_PANIC("tmp buffer overflow");
        text[length++] = c;
    }

    // Adds one to the last digit from start on, carrying left over the '.'; a carry out of the
    // first digit prepends "1". Answers whether that happened.
    bool RoundUp(int start) {
        // "9.99" becomes "0.00" in the loop, then a digit is added at the end, the text shifts
        // right by one and the front becomes '1': "10.00". start lies after any sign, so the sign
        // is neither rounded nor moved.
        for (int i = length - 1; i >= start; --i) {
            char& c = text[i];
            if (c == '.') continue;
            if (c != '9') {
                ++c;
                return false;
            }
            c = '0';
        }
        Put('0');
        std::memmove(text + start + 1, text + start, static_cast<size_t>(length - 1 - start));
        text[start] = '1';
        return true;
    }

    // Digits of x (not negative), precision fraction digits after a '.', rounded up when what is
    // left over exceeds one half. Answers whether the rounding added a digit in front.
    bool AppendFixed(double x, zk_int32 precision) {
        // Integer digits come out lowest first and are reversed afterwards. Only the part from
        // start on is reversed, since a sign may stand before it.
        const int start = length;
        double integer = std::floor(x);
        double fraction = x - integer;
        if (integer < 1.0) {
            Put('0');
        } else {
            while (integer >= 1.0) {
                const double quotient = integer / 10.0;
                integer = std::floor(quotient);
                // The 0.1 makes up for binary rounding: for 23 the quotient is 2.3, and (2.3 - 2)
                // * 10 comes to 2.999..., which the cast alone would turn into 2. The cap at 9
                // keeps a sum that reaches 10 from printing the character after '9'.
                int digit = static_cast<int>((quotient - integer) * 10.0 + 0.1);
                if (digit > 9) digit = 9;
                Put(static_cast<char>('0' + digit));
            }
            std::reverse(text + start, text + length);
        }
        if (precision >= 1) {
            Put('.');
            for (zk_int32 i = 0; i < precision; ++i) {
                fraction *= 10.0;
                const int digit = static_cast<int>(fraction);
                fraction -= digit;
                Put(static_cast<char>('0' + digit));
            }
        }
        // fraction now holds what lies beyond the last digit written. An exact half is dropped:
        // 3.5 with precision 0 prints "3", while 3.75 prints "4".
        return fraction > 0.5 && RoundUp(start);
    }

    // Removes trailing fraction zeros, and the '.' when no fraction digit is left.
    void StripZeros(int start) {
        // Without this test the zeros of a whole number such as "100" would go. Once a '.' is
        // known to be there it also stops the loop below: "1.500" becomes "1.5" and "2.000"
        // becomes "2".
        if (std::memchr(text + start, '.', static_cast<size_t>(length - start)) == nullptr) return;
        while (text[length - 1] == '0') --length;
        if (text[length - 1] == '.') --length;
    }

    void AppendExponential(double x, zk_int32 precision, zk_int32 exponent, bool strip, bool upper) {
        double mantissa;
        if (exponent > 300 || exponent < -300) {
            // 10^exponent alone would leave the range of a double.
            const zk_int32 half = exponent / 2;
            // Dividing in two steps keeps each power in range: an exponent of -320 divides by
            // 10^-160 twice.
            mantissa = x / std::pow(10.0, half) / std::pow(10.0, exponent - half);
        } else {
            mantissa = x / std::pow(10.0, exponent);
        }
        const int start = length;
        // For example, 999.99996 with precision 6 has mantissa 9.9999996, which rounds to
        // "10.000000"; that is rewritten as "1.000000" and the exponent goes from 2 to 3.
        if (AppendFixed(mantissa, precision)) {
            // Rounding made the mantissa ten: write one and raise the exponent. Every digit after
            // the leading "10" is a zero, so dropping one keeps the precision.
            std::memmove(text + start + 1, text + start + 2, static_cast<size_t>(length - start - 2));
            --length;
            ++exponent;
        }
        // Has to run before the exponent is appended, because StripZeros works back from the end
        // of the text.
        if (strip) StripZeros(start);
        Put(upper ? 'E' : 'e');
        Put(exponent < 0 ? '-' : '+');
        zk_int32 magnitude = exponent < 0 ? -exponent : exponent;
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        // The exponent has at least three digits, so 1.5 prints as "1.500000e+000". The digits
        // were gathered lowest first and go out in reverse.
        for (int i = count; i < 3; ++i) Put('0');
        while (count > 0) Put(digits[--count]);
    }
};

// Zero is answered apart because its logarithm is minus infinity, which has no integer value.
// Otherwise 1234.5 gives 3 and 0.05 gives -2: flooring, not truncating, is what puts the mantissa
// of a small number at 1 or more.
zk_int32 DecimalExponent(double magnitude) {
    return magnitude == 0.0 ? 0 : static_cast<zk_int32>(std::floor(std::log10(magnitude)));
}

// The state of one call: a cursor over the format, the output (null: count only) and the room left
// before the terminator's place, and the directive being converted.
template <class C>
class Formatter {
public:
    Formatter(C* output, zk_int32 capacity, bool strict, const C* format, va_list args)
        : m_cursor(format), m_output(output), m_room(capacity > 0 ? capacity - 1 : 0), m_capacity(capacity), m_strict(strict),
          m_countOnly(output == nullptr) {
        // Works on its own copy, so the caller's list is not advanced. The destructor ends the
        // copy, and copying a Formatter is deleted because two objects would share one list.
        va_copy(m_args, args);
    }
    ~Formatter() { va_end(m_args); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // Answers the characters written without the terminator, or -1 on failure. With capacity 4,
    // "abcdef" leaves "abc" and answers 3, or -1 when strict; the buffer is terminated in both
    // cases. A capacity of 0 or less touches nothing, not even for a terminator.
    zk_int32 Run() {
        if (m_capacity <= 0) return m_strict ? 0 : -1;
        bool failed = false;
        while (*m_cursor != 0) {
            if (*m_cursor != C('%')) {
                const int length = CharacterLength(m_cursor);
                if (length > m_room) {
                    failed = m_strict;
                    break;
                }
                for (int i = 0; i < length; ++i) Put(m_cursor[i]);
                m_cursor += length;
                continue;
            }
            ++m_cursor;
            // A format that ends inside a directive ends the formatting.
            if (!ReadDirective()) break;
            // Checked before the argument is read. A width beyond the room ends the whole call,
            // and the conversions rely on this: Text has no room test of its own.
            if (m_width > m_room) {
                failed = m_strict;
                break;
            }
            const Step step = Convert();
            if (step == Step::kFail) failed = true;
            if (step != Step::kNext) break;
        }
        // There is a place for this because m_room left one character of the capacity out from the
        // start.
        if (!m_countOnly) *m_output = 0;
        return failed ? -1 : m_written;
    }

private:
    // Does not test the room; callers do so first. Counting goes on without an output, so a
    // counting pass takes the same branches as a writing pass with the same capacity.
    void Put(C c) {
        if (!m_countOnly) *m_output++ = c;
        --m_room;
        ++m_written;
    }
    // Callers have checked that count fits the room.
    void PutRepeat(C c, zk_int64 count) {
        if (count <= 0) return;
        if (!m_countOnly) m_output = std::fill_n(m_output, count, c);
        m_room -= static_cast<zk_int32>(count);
        m_written += static_cast<zk_int32>(count);
    }
    // Text of the output's width is copied whole; callers have checked that length fits the room.
    void PutText(const C* text, zk_int64 length) {
        if (length <= 0) return;
        if (!m_countOnly) {
            std::memcpy(m_output, text, static_cast<size_t>(length) * sizeof(C));
            m_output += length;
        }
        m_room -= static_cast<zk_int32>(length);
        m_written += static_cast<zk_int32>(length);
    }
    // Chosen when the source width differs from the output's; for equal widths overload resolution
    // prefers the block copy above.
    template <class S>
    void PutText(const S* text, zk_int64 length) {
        for (zk_int64 i = 0; i < length; ++i) Put(Unit(text[i]));
    }
    // Characters before the first zero, at most limit.
    static zk_int64 TextLength(const char* text, zk_int64 limit) {
        return static_cast<zk_int64>(strnlen(text, static_cast<size_t>(limit)));
    }
    // The limit is tested before the character is read, so text cut by a precision needs no
    // terminator: "%.3s" looks at no more than three characters.
    static zk_int64 TextLength(const zk_wchar* text, zk_int64 limit) {
        zk_int64 length = 0;
        while (length < limit && text[length] != 0) ++length;
        return length;
    }
    // Text of the other width is copied unit by unit, without decoding.
    static C Unit(char c) { return static_cast<C>(static_cast<unsigned char>(c)); }
    // Narrow output keeps the low byte alone: 0x3042 becomes 0x42.
    static C Unit(zk_wchar c) { return static_cast<C>(sizeof(C) == 1 ? (c & 0xFF) : c); }

    // A number, character or float field that does not fit.
    Step NoRoom() const { return m_strict ? Step::kFail : Step::kNext; }
    bool Has(zk_uint32 flag) const { return (m_flags & flag) != 0; }

    // Decimal digits, saturating: any width that large ends the formatting anyway.
    zk_int32 ReadNumber() {
        // Held in 64 bits so that INT32_MAX * 10 + 9 does not overflow before it is clamped. With
        // no digit at the cursor the answer is 0, so "%.f" means precision 0.
        zk_int64 value = 0;
        while (IsDigit(*m_cursor)) {
            value = std::min<zk_int64>(value * 10 + (*m_cursor - '0'), INT32_MAX);
            ++m_cursor;
        }
        return static_cast<zk_int32>(value);
    }

    // The parts are read in the order they are written, which also takes the '*' arguments from
    // the list before the value itself. Answers false when the format ends before a letter; the
    // cursor then still stands on the terminator.
    bool ReadDirective() {
        m_flags = 0;
        for (bool more = true; more;) {
            switch (*m_cursor) {
                case ' ': m_flags |= kFlagSpace; break;
                case '#': m_flags |= kFlagAlternate; break;
                case '+': m_flags |= kFlagPlus; break;
                case '-': m_flags |= kFlagLeft; break;
                case '0': m_flags |= kFlagZero; break;
                // The continue goes to the loop's test and skips the advance below, so the first
                // character that is not a flag stays for the width.
                default: more = false; continue;
            }
            ++m_cursor;
        }

        m_width = -1;
        if (*m_cursor == C('*')) {
            ++m_cursor;
            const zk_int32 width = va_arg(m_args, int);
            if (width < 0) {
                m_flags |= kFlagLeft;
                // INT32_MIN has no positive counterpart in 32 bits, so it is replaced by the
                // largest width.
                m_width = width == INT32_MIN ? INT32_MAX : -width;
            } else {
                m_width = width;
            }
        } else if (IsDigit(*m_cursor)) {
            m_width = ReadNumber();
        }

        // -1 marks a missing precision and must stay distinct from 0: "%d" of 0 prints "0", while
        // "%.0d" of 0 prints nothing.
        m_precision = -1;
        if (*m_cursor == C('.')) {
            ++m_cursor;
            if (*m_cursor == C('*')) {
                ++m_cursor;
                const zk_int32 precision = va_arg(m_args, int);
                // A negative '*' value acts as precision 0, not as a missing one.
                m_precision = precision < 0 ? 0 : precision;
            } else {
                m_precision = ReadNumber();
            }
        }

        m_sizeModifier = 0;
        const C first = *m_cursor;
        if (first == C('I')) {
            // Only a complete "I64" is taken as a size; otherwise the 'I' is left to be the
            // conversion letter. The tests run left to right and stop at the first mismatch, so
            // they do not read past the terminator.
            if (m_cursor[1] == C('6') && m_cursor[2] == C('4')) {
                m_sizeModifier = 'I';
                m_cursor += 3;
            }
        } else if (first == C('L') || first == C('h') || first == C('l') || first == C('w')) {
            m_sizeModifier = static_cast<char>(first);
            ++m_cursor;
        } else if (first == C('Z')) {
            // 'Z' counts as a size only in front of an integer letter. Elsewhere it is itself the
            // letter, and "%Z" prints 'Z'.
            const C next = m_cursor[1];
            if (next == C('X') || next == C('b') || next == C('d') || next == C('i') || next == C('o') ||
                next == C('u') || next == C('x')) {
                m_sizeModifier = 'Z';
                ++m_cursor;
            }
        }
        // Turns "ll" into 'L', which Is64Bit accepts. A single 'l' leaves integers at 32 bits and
        // matters only to String.
        if (m_sizeModifier != 0 && *m_cursor == C('l')) {
            m_sizeModifier = 'L';
            ++m_cursor;
        }

        C letter = *m_cursor;
        if (letter == 0) return false;
        ++m_cursor;
        // Capitals are folded so that Convert needs one case per letter; the flag keeps the
        // difference for digits, the exponent mark, the string width and Letter.
        if (letter >= C('A') && letter <= C('Z')) {
            m_flags |= kFlagUpper;
            letter = static_cast<C>(letter + ('a' - 'A'));
        }
        m_conversion = letter;
        return true;
    }

    bool Is64Bit() const { return m_sizeModifier == 'I' || m_sizeModifier == 'L'; }
    // The type named in va_arg must match what the caller passed, or this value and those after it
    // are misread.
    zk_uint64 ReadUnsigned() {
        return Is64Bit() ? static_cast<zk_uint64>(va_arg(m_args, unsigned long long)) : va_arg(m_args, unsigned int);
    }

    // Conversions that take an argument read it before they test the room, so a field that is
    // dropped does not shift the arguments of later directives. 'n' takes its argument too, for
    // the same reason.
    Step Convert() {
        switch (m_conversion) {
            case 'd':
            case 'i': {
                m_flags |= kFlagSigned;
                const zk_int64 value =
                    Is64Bit() ? static_cast<zk_int64>(va_arg(m_args, long long)) : static_cast<zk_int32>(va_arg(m_args, int));
                // Negated as unsigned because the lowest 64-bit value has no positive signed
                // counterpart: -2^63 gives the magnitude 2^63.
                const zk_uint64 magnitude = value < 0 ? 0 - static_cast<zk_uint64>(value) : static_cast<zk_uint64>(value);
                return Integer(magnitude, value < 0, 10, kIntegerTextLimit);
            }
            case 'u': return Integer(ReadUnsigned(), false, 10, kIntegerTextLimit);
            case 'o': return Integer(ReadUnsigned(), false, 8, kIntegerTextLimit);
            case 'x': return Integer(ReadUnsigned(), false, 16, kIntegerTextLimit);
            case 'b': return Integer(ReadUnsigned(), false, 2, kIntegerTextLimit);
            case 'p': {
                // The whole pointer, 16 digits wide unless a width is given.
                const zk_uint64 value = reinterpret_cast<zk_uintptr>(va_arg(m_args, void*));
                if (m_width < 0) {
                    m_width = 16;
                    m_flags |= kFlagZero;
                }
                return Integer(value, false, 16, kPointerTextLimit);
            }
            case 'n':
                // Storing through a format argument is a write primitive no caller needs.
                (void)va_arg(m_args, void*);
                return Step::kNext;
            case 'c': return Character();
            case 's': return String();
            case 'e':
            case 'f':
            case 'g': return Float();
            default: return Letter();
        }
    }

    // Gathers the digits lowest first, settles sign and prefix, measures the field, then writes
    // blanks, sign, prefix, zeros and digits in that order. digits has 64 places, enough for a
    // 64-bit value in base 2.
    Step Integer(zk_uint64 value, bool negative, unsigned base, int limit) {
        const char* table = Has(kFlagUpper) ? kUpperDigits : kLowerDigits;
        const bool zero = value == 0;
        char digits[64];
        int count = 0;
        do {
            digits[count++] = table[value % base];
            value /= base;
        } while (value != 0);

        char sign = 0;
        if (Has(kFlagSigned)) {
            if (negative)
                sign = '-';
            else if (Has(kFlagPlus))
                sign = '+';
        }
        const char* prefix = "";
        if (Has(kFlagAlternate)) {
            // Zero gets no prefix. With precision 0, "%#.0o" still prints "0" while "%#.0x" prints
            // nothing.
            if (zero) {
                m_flags &= ~kFlagAlternate;
                if (base == 8) m_flags |= kFlagKeepZero;
            } else if (base == 8) {
                prefix = "0";
            } else if (base == 16) {
                prefix = Has(kFlagUpper) ? "0X" : "0x";
            }
        }
        const int prefixLength = static_cast<int>(std::strlen(prefix));
        // Covers digits, prefix and '-' or '+', not padding, which goes straight to the output.
        // Decimal stays within the limit of 21: the largest unsigned value has 20 digits, and the
        // lowest signed one has 19 and a sign.
        if ((sign != 0 ? 1 : 0) + prefixLength + count >= limit) ZK_PANIC("_formatInteger() tmpbuf overflow.");

        if (zero && m_precision == 0 && !Has(kFlagKeepZero)) count = 0;
        if (sign == 0 && Has(kFlagSpace) && Has(kFlagSigned)) sign = ' ';
        const zk_int64 lead = (sign != 0 ? 1 : 0) + prefixLength;
        zk_int64 precision = m_precision;
        // Zero padding is handled as a precision that fills the width after the sign and prefix:
        // "%06d" of -42 has lead 1, so precision 5, and prints "-00042". An explicit precision
        // takes its place: "%06.3d" of 42 prints "   042". Without a width the result is negative
        // and count wins below.
        if (Has(kFlagZero) && precision < 0) precision = m_width - lead;
        const zk_int64 positions = std::max<zk_int64>(precision, count);
        // Summed in 64 bits, as a precision of INT32_MAX plus a sign would overflow 32.
        const zk_int64 field = lead + positions;
        const zk_int64 pad = m_width > field ? m_width - field : 0;
        // When not strict, a number that does not fit is left out and formatting goes on: with
        // capacity 4, "%d!" of 12345 gives "!". When strict the call fails.
        if (field + pad > m_room) return NoRoom();

        if (!Has(kFlagLeft)) PutRepeat(C(' '), pad);
        if (sign != 0) Put(C(sign));
        for (int i = 0; i < prefixLength; ++i) Put(C(prefix[i]));
        PutRepeat(C('0'), positions - count);
        for (int i = count - 1; i >= 0; --i) Put(C(digits[i]));
        if (Has(kFlagLeft)) PutRepeat(C(' '), pad);
        return Step::kNext;
    }

    Step Character() {
        const int value = va_arg(m_args, int);
        // A zero character is written and counted like any other, so the answer can exceed the
        // length up to the first zero.
        const C character = static_cast<C>(sizeof(C) == 1 ? (value & 0xFF) : (value & 0xFFFF));
        const zk_int64 field = m_width > 1 ? m_width : 1;
        if (field > m_room) return NoRoom();
        if (!Has(kFlagLeft)) PutRepeat(C(Has(kFlagZero) ? '0' : ' '), field - 1);
        Put(character);
        if (Has(kFlagLeft)) PutRepeat(C(' '), field - 1);
        return Step::kNext;
    }

    // Cut to the room, then to the precision; padded to the width, which the main loop has
    // already held to the room, so the field always fits.
    template <class S>
    Step Text(const S* text, zk_int32 precision) {
        // With "%6.3s" and "abcdef" in ample room, limit and length are 3 and pad is 3, giving "
        // abc". A string cut to the room is not a failure, even when strict.
        zk_int64 limit = m_room;
        if (precision >= 0 && precision < limit) limit = precision;
        const zk_int64 length = TextLength(text, limit);
        const zk_int64 pad = m_width > length ? m_width - length : 0;
        if (!Has(kFlagLeft)) PutRepeat(C(Has(kFlagZero) ? '0' : ' '), pad);
        PutText(text, length);
        if (Has(kFlagLeft)) PutRepeat(C(' '), pad);
        return Step::kNext;
    }

    Step String() {
        const bool upper = Has(kFlagUpper);
        // Narrow output reads wide text for "%ls", "%ws" and "%S", but not for "%hS". Wide output
        // reads narrow text only for "%hS".
        const bool wideSource = sizeof(C) == 1
                                    ? m_sizeModifier == 'l' || m_sizeModifier == 'w' || (upper && m_sizeModifier != 'h')
                                    : !(upper && m_sizeModifier == 'h');
        const void* pointer = va_arg(m_args, const void*);
        // The replacement text obeys the precision too, so "%.3s" of null prints "<NU".
        if (pointer == nullptr) return Text("<NULL>", m_precision);
        if (wideSource) return Text(static_cast<const zk_wchar*>(pointer), m_precision);
        return Text(static_cast<const char*>(pointer), m_precision);
    }

    Step Float() {
        const double value = va_arg(m_args, double);
        // Passed without a precision, so "%.2f" does not cut "nan" to "na"; the width still
        // applies.
        if (std::isnan(value)) return Text("nan", -1);
        if (std::isinf(value)) return Text(value < 0 ? "-inf" : "+inf", -1);

        zk_int32 precision = m_precision < 0 ? 6 : m_precision;
        FloatText out;
        // False for negative zero, which therefore prints without a '-'.
        const bool negative = value < 0;
        const double magnitude = negative ? -value : value;
        if (negative)
            out.Put('-');
        else if (Has(kFlagPlus))
            out.Put('+');
        const int signLength = out.length;

        char conversion = static_cast<char>(m_conversion);
        // Taken from the value before rounding; AppendExponential corrects it when rounding lifts
        // the mantissa to ten.
        const zk_int32 exponent = conversion == 'f' ? 0 : DecimalExponent(magnitude);
        if (conversion == 'g') {
            m_flags |= kFlagStripZeros;
            // For g the precision counts significant digits. 1234.5 has exponent 3, so 6 - 4 = 2
            // fraction digits give "1234.50", stripped to "1234.5". 0.000025 has exponent -5 and
            // prints as "2.5e-005".
            if (exponent >= -4 && exponent < precision) {
                conversion = 'f';
                precision -= exponent + 1;
            } else {
                conversion = 'e';
                precision = std::max(precision - 1, 0);
            }
        }
        const bool strip = Has(kFlagStripZeros) && !Has(kFlagAlternate);
        if (conversion == 'f') {
            out.AppendFixed(magnitude, precision);
            if (strip) out.StripZeros(signLength);
        } else {
            out.AppendExponential(magnitude, precision, exponent, strip, Has(kFlagUpper));
        }

        // The sign is taken out of the text so that zeros can go between it and the digits:
        // "%08.2f" of -3.14159 has a body of 4, a field of 5 and a pad of 3, and prints
        // "-0003.14".
        const char sign = signLength != 0 ? out.text[0] : (Has(kFlagSpace) ? ' ' : 0);
        const zk_int64 body = out.length - signLength;
        const zk_int64 field = (sign != 0 ? 1 : 0) + body;
        const zk_int64 pad = m_width > field ? m_width - field : 0;
        if (field + pad > m_room) return NoRoom();
        const bool left = Has(kFlagLeft);
        if (!left && !Has(kFlagZero)) PutRepeat(C(' '), pad);
        if (sign != 0) Put(C(sign));
        if (!left && Has(kFlagZero)) PutRepeat(C('0'), pad);
        for (int i = signLength; i < out.length; ++i) Put(C(out.text[i]));
        if (left) PutRepeat(C(' '), pad);
        return Step::kNext;
    }

    // Any other letter, '%' included, prints itself.
    Step Letter() {
        // Takes no argument and ignores the width, so "%5%" prints one '%'. The capital folded by
        // ReadDirective is restored below.
        if (m_room < 1) return NoRoom();
        C letter = m_conversion;
        if (Has(kFlagUpper)) letter = static_cast<C>(letter - ('a' - 'A'));
        Put(letter);
        return Step::kNext;
    }

    const C* m_cursor;
    C* m_output;
    // Characters that may still be written, the terminator's place excluded; it falls exactly as
    // m_written rises.
    zk_int32 m_room;
    zk_int32 m_capacity;
    bool m_strict;
    bool m_countOnly;
    zk_int32 m_written = 0;
    zk_uint32 m_flags = 0;
    // -1 when the directive gives no width, which lets 'p' supply its own.
    zk_int32 m_width = -1;
    zk_int32 m_precision = -1;
    C m_conversion = 0;
    char m_sizeModifier = 0;
    va_list m_args;
};

// The argument list is copied by the Formatter, so a caller may use args again after this returns.
template <class C>
zk_int32 Format(C* output, zk_int32 capacity, bool strict, const C* format, va_list args) {
    Formatter<C> formatter(output, capacity, strict, format, args);
    return formatter.Run();
}

// Runs twice over the same arguments, first to count and then to write, so the strings they point
// to must not change in between. The block is the caller's to release; null means the allocator
// had none to give.
template <class C>
C* FormatAlloc(ZKKR::ZKAllocator* allocator, const C* format, va_list args) {
    va_list counting;
    va_copy(counting, args);
    const zk_int32 count = Format<C>(nullptr, kFormatUnboundedCapacity, false, format, counting);
    va_end(counting);
    // A count of 0 or less still yields a block, holding just the terminator, so null is kept for
    // a failed allocation.
    const zk_size_t length = count > 0 ? static_cast<zk_size_t>(count) : 0;
    C* block = static_cast<C*>(allocator->Allocate((length + 1) * sizeof(C)));
    if (block == nullptr) return nullptr;
    if (length == 0) {
        block[0] = 0;
        return block;
    }
    Format<C>(block, count + 1, false, format, args);
    return block;
}

}  // namespace

// Not strict: output that is too long is cut, and the answer does not tell the caller so.
zk_int32 FormatStringNarrowV(char* output, zk_int32 capacity, const char* format, va_list args) {
    return Format<char>(output, capacity, false, format, args);
}

zk_int32 FormatStringNarrow(char* output, zk_int32 capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = Format<char>(output, capacity, false, format, args);
    va_end(args);
    return result;
}

// Strict: answers -1 when literal text, a width or a number does not fit, with what was written so
// far left terminated in output.
zk_int32 FormatStringNarrowStrictV(char* output, zk_int32 capacity, const char* format, va_list args) {
    return Format<char>(output, capacity, true, format, args);
}

// No buffer size is passed, so output must have room for the whole text and its terminator. A null
// output just counts.
zk_int32 FormatStringUnbounded(char* output, const char* format, va_list args) {
    return Format<char>(output, kFormatUnboundedCapacity, false, format, args);
}

zk_int32 FormatStringUnboundedArgs(char* output, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = Format<char>(output, kFormatUnboundedCapacity, false, format, args);
    va_end(args);
    return result;
}

// capacity counts zk_wchar units, not bytes, and includes the terminator.
zk_int32 FormatStringV(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, va_list args) {
    return Format<zk_wchar>(output, capacity, false, format, args);
}

zk_int32 FormatString(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = Format<zk_wchar>(output, capacity, false, format, args);
    va_end(args);
    return result;
}

// The capacity is in units here too; one of 0 or less answers 0, where the forms that are not
// strict answer -1.
zk_int32 FormatStringStrictV(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, va_list args) {
    return Format<zk_wchar>(output, capacity, true, format, args);
}

zk_int32 FormatStringUnboundedWide(zk_wchar* output, const zk_wchar* format, va_list args) {
    return Format<zk_wchar>(output, kFormatUnboundedCapacity, false, format, args);
}

// As with the narrow form, the caller vouches for the size of output.
zk_int32 FormatStringUnboundedWideArgs(zk_wchar* output, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = Format<zk_wchar>(output, kFormatUnboundedCapacity, false, format, args);
    va_end(args);
    return result;
}

char* FormatAllocNarrowV(ZKKR::ZKAllocator* allocator, const char* format, va_list args) {
    return FormatAlloc<char>(allocator, format, args);
}

// The result is kept in a local so that va_end runs before the return, also when the allocation
// gave null.
char* FormatAllocNarrow(ZKKR::ZKAllocator* allocator, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* result = FormatAlloc<char>(allocator, format, args);
    va_end(args);
    return result;
}

// The block is sized in zk_wchar units times their size, terminator included.
zk_wchar* FormatAllocWideV(ZKKR::ZKAllocator* allocator, const zk_wchar* format, va_list args) {
    return FormatAlloc<zk_wchar>(allocator, format, args);
}

zk_wchar* FormatAllocWide(ZKKR::ZKAllocator* allocator, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    zk_wchar* result = FormatAlloc<zk_wchar>(allocator, format, args);
    va_end(args);
    return result;
}

}  // namespace ZKTX
