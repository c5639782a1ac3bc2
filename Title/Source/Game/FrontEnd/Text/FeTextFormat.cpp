/*
 * Expands a message text with one argument by walking the format once and writing through a
 * bounded Writer. At each '%' Parse reads a whole conversion, and Format then either puts in the
 * argument or copies the conversion unchanged. Since the argument is used only where its kind
 * matches, a wrong format in a text cannot make the code read a value that was not passed.
 */
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace FeTextFormatDetail {

enum class Expect { String, Number };

struct Writer {
    zk_wchar* out;
    zk_size_t capacity;
    zk_size_t length = 0;
    void Put(zk_wchar c) {
        // Keeps one unit back for the terminator and silently drops the rest: capacity 4 stores
        // three units.
        if (length + 1 < capacity) out[length++] = c;
    }
    void Put(const zk_wchar* from, const zk_wchar* to) {
        for (; from < to; ++from) Put(*from);
    }
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    zk_int32 width = 0;
    wchar_t conversion = 0;
    const zk_wchar* end = nullptr;  // one past the conversion character; null when malformed
};

// Expects at to point to the '%'. Failure is told by end staying null, whatever the other fields
// hold by then.
Spec Parse(const zk_wchar* at) {
    Spec spec;
    const zk_wchar* p = at + 1;
    for (;; ++p) {
        if (*p == u'-') {
            spec.left = true;
        } else if (*p == u'0') {
            // A zero counts as a flag only before the width: "%05d" has zero set and width 5,
            // while "%10d" has width 10.
            spec.zero = true;
        } else if (*p == u'+') {
            spec.plus = true;
        } else if (*p == u' ') {
            spec.space = true;
        } else if (*p != u'#') {
            break;
        }
    }
    while (*p >= u'0' && *p <= u'9') {
        spec.width = spec.width * 10 + (*p - u'0');
        // Stops the width before it can overflow and bounds the padding.
        if (spec.width > 32) return spec;
        ++p;
    }
    if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
        p += 3;
    } else if (*p == u'l' && p[1] == u'l') {
        p += 2;
    } else if (*p == u'l' || *p == u'h') {
        ++p;
    }
    if (*p == 0) return spec;
    spec.conversion = static_cast<wchar_t>(*p);
    spec.end = p + 1;
    return spec;
}

void PutNumber(Writer& writer, const Spec& spec, zk_int64 number, bool isUnsigned) {
    zk_wchar digits[24];
    zk_int32 count = 0;
    const bool negative = !isUnsigned && number < 0;
    // Unsigned numbers are cut to 32 bits, so -1 prints as 4294967295. Negating in unsigned
    // arithmetic also works for the lowest 64-bit value, whose positive form does not fit in a
    // signed one.
    zk_uint64 value = isUnsigned ? static_cast<zk_uint32>(number)
                                 : (negative ? 0 - static_cast<zk_uint64>(number) : static_cast<zk_uint64>(number));
    // Digits come out last first, and the loop runs at least once so that 0 prints "0".
    do {
        digits[count++] = static_cast<zk_wchar>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    const zk_wchar sign = negative ? u'-' : (spec.plus ? u'+' : (spec.space ? u' ' : 0));
    const zk_int32 used = count + (sign != 0 ? 1 : 0);
    const zk_int32 pad = spec.width > used ? spec.width - used : 0;
    if (!spec.left && !spec.zero)
        for (zk_int32 i = 0; i < pad; ++i) writer.Put(u' ');
    // The sign goes after padding spaces but before padding zeros: 42 with "%+05d" gives "+0042".
    if (sign != 0) writer.Put(sign);
    if (!spec.left && spec.zero)
        for (zk_int32 i = 0; i < pad; ++i) writer.Put(u'0');
    while (count > 0) writer.Put(digits[--count]);
    if (spec.left)
        for (zk_int32 i = 0; i < pad; ++i) writer.Put(u' ');
}

zk_size_t Format(zk_wchar* out, zk_size_t capacity, const zk_wchar* format, Expect expect, const zk_wchar* text,
                 zk_int64 number) {
    if (out == nullptr || capacity == 0) return 0;
    Writer writer{out, capacity};
    bool used = false;
    const zk_wchar* p = format != nullptr ? format : u"";
    while (*p != 0) {
        if (*p != u'%') {
            writer.Put(*p++);
            continue;
        }
        if (p[1] == u'%') {
            writer.Put(u'%');
            p += 2;
            continue;
        }
        const Spec spec = Parse(p);
        if (spec.end == nullptr) {
            // A malformed conversion gives up only its '%'; what follows is read again as plain
            // text.
            writer.Put(*p++);
            continue;
        }
        const bool isString = spec.conversion == L's' || spec.conversion == L'S';
        const bool isNumber = spec.conversion == L'd' || spec.conversion == L'i' || spec.conversion == L'u';
        if (!used && expect == Expect::String && isString) {
            // Flags and width are accepted but have no effect on a string.
            for (const zk_wchar* t = text != nullptr ? text : u""; *t != 0; ++t) writer.Put(*t);
            used = true;
        } else if (!used && expect == Expect::Number && isNumber) {
            PutNumber(writer, spec, number, spec.conversion == L'u');
            used = true;
        } else {
            // Copies up to the character taken as the conversion: "%.2f" passes as "%." and then
            // the plain text "2f".
            writer.Put(p, spec.end);
        }
        p = spec.end;
    }
    out[writer.length] = 0;
    return writer.length;
}

}  // namespace FeTextFormatDetail

zk_size_t FormatTextWithString(zk_wchar* out, zk_size_t capacity, const zk_wchar* format, const zk_wchar* argument) {
    return FeTextFormatDetail::Format(out, capacity, format, FeTextFormatDetail::Expect::String, argument, 0);
}

zk_size_t FormatTextWithNumber(zk_wchar* out, zk_size_t capacity, const zk_wchar* format, zk_int64 number) {
    return FeTextFormatDetail::Format(out, capacity, format, FeTextFormatDetail::Expect::Number, nullptr, number);
}
