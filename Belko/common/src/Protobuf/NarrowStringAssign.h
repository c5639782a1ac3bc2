// How the message classes' string setters assign one narrow class-library string to another.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace KWProtobufExtension {

// Replaces target's characters by source's: copied when both carry the same encoding byte,
// otherwise converted into target's encoding first. target keeps its heap and encoding.
void AssignNarrow(ZKTX::ZKString& target, const ZKTX::ZKString& source);

}  // namespace KWProtobufExtension
