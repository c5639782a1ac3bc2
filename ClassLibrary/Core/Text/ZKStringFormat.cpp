#include "ClassLibrary/Core/Text/ZKStringFormat.h"

namespace ZKTX {

namespace {

zk_int32 Engine(char* output, zk_int32 capacity, bool strict, const char* format, va_list args) {
    return strict ? FormatStringNarrowStrictV(output, capacity, format, args)
                  : FormatStringNarrowV(output, capacity, format, args);
}

zk_int32 Engine(zk_wchar* output, zk_int32 capacity, bool strict, const zk_wchar* format, va_list args) {
    return strict ? FormatStringStrictV(output, capacity, format, args) : FormatStringV(output, capacity, format, args);
}

template <class S, class C>
zk_int32 FormatSized(S& output, const C* format, va_list args) {
    // Most text (log lines, labels, names) fits here and is formatted once. The strict engine
    // answers -1 for anything that does not fit, and a string cut to the room leaves none, so a
    // length below the stack's room is the whole text, as the unbounded engine writes it.
    constexpr zk_int32 kStackCapacity = 512;
    C stack[kStackCapacity];
    va_list first;
    va_copy(first, args);
    const zk_int32 length = Engine(stack, kStackCapacity, true, format, first);
    va_end(first);
    if (length >= 0 && length < kStackCapacity - 1) {
        output.assign(stack, static_cast<zk_size_t>(length));
        return length;
    }
    // Longer text: measure, size the string, format into it.
    va_list counting;
    va_copy(counting, args);
    const zk_int32 count = Engine(static_cast<C*>(nullptr), kFormatUnboundedCapacity, false, format, counting);
    va_end(counting);
    output.assign(count > 0 ? static_cast<zk_size_t>(count) : 0, C(0));
    if (count <= 0) return 0;
    // The string's own terminator is the place kept for the engine's.
    return Engine(output.data(), count + 1, false, format, args);
}

template <class S, class C>
zk_int32 FormatStrict(S& output, zk_int32 capacity, const C* format, va_list args) {
    output.assign(capacity > 0 ? static_cast<zk_size_t>(capacity) : 0, C(0));
    if (capacity <= 0) return 0;
    return Engine(output.data(), capacity, true, format, args);
}

}  // namespace

zk_int32 FormatStdStringV(ZKStdString::StdString& output, const char* format, va_list args) {
    return FormatSized(output, format, args);
}

zk_int32 FormatStdString(ZKStdString::StdString& output, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = FormatSized(output, format, args);
    va_end(args);
    return result;
}

zk_int32 FormatStdWStringV(ZKStdWString::StdString& output, const zk_wchar* format, va_list args) {
    return FormatSized(output, format, args);
}

zk_int32 FormatStdWString(ZKStdWString::StdString& output, const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    const zk_int32 result = FormatSized(output, format, args);
    va_end(args);
    return result;
}

zk_int32 FormatStdStringStrictV(ZKStdString::StdString& output, zk_int32 capacity, const char* format, va_list args) {
    return FormatStrict(output, capacity, format, args);
}

zk_int32 FormatStdWStringStrictV(ZKStdWString::StdString& output, zk_int32 capacity, const zk_wchar* format,
                                 va_list args) {
    return FormatStrict(output, capacity, format, args);
}

}  // namespace ZKTX
