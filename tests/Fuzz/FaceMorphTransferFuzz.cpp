// Drives the morph transfer of a face part over arbitrary bytes, from a face preset to the vertex
// writes. The input is:
//   u16 n, then n bytes: preset file 0 as the face generation manager loads it; when it holds a
//     whole 162-byte appearance block, the block's coefficient bytes (16-145) become the face's;
//   u8 m (up to 8), then m layout members of 5 bytes (u16 offset, type, semantic, index);
//   u16 vertex size, u8 flags (bit 0 the head);
//   the rest: an F2TR vertex map.
// The face's geometry job morphs a small fixed model set by those coefficients; its positions
// go through the map into a buffer of the map's first mesh's vertices, which a second copy then
// marks, and the map's point sets are recorded as moves. Whatever the bytes, nothing is written
// outside the buffer (the bytes around it are checked), a preset is handed out only when whole,
// and the move lists stay paired.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenTinyModel.h"
#include "Fixtures/FaceGenWriters.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/FaceGen/AppFgFlverTransformer.h"
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FaceMorphTransferFuzz {

constexpr zk_uint32 kVertices = 6;
constexpr zk_size_t kGuard = 32;
constexpr zk_uint8 kGuardByte = 0xA5;
constexpr zk_size_t kMaxBuffer = 1u << 16;

// What every input shares: the manager with its preset entry, the face and the model set.
struct World {
    AppResourceManager* resources;
    FaceGenManager* manager;
    BinderMemoryResourceObject* preset;
    FaceGenParameter* face;
    FaceGenSam* modelSet;
};

// A mesh of six vertices with every shape mode the face's coefficients reach (50 symmetric,
// 30 asymmetric), each moving the vertices far enough that strong faces leave the short range.
FaceGenSam* MakeModelSet() {
    ZKTest::FaceGenTriSpec tri;
    tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {-1, 2, 1}, {3, -3, 2}};
    tri.triangles = {{0, 1, 2}, {1, 3, 2}};
    tri.quads = {{2, 3, 4, 5}};
    ZKTest::FaceGenEgmSpec egm;
    egm.vertexCount = kVertices;
    for (int group = 0; group < 2; ++group) {
        for (int m = 0; m < (group == 0 ? 50 : 30); ++m) {
            ZKTest::FaceGenEgmModeSpec mode;
            mode.scale = 0.01f * static_cast<float>(m + 1);
            for (zk_uint32 k = 0; k < 3 * kVertices; ++k) mode.values.push_back(static_cast<zk_int16>((k * 37 + m * 11) % 200 - 100));
            (group == 0 ? egm.symmetric : egm.asymmetric).push_back(mode);
        }
    }
    const ZKTest::Bytes binder = ZKTest::WriteFaceBinder(
        {{"face.tri", ZKTest::WriteFaceGenTri(tri)}, {"face.egm", ZKTest::WriteFaceGenEgm(egm)}});
    BinderMemoryReader reader(ZKKR::GetFallbackHeap());
    auto* set = new FaceGenSam(ZKKR::GetFallbackHeap());
    if (!reader.Open(binder.data(), static_cast<zk_uint32>(binder.size())) || !set->Load(reader) ||
        set->GetTriCount() != 1 || set->GetEgmCount() != 1)
        std::abort();
    return set;
}

World& GetWorld() {
    static World world = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        World w{};
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.manager = new FaceGenManager(GetSystemHeapAllocator());
        w.manager->LoadFaceEditData(w.resources);
        w.preset = w.resources->GetBinderMemoryResourceObject(u"parts:/model/parts/FacePreset.bnd",
                                                              u"NetworkTest_Preset00.bin", nullptr, nullptr);
        // Made while the manager exists, so the face has coefficients; the manager has no resident
        // binder here, so the tiny model's controls stand in for its control set.
        w.face = FaceGenParameter::Create(ZKKR::GetFallbackHeap());
        if (w.preset == nullptr || w.face == nullptr || w.face->GetCoefficients() == nullptr) std::abort();
        w.face->AddRef();
        static FaceGenCtlData controls;
        ZKTest::FillTinyFaceGenCtlData(controls);
        w.face->GetCoefficients()->ctlData = &controls;
        w.modelSet = MakeModelSet();
        return w;
    }();
    return world;
}

// The preset through the manager; the block's coefficients when it was handed out.
void TakePreset(World& world, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    world.preset->OnFileRead(file.data(), static_cast<zk_uint32>(file.size()));
    world.preset->SetLoadState(kResourceLoadLoaded);
    const zk_uint8* block = world.manager->GetPreset(0);
    if ((block != nullptr) != (size >= FaceGenManager::kPresetMinimumSize)) std::abort();
    zk_int8 coefficients[FaceGenParameter::kPackedSize] = {};
    if (block != nullptr) std::memcpy(coefficients, block + 16, sizeof coefficients);
    world.face->LoadPackedCoefficients(coefficients);
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Has(std::size_t n) const { return size - at >= n; }
    zk_uint32 U8() { return Has(1) ? data[at++] : 0; }
    zk_uint32 U16() {
        const zk_uint32 low = U8();
        return low | (U8() << 8);
    }
};

void Transfer(World& world, Reader& in) {
    FlverLayoutMember members[8];
    const zk_uint32 count = in.U8() % 9;
    for (zk_uint32 m = 0; m < count; ++m) {
        members[m].stream = 0;
        members[m].offset = in.U16();
        members[m].type = in.U8();
        members[m].semantic = in.U8();
        members[m].index = in.U8();
    }
    AppFgFlverTransformer::MeshLayout layout;
    const zk_uint32 vertexSize = in.U16();
    layout.head = (in.U8() & 1) != 0;
    ZKTest::CappedAllocator heap;
    FaceGenFlv2Tri map(&heap);
    if (!map.Parse(in.data + in.at, in.size - in.at)) return;

    FaceGenGeometry job(&heap, world.face, world.modelSet, 0, 0);
    if (job.GetVertexCount() != kVertices) std::abort();
    job.Request();
    job.Run();
    AppFgVertexMoveInfo moves(&heap);
    moves.RecordPoints(map, job.GetPositions(), job.GetVertexCount());
    for (zk_uint32 s = 0; s < AppFgVertexMoveInfo::kMoveSetCount; ++s) {
        const AppFgVertexMoveInfo::MoveSet* set = moves.GetSet(s);
        if (set != nullptr && set->points.size() != set->moves.size()) std::abort();
    }

    if (!AppFgFlverTransformer::ReadLayoutMembers(members, count, vertexSize, layout)) return;
    layout.vertexSize = vertexSize;
    layout.vertexCount = map.GetMeshVertexCount(0);
    // The buffer may be shorter than the mesh: the writes stop at its end.
    const zk_size_t size = std::min<zk_size_t>(zk_size_t{layout.vertexCount} * vertexSize, kMaxBuffer);
    std::vector<zk_uint8> buffer(size + 2 * kGuard, kGuardByte);
    zk_uint8* vertices = buffer.data() + kGuard;
    std::memset(vertices, 0, size);
    AppFgFlverTransformer::WriteMeshVertices(vertices, size, layout, map, job.GetPositions(), job.GetPackedNormals(),
                                             job.GetVertexCount());
    AppFgFlverTransformer::SetSecondCopyAlpha(vertices, size, layout);
    for (zk_size_t i = 0; i < kGuard; ++i) {
        if (buffer[i] != kGuardByte || buffer[kGuard + size + i] != kGuardByte) std::abort();
    }
}

}  // namespace FaceMorphTransferFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FaceMorphTransferFuzz;
    if (size > (1u << 20)) return 0;
    World& world = GetWorld();
    Reader in{data, size};
    const std::size_t preset = std::min<std::size_t>(in.U16(), size - in.at);
    TakePreset(world, data + in.at, preset);
    in.at += preset;
    Transfer(world, in);
    return 0;
}
