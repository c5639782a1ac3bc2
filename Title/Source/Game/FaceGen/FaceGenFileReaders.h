// Readers of the four face-model file kinds, each over one whole file already in memory. Each
// returns false on the first failed open or read and leaves its output partly filled (lists sized
// from the header stay sized, values not read stay at their defaults). A header count whose data
// could not fit in the rest of the block is refused before any list is sized from it, so a damaged
// header never makes a large allocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"

// "FREGM002": shape modes, each offset the stored i16 times the mode's scale.
bool ReadEgmFile(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgmMode>& symmetricModes,
                 FaceGenList<FaceGenEgmMode>& asymmetricModes);
bool ReadEgmFile(const void* block, zk_size_t size, FaceGenEgmData& data);

// "FREGT003": texture modes of three signed byte planes each.
bool ReadEgtFile(const void* block, zk_size_t size, zk_uint32& basisId, FaceGenList<FaceGenEgtMode>& symmetricModes,
                 FaceGenList<FaceGenEgtMode>& asymmetricModes);
bool ReadEgtFile(const void* block, zk_size_t size, FaceGenEgtData& data);

// "FRTRI003": the base mesh, texture coordinates, labels and morph targets. Fails, after reading
// everything, when the stat morphs do not use up exactly the extra vertices.
bool ReadTriFile(const void* block, zk_size_t size, FaceGenTriData& data);

// "FRCTL001" (8-bit labels) or "FRCTL002" (UTF-16 labels): the four control lists, then the
// statistics. A file ending after statistics section 3 is whole; a truncated section 4 still
// reads as a success but leaves the statistics' loaded flag clear.
bool ReadCtlFile(const void* block, zk_size_t size, FaceGenCtlData& data);
// The two halves of ReadCtlFile over an opened reader (the cursor after the 32-byte header).
class FaceGenBufferReader;
bool ReadCtlControls(FaceGenBufferReader& reader, bool wideLabels, FaceGenCtlData& data);
bool ReadCtlStatistics(FaceGenBufferReader& reader, FaceGenCtlData& data);
