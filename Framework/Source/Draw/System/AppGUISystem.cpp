/*
 * Binds nothing: whatever the context or set number, the call returns at once.
 */
#include "Framework/Source/Draw/System/AppGUISystem.h"

void AppGUISystem::ApplyShaderSet(IDrawContext*, zk_uint32) {}
