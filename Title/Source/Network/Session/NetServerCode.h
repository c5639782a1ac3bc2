// The "S" error code a player reads out to support when a game-server request fails:
// "S%08X_%08X_%04X%04X_%08X_%08X" of the two result values, the low 16 bits of the registry's
// online error code, 1 when the game session manager's server-list state is not 5 (else 0), the
// CRC-32 of the source file name's bytes (reflected polynomial, all-ones start and final
// inversion, as zlib computes it) and the line. Without a registry or a session manager the
// error code reads 0 and the state counts as not listed.
//
// Contract: main thread; out always ends with a terminator when capacity > 0; the text is cut to
// capacity - 1 characters. O(length of the file name).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The characters written (without the terminator).
zk_size_t FormatServerCode(zk_wchar* out, zk_size_t capacity, zk_int32 a, zk_int32 b, const char* sourceFile,
                           zk_int32 line);
// As FormatServerCode with a and b the signed 8-bit code and subcode of a packed job result word
// (bits 1-8 and 9-16; a negative field prints as FFFFFFxx).
zk_size_t FormatServerCodeFromResult(zk_wchar* out, zk_size_t capacity, zk_uint32 resultWord,
                                     const char* sourceFile, zk_int32 line);
// The CRC-32 the code carries for a file name (0 for null).
zk_uint32 ServerCodeFileCrc(const char* sourceFile);
// The same with the two values the code reads given (the formatter's core).
zk_size_t FormatServerCodeWith(zk_wchar* out, zk_size_t capacity, zk_int32 a, zk_int32 b, zk_int32 onlineErrorCode,
                               zk_int32 serverListState, const char* sourceFile, zk_int32 line);
