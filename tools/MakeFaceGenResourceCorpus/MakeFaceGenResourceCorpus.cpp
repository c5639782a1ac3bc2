// Writes the seed corpus of the face-generation resource fuzz target into its folder under the
// given corpus root (tests/Fuzz/corpus): mean-image BMPs, F2TR vertex maps and face binders, good
// and damaged, each behind the byte that picks its reader. Run it when the writers change, then
// check the files in.
//
// Usage: MakeFaceGenResourceCorpus <corpus-root>
#include <cstdio>
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/TpfWriter.h"

namespace MakeFaceGenResourceCorpus {

using ZKTest::Bytes;

// Puts the reader's number in front of the file: 0 for a BMP, 1 for an F2TR map, 2 for a binder.
// The seeds must use the numbers the fuzz target expects.
Bytes Tagged(zk_uint8 kind, const Bytes& file) {
    Bytes out{kind};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// Keeps the first size bytes. The size must not exceed the input's length, since the end iterator
// is not checked.
Bytes Cut(const Bytes& bytes, zk_size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// Returns a fresh spec on each call, so Files can change the version of one copy and leave the
// other map as it was. The second point set has no points, which covers an empty list.
ZKTest::F2trSpec VertexMapSpec() {
    ZKTest::F2trSpec spec;
    spec.meshes = {{{0, 1, 0xFFFF, 2}}, {{5}}};
    spec.pointSets = {{2, {{1.0f, 2.0f, 3.0f, 1}}}, {4, {}}};
    return spec;
}

// The files of a face model set and its controls, each one that parses.
std::vector<std::pair<std::string, Bytes>> FaceModelFiles(const Bytes& bmp) {
    ZKTest::FaceGenTriSpec tri;
    tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    tri.triangles = {{0, 1, 2}};
    ZKTest::FaceGenEgmSpec egm;
    // Matches the three vertices of the triangle file above; the nine values below are three for
    // each of them.
    egm.vertexCount = 3;
    egm.symmetric.push_back({1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    ZKTest::FaceGenEgtSpec egt;
    egt.rows = 1;
    egt.columns = 2;
    // Six values fit the size set above: 1 row x 2 columns x 3.
    egt.symmetric.push_back({1.0f, {1, 2, 3, 4, 5, 6}});
    ZKTest::FaceGenCtlSpec ctl;
    // Must agree with the number of coefficients in the control below, which has two.
    ctl.counts[0] = 2;
    ctl.controls[0] = {{{1.0f, 2.0f}, u"Brow"}};
    ctl.stats = ZKTest::MakeFaceGenCtlStats(2, 2, false);
    // The order matters: Files takes the control file from this list by its index, 4.
    return {{"face.tri", ZKTest::WriteFaceGenTri(tri)},
            {"face.egm", ZKTest::WriteFaceGenEgm(egm)},
            {"face.egt", ZKTest::WriteFaceGenEgt(egt)},
            {"face.bmp", bmp},
            {"face.ctl", ZKTest::WriteFaceGenCtl(ctl)}};
}

ZKTest::CorpusFileList Files() {
    // Three bytes for each of 5 x 3 pixels, 45 in all. The pattern wraps at 256, so byte 23 is 253
    // and byte 24 is 8.
    Bytes pixels(5 * 3 * 3);
    for (zk_size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<zk_uint8>(i * 11);
    const Bytes bmp = ZKTest::WriteFaceGenBmp(5, 3, pixels);
    Bytes bmpHuge = bmp;
    bmpHuge[21] = 0x40;
    const Bytes map = ZKTest::WriteF2tr(VertexMapSpec());
    ZKTest::F2trSpec v1 = VertexMapSpec();
    v1.version = 1;
    Bytes mapFarList = map;
    // Overwrites one byte, the eighth after the 20 that the header-only seed keeps. The length
    // stays the same, so only the stored value is damaged.
    mapFarList[20 + 7] = 0x7F;
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    const Bytes binder = ZKTest::WriteFaceBinder(
        {{"N:\\face\\fc_m_0000.flv", flver}, {"fc_m_0000.tpf", {1, 2}}, {"fc_m_0000.flver2tri", map}});
    // Cuts the map to 19 bytes, one less than the header-only seed, beside an intact model. The
    // capital extensions also exercise name matching.
    const Bytes badMapBinder = ZKTest::WriteFaceBinder({{"fc.FLV", flver}, {"fc.FLVER2TRI", Cut(map, 19)}});
    // Mixes empty entries and a five-byte EGM with an intact image, so good and bad entries meet
    // in one binder.
    const Bytes faceModels = ZKTest::WriteFaceBinder(
        {{"face.tri", {}}, {"face.EGM", {'F', 'R', 'E', 'G', 'M'}}, {"face.bmp", bmp}, {"face.ctl", {}}});
    // Every FaceGen kind, all of which parse (no model: the target installs no model factory).
    std::vector<std::pair<std::string, Bytes>> whole = FaceModelFiles(bmp);
    // Appended at the end, so the control file keeps index 4 for the short-entry binder below.
    whole.push_back({"fc_m_0000.flver2tri", map});
    const Bytes wholeBinder = ZKTest::WriteFaceBinder(whole);
    const Bytes texturesOnly = ZKTest::WriteFaceBinder({{"fc_m_0000.tpf", ZKTest::MakeSingleTpf("FC_M_0000")}});
    const Bytes shortEntry =
        ZKTest::WriteFaceBinderWithShortEntry({{"face.ctl", whole[4].second}, {"fc.flver2tri", map}}, 1);
    // Each damaged file is cut or altered before it is tagged, so the reader byte stays intact and
    // the damage reaches the intended reader.
    return {{"bmp-5x3.bin", Tagged(0, bmp)},
            {"bmp-cut.bin", Tagged(0, Cut(bmp, bmp.size() - 1))},
            {"bmp-huge-height.bin", Tagged(0, bmpHuge)},
            {"f2tr-v2.bin", Tagged(1, map)},
            {"f2tr-v1.bin", Tagged(1, ZKTest::WriteF2tr(v1))},
            {"f2tr-far-list.bin", Tagged(1, mapFarList)},
            {"f2tr-header-only.bin", Tagged(1, Cut(map, 20))},
            {"binder-model-map.bin", Tagged(2, binder)},
            {"binder-bad-map.bin", Tagged(2, badMapBinder)},
            {"binder-face-models.bin", Tagged(2, faceModels)},
            {"binder-cut.bin", Tagged(2, Cut(binder, binder.size() / 2))},
            {"binder-whole.bin", Tagged(2, wholeBinder)},
            {"binder-textures-only.bin", Tagged(2, texturesOnly)},
            {"binder-short-compressed-entry.bin", Tagged(2, shortEntry)}};
}

}  // namespace MakeFaceGenResourceCorpus

int main(int argc, char** argv) {
    // Checked here because the call below passes its own argument list, so the shared writer never
    // sees the user's argument count.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-root>\n", argv[0]);
        return 2;
    }
    // The argument is the corpus root, not the target folder, so the target's name is appended.
    std::string folder = std::string(argv[1]) + "/FaceGenResourceFuzz";
    // The array borrows the string's buffer, so the string must outlive the call and stay
    // unchanged. It has no closing null pointer; the count of 2 marks its end.
    char* args[] = {argv[0], folder.data()};
    return ZKTest::WriteCorpusFolder(2, args, "MakeFaceGenResourceCorpus", MakeFaceGenResourceCorpus::Files());
}
