// The calling thread's random generator, which every random draw of the action handlers, the
// spawn actions and the particle kernels takes. One per thread, so task workers draw without
// locks and one thread's draws never disturb another's sequence.
#pragma once

class XorShiftRandom;

namespace FFX {

// On a thread's first call the generator is seeded with the low 32 bits of the performance
// counter. Never null.
XorShiftRandom* GetThreadRandom();

}  // namespace FFX
