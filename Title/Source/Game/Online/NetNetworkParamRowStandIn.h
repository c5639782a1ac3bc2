// Stand-in for: online services — the online parameters' current block
// Until the online parameters land, the installed registry's current parameter block is row 0 of
// "param:/NetworkParam.param" as the regulation holds it: the table is asked for once a registry
// is installed, its first row copied once it loads, and the block given to a registry that has
// none. Delete when the online parameters keep their own blocks.
#pragma once

// Once a frame: asks for the table, copies its row, gives the block to the installed registry.
void NetFollowNetworkParamRow();
// Lets the table go and forgets the row (the registry's block pointer is the caller's to clear).
void NetReleaseNetworkParamRow();
