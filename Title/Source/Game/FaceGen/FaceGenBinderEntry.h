// Finding a face binder's entry of one kind by its extension.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class BinderMemoryReader;

// Selects the first entry, in index order, whose name ends in the extension (given with its dot,
// matched without regard to ASCII case); false, with no entry of that kind selected, when none
// does. O(entries).
bool SeekFaceGenBinderEntry(BinderMemoryReader& reader, const zk_wchar* extension);
