// Writers for the filter manager's two archives: the program binder (the 13 fixed slot names plus
// named filter programs, each a minimal compiled program of its kind) and the filter texture
// binder (TPF containers named by id, e.g. "x800001.tpf").
#pragma once

#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/TpfWriter.h"

namespace ZKTest {

// A minimal whole program: version token and end token (8 bytes).
Bytes FilterProgramBytes(bool pixel);

struct FilterProgramEntry {
    std::u16string name;  // the binder name, e.g. u"Shader\\BlackOut_Vs.vpo"
    Bytes bytes;          // empty: FilterProgramBytes by the extension
};

// The 13 slot names (skipping the slots listed in missingSlots) followed by extra entries.
Bytes WriteFilterShaderBinder(const std::vector<FilterProgramEntry>& extra, const std::vector<int>& missingSlots = {});

struct FilterTextureEntry {
    std::u16string name;        // e.g. u"x800001.tpf"
    std::vector<TpfEntrySpec> textures;  // the container's textures, in order
};

// A 2D A8R8G8B8 texture entry of the size.
TpfEntrySpec FilterTexture2D(const std::string& name, zk_uint32 width, zk_uint32 height);
Bytes WriteFilterTextureBinder(const std::vector<FilterTextureEntry>& entries);

}  // namespace ZKTest
