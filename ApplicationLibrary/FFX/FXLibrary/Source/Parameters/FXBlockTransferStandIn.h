// Stand-in for: effect data model block-transfer switch
// Whether the effect data model lets arrays go through an archive as one block (when the archive
// also prefers blocks). Off until the data model sets it; reading and writing it cost nothing.
// Delete when the effect data model lands.
#pragma once

namespace FFX {

bool FXIsBlockTransferEnabled();
void FXSetBlockTransferEnabled(bool enabled);

}  // namespace FFX
