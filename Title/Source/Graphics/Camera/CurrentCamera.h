// The camera the game currently looks through, for graphics code that follows it (the screen fog
// moves with it). The game registers its source when it creates its game manager; until then, and
// whenever the source has no current camera, there is none.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

// Answers the current camera's matrix (rows side, up, forward, position), or null.
typedef const Matrix44* (*CurrentCameraSource)();

void SetCurrentCameraSource(CurrentCameraSource source);
const Matrix44* GetCurrentCamera();
