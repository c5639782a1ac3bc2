// The application's start-up registration: the frame-time graph and its line, the application's
// heap list and the debug GUI's view of the model environment textures. Call it on the start-up
// thread after the debug GUI's and the model layer's registrations; a second call does nothing.
#pragma once

void RegisterTitleAppModule();
