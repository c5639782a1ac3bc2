// Loading of serialize-light files.
#pragma once

#include "ClassLibrary/Serialize/Light/ZKSerializeLightArchiver.h"

namespace ZKIO {
class ZKInputStream;
}

namespace ZKSL {

// Sizes of the file's fixed parts.
constexpr zk_uint32 kBasicHeaderSize = 24;
constexpr zk_uint32 kExtendedHeaderFixedSize = 36;  // plus 8 bytes per type

// Loads a file into one block: the root structure at its start and everything it reaches after it.
// The user registers the descriptors of the root and of every type the file may hold, in the
// file's order, then calls Load once per file. File type 0 is the root; it is matched with the
// root's registered index r, file type r with registered type 0, and any other file type k with
// registered type k. The block keeps the file's 32-bit pointer slots (see ZKSerializeLightPointer.h).
//
// Cost: three reads (basic header, extended header, data block) and no per-object allocation; a
// file of another version costs a second block, converted type by type.
class ZKSerializeLightLoader : public ZKSerializeLightArchiver {
public:
    using ZKSerializeLightArchiver::ZKSerializeLightArchiver;

    // The root structure, allocated on heap with everything it reaches as one block (freed as one
    // block), or null for a file that is malformed, foreign or of a version out of range, for a
    // short read, a missing root type or a failed allocation. Nothing is reported.
    void* Load(ZKKR::ZKAllocator* heap, const void* rootTypeKey, ZKIO::ZKInputStream* source);
};

}  // namespace ZKSL
