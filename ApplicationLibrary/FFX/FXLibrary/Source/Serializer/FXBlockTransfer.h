// The effect data model's block-transfer switch: whether arrays of plain items (the resource
// ids of a resource set) may go through an archive as one block when the archive also prefers
// blocks, instead of item by item. Off until the data model's user turns it on; reading and
// setting it cost nothing and need no lock.
#pragma once

namespace FFX {

bool FXIsBlockTransferEnabled();
void FXSetBlockTransferEnabled(bool enabled);

}  // namespace FFX
