// Sets up the regulation and parameter layer (parameter paths "param:/", data on the
// "Regulation" heap); the resource manager applies the server's diffs while the game is in play
// and the online layer is ready (RegulationDiffsAllowed).
#pragma once

class HeapMemory;

void InitRegulation(HeapMemory* regulationHeap);
bool RegulationDiffsAllowed();
