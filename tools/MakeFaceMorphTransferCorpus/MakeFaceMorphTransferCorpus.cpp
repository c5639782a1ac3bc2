// Writes the seed corpus of the face morph transfer fuzz target into its folder under the given
// corpus root (tests/Fuzz/corpus): a preset (whole, short or none), a vertex layout, the head flag
// and an F2TR vertex map, in the target's input order. Run it when the writers change, then check
// the files in.
//
// Usage: MakeFaceMorphTransferCorpus <corpus-root>
#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FaceGenResourceWriters.h"

namespace MakeFaceMorphTransferCorpus {

using ZKTest::Bytes;

struct MemberSpec {
    zk_uint16 offset;
    zk_uint8 type;
    zk_uint8 semantic;
    zk_uint8 index;
};

void U16(Bytes& out, zk_uint32 value) {
    out.push_back(static_cast<zk_uint8>(value));
    out.push_back(static_cast<zk_uint8>(value >> 8));
}

// A preset of size bytes whose coefficient bytes run through strong values of both signs.
Bytes Preset(zk_size_t size) {
    Bytes preset(size, 0);
    for (zk_size_t i = 16; i < 146 && i < size; ++i) preset[i] = static_cast<zk_uint8>(i % 2 == 0 ? 125 : 0x83);
    return preset;
}

Bytes Input(const Bytes& preset, const std::vector<MemberSpec>& members, zk_uint32 vertexSize, bool head,
            const Bytes& map) {
    Bytes out;
    U16(out, static_cast<zk_uint32>(preset.size()));
    out.insert(out.end(), preset.begin(), preset.end());
    out.push_back(static_cast<zk_uint8>(members.size()));
    for (const MemberSpec& m : members) {
        U16(out, m.offset);
        out.insert(out.end(), {m.type, m.semantic, m.index});
    }
    U16(out, vertexSize);
    out.push_back(head ? 1 : 0);
    out.insert(out.end(), map.begin(), map.end());
    return out;
}

ZKTest::CorpusFileList Files() {
    ZKTest::F2trSpec spec;
    spec.meshes = {{{0, 0xFFFF, 5, 7, 3}}, {{1, 2}}};
    spec.pointSets = {{0, {{1.0f, 2.0f, 3.0f, 4}, {0.0f, 0.0f, 0.0f, 6}}}, {5, {{0.0f, 0.0f, 0.0f, 0}}}, {4, {}}};
    const Bytes map = ZKTest::WriteF2tr(spec);
    ZKTest::F2trSpec v1 = spec;
    v1.version = 1;
    const std::vector<MemberSpec> shortLayout = {{0, 22, 0, 0}, {8, 19, 3, 0}, {12, 19, 10, 0}};
    const std::vector<MemberSpec> floatLayout = {{0, 2, 0, 0}, {12, 19, 3, 0}, {16, 19, 10, 0}, {20, 21, 5, 1}};
    const std::vector<MemberSpec> pastVertex = {{12, 22, 0, 0}, {0, 19, 3, 0}, {4, 19, 10, 0}};
    const Bytes cut(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(map.size() - 3));
    return {{"head-short-positions.bin", Input(Preset(162), shortLayout, 16, true, map)},
            {"float-positions-second-set.bin", Input({}, floatLayout, 24, false, ZKTest::WriteF2tr(v1))},
            {"preset-one-byte-short.bin", Input(Preset(161), shortLayout, 16, true, map)},
            {"position-past-vertex.bin", Input(Preset(200), pastVertex, 16, true, map)},
            {"buffer-past-cap.bin", Input(Preset(162), shortLayout, 0xFFFF, true, map)},
            {"map-cut.bin", Input(Preset(162), shortLayout, 16, false, cut)}};
}

}  // namespace MakeFaceMorphTransferCorpus

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-root>\n", argv[0]);
        return 2;
    }
    std::string folder = std::string(argv[1]) + "/FaceMorphTransferFuzz";
    char* args[] = {argv[0], folder.data()};
    return ZKTest::WriteCorpusFolder(2, args, "MakeFaceMorphTransferCorpus", MakeFaceMorphTransferCorpus::Files());
}
