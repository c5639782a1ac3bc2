// Start-up registration of the effect library's reflected classes.
#pragma once

namespace FFX {

// Names the manager, the resource kind and set classes (with their reflected constructors and
// methods, and the eight kinds), the creatable-effect classes and every parameter class, links
// their bases, and builds the parameter statics (the parent references' defaults, the shared generator).
// Runs once; the start-up thread calls it before any effect runs.
void RegisterEffectLibraryModule();

}  // namespace FFX
