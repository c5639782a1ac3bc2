// Writes the seed corpus of the MapObjItemStateFuzz target: "MakeMapObjItemStateCorpus <folder>".
// Each seed is a format byte (0 for 100, 1 for 101, others for an unknown format) and a block.
#include <cstddef>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace MakeMapObjItemStateCorpusDetail {

// The format byte, then a block of count records naming map objects of area slot 3 (the stored
// count may differ from the records written).
ZKTest::Bytes Seed(zk_uint8 format, zk_int32 records, zk_uint32 count,
                   std::size_t size = MapObjItemStateList::kByteSize) {
    ZKTest::Bytes bytes(1 + MapObjItemStateList::kByteSize, 0);
    bytes[0] = format;
    zk_uint8* block = bytes.data() + 1;
    for (zk_int32 i = 0; i < records; ++i) {
        zk_uint8* at = block + static_cast<std::size_t>(i) * MapObjItemStateList::kRecordSize;
        const GameEntityHandle handle = GameEntityHandle::MakeMapEntity(3, 0, static_cast<zk_uint16>(i));
        ZKUT::StoreLittleEndian32(at, handle.GetWord());
        at[4] = static_cast<zk_uint8>(i);
        ZKUT::StoreLittleEndian16(at + 6, static_cast<zk_uint16>(0x3FF & (i * 7)));
        ZKUT::StoreLittleEndian32(at + 8, static_cast<zk_uint32>(1000 + i));
    }
    ZKUT::StoreLittleEndian32(block + MapObjItemStateList::kCountOffset, count);
    bytes.resize(1 + size);
    return bytes;
}

}  // namespace MakeMapObjItemStateCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeMapObjItemStateCorpusDetail;
    const ZKTest::CorpusFileList files = {
        {"empty-101", Seed(1, 0, 0)},      {"some-100", Seed(0, 3, 3)},
        {"full-101", Seed(1, 128, 128)},   {"count-too-large", Seed(1, 2, 0xFFFFFFFFu)},
        {"unknown-format", Seed(7, 1, 1)}, {"cut-short", Seed(1, 1, 1, MapObjItemStateList::kByteSize - 5)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMapObjItemStateCorpus", files);
}
