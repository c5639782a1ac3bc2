// Stand-in for: front end — debug settings
// Whether the application's debug drawing is on (the boot scene's grid and axes draw only then).
// Off by default; delete when the application's debug settings land.
#pragma once

bool IsAppDebugDrawingEnabled();
void SetAppDebugDrawingEnabled(bool enabled);
