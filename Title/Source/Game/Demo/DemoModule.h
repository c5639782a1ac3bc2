// Start-up registration of the cut-scene system: computes its constant camera axis matrix.
// Idempotent; before any cut-scene is evaluated.
#pragma once

void RegisterTitleDemoModule();
