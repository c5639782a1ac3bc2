// The word filter's start-up registration.
#pragma once

// Names the lexicon and the seven rule classes, each with a constructor without arguments and its
// loading and saving "_Serialize", so that archives make and fill them by class name. Call it on
// the start-up thread after the serialisation module's registration; a second call does nothing.
void RegisterTitleWordFilterModule();
