// The built-in fallback image: a TPF holding one 32x32 DDS named "unknown_letter" (our own
// drawing: a white frame with a diagonal cross). tests/Fixtures/FallbackLetterTpf makes the same
// bytes from the writers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {

const zk_uint8* GetFallbackLetterTpf();
zk_uint32 GetFallbackLetterTpfSize();

}  // namespace ZKGR
