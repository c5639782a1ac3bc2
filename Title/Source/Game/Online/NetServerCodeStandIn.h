// Stand-in for: online services — the multiplayer layer's server error-code text and the two values it reads
// The "S" error code a player reads out to support when a game-server request fails:
// "S%08X_%08X_%04X%04X_%08X_%08X" of the two result values, the low 16 bits of the online error
// word (the disconnect reason the title connection reports), 1 when the session manager's
// server-list state is not 5 (else 0), the CRC-32 of the source file name's bytes (the standard
// reflected polynomial, all-ones start and final inversion, as zlib computes it) and the line.
// The real layer formats the same text from its registry and session manager; until it lands the
// two values come from the title connection (NetTitleConnectionStandIn.h): no reason, state 0.
//
// Contract: any thread that owns out; out always ends with a terminator when capacity > 0; the
// text is cut to capacity − 1 characters. O(length of the file name).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The characters written (without the terminator).
zk_size_t FormatServerCode(zk_wchar* out, zk_size_t capacity, zk_int32 a, zk_int32 b, const char* sourceFile, zk_int32 line);
// As FormatServerCode with a and b the signed bytes at bits 0-7 and 8-15 of a packed result word
// (a negative byte prints as FFFFFFxx).
zk_size_t FormatServerCodeFromResult(zk_wchar* out, zk_size_t capacity, zk_uint32 resultWord, const char* sourceFile, zk_int32 line);
// The CRC-32 the code carries for a file name.
zk_uint32 ServerCodeFileCrc(const char* sourceFile);
