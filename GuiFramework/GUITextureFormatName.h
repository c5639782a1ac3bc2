// The names the texture viewer and list print for a texture's format (GUITextureBase::GetFormat):
// 0 to 124 consecutive, the further depth formats on the even indices 126 to 132, 134 "UNKNOWN";
// every other index, odd gaps and anything above 134, is "INVALID". A table look-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

// A constant wide string, never null.
const zk_wchar* GetFormatName(zk_uint32 format);

}  // namespace GuiFramework
