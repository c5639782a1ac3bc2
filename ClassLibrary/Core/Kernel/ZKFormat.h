// The class library's own printf engine, narrow (8-bit) and wide (UTF-16), and its buffer and
// allocating front ends. Every log line, panic message and label of the system is formatted here,
// so the output is the same on every platform and never depends on the C library's locale.
//
// Conventions: flags " #+-0", width and precision (digits or '*'), size modifiers "I64", "ll" and
// "L" (64-bit integers), "l", "h", "w" and "Z" (32-bit integers); conversions d i u o x X b c s S
// e E f g G p n and any other letter printed as itself. Strings: the narrow engine reads %s and %hs
// (and %hS) as narrow text and %ls, %ws, %S as wide; the wide engine reads every form as wide except
// %hS. Text of the other width is copied unit by unit (a wide unit keeps its low byte). Integers
// without a 64-bit modifier are read as 32-bit values: pass zk_int32/zk_uint32 with "%d"/"%ld"/"%u",
// zk_int64/zk_uint64 with "%lld"/"%I64d"; there is no "z". "%p" prints the full pointer,
// zero-padded to 16 digits unless a width is given. "%n" consumes its pointer and stores nothing.
// A null string prints "<NULL>"; special floats print "+inf", "-inf", "nan". The compiler's printf
// format checking does not apply: its rules for these modifiers differ. Narrow literal text is read
// in the platform code page (932), whose two-byte characters are copied whole.
//
// Capacities count characters (not bytes) and include the terminator; the output is terminated
// whenever the capacity is at least 1. A null output counts without writing (count-only form), so
// a count with kFormatUnboundedCapacity answers exactly the length the writing form produces.
// Full output: the lenient forms stop at literal text that does not fit, end at a width larger than
// the room, skip a number, character or float field that does not fit and go on, and cut strings
// to the room; capacity 0 answers -1. The strict forms answer -1 for anything that does not fit
// (strings are still cut) and 0 for capacity 0.
//
// Cost: one pass over the format, no heap; a float costs one digit loop over its integer part and
// precision. An integer text of 21 characters or more (a binary number of 2^20 or more, a 64-bit
// octal number of 2^60 or more) and a float text of 318 characters or more panic.
#pragma once

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKTX {

// The capacity of the unbounded forms and of count-only sizing passes.
constexpr zk_int32 kFormatUnboundedCapacity = 0x7FFFFFFF;

// Narrow. Answer the characters written (or counted), terminator excluded.
zk_int32 FormatStringNarrow(char* output, zk_int32 capacity, const char* format, ...);
zk_int32 FormatStringNarrowV(char* output, zk_int32 capacity, const char* format, va_list args);
zk_int32 FormatStringNarrowStrictV(char* output, zk_int32 capacity, const char* format, va_list args);
zk_int32 FormatStringUnboundedArgs(char* output, const char* format, ...);
zk_int32 FormatStringUnbounded(char* output, const char* format, va_list args);

// Wide: the same with a UTF-16 format and output.
zk_int32 FormatString(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, ...);
zk_int32 FormatStringV(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, va_list args);
zk_int32 FormatStringStrictV(zk_wchar* output, zk_int32 capacity, const zk_wchar* format, va_list args);
zk_int32 FormatStringUnboundedWideArgs(zk_wchar* output, const zk_wchar* format, ...);
zk_int32 FormatStringUnboundedWide(zk_wchar* output, const zk_wchar* format, va_list args);

// A new zero-terminated block from the allocator holding the formatted text (count + 1
// characters); null when the allocator can not give it. Formats twice: count, then write.
char* FormatAllocNarrow(ZKKR::ZKAllocator* allocator, const char* format, ...);
char* FormatAllocNarrowV(ZKKR::ZKAllocator* allocator, const char* format, va_list args);
zk_wchar* FormatAllocWide(ZKKR::ZKAllocator* allocator, const zk_wchar* format, ...);
zk_wchar* FormatAllocWideV(ZKKR::ZKAllocator* allocator, const zk_wchar* format, va_list args);

}  // namespace ZKTX
