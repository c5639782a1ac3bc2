// Start-up registration of face generation: face binders build their FLVER model, control set,
// FaceGen model set and F2TR vertex map through this module. Idempotent; before any face binder
// loads.
#pragma once

void RegisterTitleFaceGenModule();
