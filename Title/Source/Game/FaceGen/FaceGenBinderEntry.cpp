/*
 * Walks the binder's entries in index order and stops with the reader still on the first match, so
 * the caller reads that entry's data through the same reader; entries that cannot be selected are
 * passed over.
 */
#include "Title/Source/Game/FaceGen/FaceGenBinderEntry.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/ResourcePath.h"

bool SeekFaceGenBinderEntry(BinderMemoryReader& reader, const zk_wchar* extension) {
    const zk_uint32 count = reader.GetEntryCount();
    ZKTX::ZKWString name;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i)) continue;
        name.clear();
        reader.GetEntryName(name);
        if (HasFileExtension(name.c_str(), extension)) return true;
    }
    return false;
}
