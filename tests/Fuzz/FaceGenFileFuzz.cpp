// Offers arbitrary bytes to the face-model file readers; the first byte picks the kind (0 EGM,
// 1 EGT, 2 TRI, 3 CTL) and the rest is the file, copied exactly so a read past the data is a read
// past the block. Whatever a reader answers, the lists it filled must agree with their own sizes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"

namespace FaceGenFileFuzz {

// Volatile, so the compiler has to carry out each read whose value is stored here; the read is the
// test and the value is never used.
volatile float g_sink;

void CheckMatrix(const FaceGenMatrix& m) {
    // The product is taken in std::size_t, so large dimensions can't wrap in a narrower type and
    // match a short list by accident.
    if (m.values.size() != static_cast<std::size_t>(m.rows) * m.columns) std::abort();
    for (float v : m.values) g_sink = v;
}

void CheckEgm(const FaceGenList<FaceGenEgmMode>& modes) {
    for (const FaceGenEgmMode& mode : modes)
        for (const FaceGenVector3& offset : mode.offsets) g_sink = offset.x + offset.y + offset.z;
}

void CheckEgt(const FaceGenList<FaceGenEgtMode>& modes) {
    for (const FaceGenEgtMode& mode : modes) {
        const zk_int8* plane = mode.GetPlane(2);
        // With a zero dimension the index below would wrap from 0 - 1 to the largest size_t.
        // Otherwise the last value is enough to show a short plane: 4 rows by 3 columns reads
        // index 11.
        if (plane != nullptr && mode.rows != 0 && mode.columns != 0)
            g_sink = plane[static_cast<std::size_t>(mode.rows) * mode.columns - 1];
    }
}

void CheckTri(const FaceGenTriData& data, bool ok) {
    // A refused file ends the check here, whereas the other three kinds are checked whatever their
    // reader answers.
    if (!ok) return;
    // The morph's vertices follow on from its base, so base 10 with 5 indices needs at least 15
    // vertices. The sum is 64-bit so that a base near the 32-bit limit can't wrap to a small
    // number and pass.
    for (const FaceGenTriStatMorph& morph : data.statMorphs)
        if (morph.baseIndex + static_cast<std::uint64_t>(morph.vertexIndices.size()) > data.vertices.size()) std::abort();
    for (const FaceGenTriDiffMorph& morph : data.diffMorphs)
        for (const FaceGenVector3& offset : morph.offsets) g_sink = offset.x;
}

void CheckCtl(const FaceGenCtlData& data) {
    for (const auto& list : data.controls)
        for (const FaceGenLinearControl& control : list) CheckMatrix(control.direction);
    for (const auto& group : data.stats.attributes)
        for (const auto& attribute : group)
            for (const FaceGenAttributeControl& control : attribute) CheckMatrix(control.direction);
    for (const FaceGenDistribution& d : data.stats.groups) {
        CheckMatrix(d.geometryMean);
        CheckMatrix(d.jointMatrix);
        CheckMatrix(d.textureMatrix);
    }
    for (const FaceGenDistribution& d : data.stats.extra) CheckMatrix(d.jointMatrix);
}

}  // namespace FaceGenFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FaceGenFileFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    const std::vector<std::uint8_t> copy(data + 1, data + size);
    // A lone selector byte leaves no file, which the reader is given as null with size 0.
    const void* block = copy.empty() ? nullptr : copy.data();
    // Only the low two bits count, so 0x06 picks TRI, and 3 falls to the default.
    switch (data[0] & 3) {
        case 0: {
            FaceGenEgmData egm;
            (void)ReadEgmFile(block, copy.size(), egm);
            CheckEgm(egm.symmetricModes);
            CheckEgm(egm.asymmetricModes);
            break;
        }
        case 1: {
            FaceGenEgtData egt;
            (void)ReadEgtFile(block, copy.size(), egt);
            CheckEgt(egt.symmetricModes);
            CheckEgt(egt.asymmetricModes);
            break;
        }
        case 2: {
            FaceGenTriData tri;
            // The reader runs while the arguments are evaluated, and tri is passed by reference,
            // so the check sees the filled lists.
            CheckTri(tri, ReadTriFile(block, copy.size(), tri));
            break;
        }
        default: {
            FaceGenCtlData ctl;
            (void)ReadCtlFile(block, copy.size(), ctl);
            // Also reached after a refusal, so matrices left by a partial read must still match
            // their dimensions.
            CheckCtl(ctl);
            break;
        }
    }
    return 0;
}
