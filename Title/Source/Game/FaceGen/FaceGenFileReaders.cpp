#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"

#include "Title/Source/Game/FaceGen/FaceGenBufferReader.h"

bool ReadEgmFile(const void*, zk_size_t, zk_uint32&, FaceGenList<FaceGenEgmMode>&, FaceGenList<FaceGenEgmMode>&) {
    return false;
}
bool ReadEgmFile(const void* block, zk_size_t size, FaceGenEgmData& data) {
    return ReadEgmFile(block, size, data.basisId, data.symmetricModes, data.asymmetricModes);
}
bool ReadEgtFile(const void*, zk_size_t, zk_uint32&, FaceGenList<FaceGenEgtMode>&, FaceGenList<FaceGenEgtMode>&) {
    return false;
}
bool ReadEgtFile(const void* block, zk_size_t size, FaceGenEgtData& data) {
    return ReadEgtFile(block, size, data.basisId, data.symmetricModes, data.asymmetricModes);
}
bool ReadTriFile(const void*, zk_size_t, FaceGenTriData&) { return false; }
bool ReadCtlFile(const void*, zk_size_t, FaceGenCtlData&) { return false; }
bool ReadCtlControls(FaceGenBufferReader&, bool, FaceGenCtlData&) { return false; }
bool ReadCtlStatistics(FaceGenBufferReader&, FaceGenCtlData&) { return false; }
