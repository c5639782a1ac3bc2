// Test control of the headless graphics adapter: its mode table, its desktop mode, creation
// failure, and the count of live interface objects. Game code never includes this header.
#pragma once

#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace plat::d3d9::testing {

// The default table and desktop mode, creation allowed. Live objects are not touched.
void Reset();
// The adapter's modes (any formats, in enumeration order per format).
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
// The adapter's current mode; fails GetAdapterDisplayMode with D3DERR_NOTAVAILABLE when unset.
void SetDesktopMode(const D3DDISPLAYMODE& mode);
void ClearDesktopMode();
// Direct3DCreate9 answers null while set.
void SetCreateFails(bool fails);
// Interface objects created and not yet released, and created in all since Reset.
int32_t LiveObjectCount();
int32_t CreatedObjectCount();

}  // namespace plat::d3d9::testing
