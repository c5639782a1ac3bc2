// Start-up registration of the game's sound layer: the sound binder resource's runtime class, the
// process-wide bank-release counter with its mutex (created here, the counter 0) and the game's
// copy of the sound library's empty handle.
// Called once on the main thread, in the documented order, before any sound manager exists.
#pragma once

namespace ZKLY {
struct LYSoundHandle;
}

void RegisterTitleSoundModule();

namespace Sound {
// The game's copy of the library's empty handle (both words 0).
const ZKLY::LYSoundHandle& GetEmptySoundHandle();
}  // namespace Sound
