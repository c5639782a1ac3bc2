// The word filter's start-up registration.
#pragma once

// Names the word-filter file's runtime class ("WordCheckerFileCap") and links it to
// FileResourceObject. Call it on the start-up thread after ZKRF::RegisterReflectionModule and the
// framework resource module; a second call does nothing.
void RegisterTitleRegulationModule();
