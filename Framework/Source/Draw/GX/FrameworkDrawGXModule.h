// The rendering layer's start-up registration.
#pragma once

// Names the decal texture archive's runtime class and links it to FileResourceObject. Call it on
// the start-up thread after RegisterFrameworkResourceModule; a second call does nothing.
void RegisterFrameworkDrawGXModule();
