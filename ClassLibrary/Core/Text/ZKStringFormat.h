// The formatter's front ends that produce standard strings on a class-library heap (the
// ZKStdString part of the class library's strings, so a ZKString or ZKWString may be passed). The
// conventions of the text are those of the formatting engine (ZKFormat.h).
//
// Cost: one pass of the engine into a stack buffer and a copy into the string when the text is
// shorter than 511 characters; longer text takes two more passes (count, then write into the
// string sized to the count). At most one allocation of the string's heap; the strict forms
// format once.
#pragma once

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKTX {

// Replace the contents by the formatted text and answer its length (0 for an empty result).
zk_int32 FormatStdString(ZKStdString::StdString& output, const char* format, ...);
zk_int32 FormatStdStringV(ZKStdString::StdString& output, const char* format, va_list args);
zk_int32 FormatStdWString(ZKStdWString::StdString& output, const zk_wchar* format, ...);
zk_int32 FormatStdWStringV(ZKStdWString::StdString& output, const zk_wchar* format, va_list args);

// Set the string to capacity zero characters and format strictly into them with that capacity
// (terminator included): the string keeps that length, the text is followed by zero characters.
// Answer the formatted length, -1 when the text does not fit, 0 for capacity 0.
zk_int32 FormatStdStringStrictV(ZKStdString::StdString& output, zk_int32 capacity, const char* format, va_list args);
zk_int32 FormatStdWStringStrictV(ZKStdWString::StdString& output, zk_int32 capacity, const zk_wchar* format,
                                 va_list args);

}  // namespace ZKTX
