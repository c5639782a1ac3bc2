#include "ClassLibrary/Core/Text/ZKWideNumber.h"

#include <charconv>
#include <limits>

namespace ZKTX {

namespace ZKWideNumberDetail {

bool IsBlank(zk_wchar c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }
bool IsDigit(zk_wchar c) { return c >= u'0' && c <= u'9'; }

// Skips the blanks and the sign; true for a minus.
bool SkipToDigits(const zk_wchar*& p) {
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    return negative;
}

// The magnitude of the digit run, saturated at limit.
zk_uint64 Magnitude(const zk_wchar*& p, zk_uint64 limit) {
    zk_uint64 value = 0;
    for (; IsDigit(*p); ++p) {
        const zk_uint64 digit = static_cast<zk_uint64>(*p - u'0');
        value = value > (limit - digit) / 10u ? limit : value * 10u + digit;
    }
    return value;
}

zk_int64 Signed(const zk_wchar* text, zk_uint64 positiveLimit) {
    if (text == nullptr) return 0;
    const zk_wchar* p = text;
    const bool negative = SkipToDigits(p);
    // The negative side reaches one further than the positive.
    const zk_uint64 magnitude = Magnitude(p, negative ? positiveLimit + 1u : positiveLimit);
    if (!negative) return static_cast<zk_int64>(magnitude);
    return magnitude == positiveLimit + 1u ? -static_cast<zk_int64>(positiveLimit) - 1
                                           : -static_cast<zk_int64>(magnitude);
}

}  // namespace ZKWideNumberDetail

zk_int32 WideToLong(const zk_wchar* text) {
    return static_cast<zk_int32>(ZKWideNumberDetail::Signed(text, 2147483647u));
}

zk_int64 WideToInt64(const zk_wchar* text) {
    return ZKWideNumberDetail::Signed(text, static_cast<zk_uint64>(std::numeric_limits<zk_int64>::max()));
}

zk_float64 WideToDouble(const zk_wchar* text) {
    using namespace ZKWideNumberDetail;
    if (text == nullptr) return 0.0;
    const zk_wchar* p = text;
    const bool negative = SkipToDigits(p);
    // The number's characters, narrowed: digits, one point, an exponent with its own sign. Digits
    // past the buffer's room cannot change a double's value except by scale, so the surplus integer
    // digits are counted into the exponent instead.
    char ascii[400];
    zk_size_t n = 0;
    zk_int64 extraScale = 0;
    bool anyDigit = false;
    for (; IsDigit(*p); ++p) {
        anyDigit = true;
        if (n < 300) ascii[n++] = static_cast<char>(*p);
        else ++extraScale;
    }
    if (*p == u'.') {
        ++p;
        if (n < 300) ascii[n++] = '.';
        for (; IsDigit(*p); ++p) {
            anyDigit = true;
            if (n < 320) ascii[n++] = static_cast<char>(*p);
        }
    }
    if (!anyDigit) return 0.0;
    zk_int64 exponent = 0;
    if (*p == u'e' || *p == u'E') {
        const zk_wchar* q = p + 1;
        bool expNegative = false;
        if (*q == u'+' || *q == u'-') expNegative = *q++ == u'-';
        if (IsDigit(*q)) {
            const zk_uint64 magnitude = Magnitude(q, 100000u);
            exponent = expNegative ? -static_cast<zk_int64>(magnitude) : static_cast<zk_int64>(magnitude);
        }
    }
    exponent += extraScale;
    if (exponent > 100000) exponent = 100000;
    if (exponent < -100000) exponent = -100000;
    if (exponent != 0) {
        ascii[n++] = 'e';
        const std::to_chars_result written = std::to_chars(ascii + n, ascii + sizeof ascii, exponent);
        n = static_cast<zk_size_t>(written.ptr - ascii);
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(ascii, ascii + n, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: tell overflow from underflow by the decimal exponent.
        zk_int64 digitsBeforePoint = 0;
        zk_size_t i = 0;
        while (i < n && ascii[i] == '0') ++i;
        for (; i < n && ascii[i] >= '0' && ascii[i] <= '9'; ++i) ++digitsBeforePoint;
        value = digitsBeforePoint + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace ZKTX
