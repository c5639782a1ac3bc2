// Start-up registration of the cut-scene system: names the scene binder's resource class and links
// it to the file resource, and computes the camera's constant axis matrix. Idempotent; before any
// scene binder loads or cut-scene is evaluated.
#pragma once

void RegisterTitleDemoModule();
