// The formatter for message texts used as formats. A text comes from a data file, so it is never
// handed to printf: only the one conversion the caller expects (a string, or a decimal integer
// with flags and width) takes the argument, once; "%%" gives "%"; every other conversion, a
// second one and "%n" are copied as they stand. Output stops at capacity - 1 units and is always
// terminated.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The format with its first string conversion (%s, %ls, %S, with any flags) replaced by the
// argument (the empty text when null). Answers the length written.
zk_size_t FormatTextWithString(zk_wchar* out, zk_size_t capacity, const zk_wchar* format, const zk_wchar* argument);
// The format with its first integer conversion (%d, %i, %u, with flags "-+0 ", a width up to 32
// and the length modifiers h, l, ll, I64) replaced by the number.
zk_size_t FormatTextWithNumber(zk_wchar* out, zk_size_t capacity, const zk_wchar* format, zk_int64 number);
