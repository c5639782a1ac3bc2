// The sound layer's start-up registration: its cue classes under their runtime names.
#pragma once

namespace ZKLY {

// Names ILYCue, LYFmodCueBase, LYFmodCue and LYFmodDivideListenerCue and links their bases. Runs
// once; a second call does nothing.
void RegisterSoundLayerModule();

}  // namespace ZKLY
