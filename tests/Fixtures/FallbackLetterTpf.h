// The font system's built-in fallback image: a TPF holding one 32x32 DXT1 DDS named
// "unknown_letter", a white frame with a diagonal cross on a transparent ground. The program
// embeds these exact bytes; a test checks that they still match.
#pragma once

#include "Fixtures/TpfWriter.h"

namespace ZKTest {

Bytes MakeFallbackLetterTpf();

}  // namespace ZKTest
