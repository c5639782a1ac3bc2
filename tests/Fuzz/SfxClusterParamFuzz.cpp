// Runs the parameter readers of the framework's three cluster appearance kinds (15000 billboard,
// 15001 multi-texture billboard, 15002 point sprite) over lists as effect files can make them:
// any length, any own count within it (the rest extension entries), entries of any kind or none
// (integers, floats, colour constants, ticks, float and colour curves), numbers that may be NaN,
// infinite or huge, and a common record whose size may be uniform. A block a reader accepts then
// goes through its resource callback (a manager without textures), and an appearance made from it
// on a small cluster updates and draws on a recording draw context. Nothing crashes, nothing reads
// outside the list or the block, and nothing is kept.
#include <cstdint>
#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXRecordingDrawContext.h"
#include "Fuzz/FuzzEffectParamList.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceMultiTextureBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"

namespace SfxClusterParamFuzzDetail {

using FuzzEffectParamList::Reader;

// The multi-texture billboard reads 49 own entries and extension entries up to 22.
constexpr int kMaxEntries = 80;
constexpr zk_int32 kCapacity = 9;

typedef void* (*ReadFn)(FFX::FXParamList*, FFX::FXClusterCommonParams*, ZKKR::ZKAllocator*);
typedef zk_int32 (*SetUpFn)(void*, void*, void*, void*, void*);
typedef void* (*CreateFn)(void*, void*, void*, void*);

struct Kind {
    zk_int32 id;
    ReadFn read;
    SetUpFn setUp;
    CreateFn create;
};

const Kind kKinds[] = {
    {15000, &SfxFxClusterAppearance_Billboard::ReadParams, &SfxFxClusterAppearance_Billboard::SetUpResources,
     &SfxFxClusterAppearance_Billboard::Create},
    {15001, &SfxFxClusterAppearance_MultiTextureBillboard::ReadParams,
     &SfxFxClusterAppearance_MultiTextureBillboard::SetUpResources,
     &SfxFxClusterAppearance_MultiTextureBillboard::Create},
    {15002, &SfxFxClusterAppearance_PointSprite::ReadParams,
     &SfxFxClusterAppearance_PointSprite::SetUpResources, &SfxFxClusterAppearance_PointSprite::Create},
};

// Three textures that live as long as the process, for the creators.
ZKGR::ZKTexture2D* SharedTexture(int i) {
    static ZKGR::ZKTexture2D* textures[3] = {};
    if (textures[i] == nullptr) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* memory = heap->AllocateAligned(sizeof(ZKGR::ZKTexture2D), alignof(ZKGR::ZKTexture2D));
        textures[i] = new (memory) ZKGR::ZKTexture2D(nullptr, heap);
        textures[i]->AddRef();
    }
    return textures[i];
}

// The resource block a kind's creator copies: every texture present, the program and blend from
// the input.
void FillResources(zk_int32 kind, unsigned char* record, Reader& in) {
    const zk_int32 program = in.Int();
    const zk_int32 blend = in.Byte() % 4;
    switch (kind) {
        case 15000: {
            SfxFxSpriteResources r{
                {SharedTexture(0), (in.Byte() & 1) != 0 ? SharedTexture(1) : nullptr}, program, 2, blend};
            std::memcpy(record, &r, sizeof r);
            break;
        }
        case 15001: {
            SfxFxMultiTextureResources r{
                {SharedTexture(0), SharedTexture(1), SharedTexture(2)}, program, 6, blend};
            std::memcpy(record, &r, sizeof r);
            break;
        }
        default: {
            SfxFxPointSpriteResources r{SharedTexture(0), program, blend};
            std::memcpy(record, &r, sizeof r);
            break;
        }
    }
}

// A cluster of up to kCapacity particles with positions, births and seeds from the input.
void FillCluster(ZKTest::FXClusterTestRecord& cluster, FFX::FXClusterParamRecord* params, Reader& in) {
    cluster->params = params;
    cluster->colour = in.Word();
    cluster->localTime = in.Float();
    cluster->previousLocalTime = in.Float();
    for (int k = 0; k < 3; ++k) cluster->scale[k] = in.Float();
    const zk_int32 count = in.Byte() % (kCapacity + 1);
    for (zk_int32 i = 0; i < count; ++i) {
        cluster.Array(FFX::FXClusterDrawData::kBirth)[i] = in.Float();
        cluster.Array(FFX::FXClusterDrawData::kX)[i] = in.Float();
        cluster.Array(FFX::FXClusterDrawData::kY)[i] = in.Float();
        cluster.Array(FFX::FXClusterDrawData::kZ)[i] = in.Float();
        cluster->seeds[i] = in.Word();
    }
    cluster->count = count;
}

void RunKind(const Kind& kind, FFX::FXParamList* list, FFX::FXClusterCommonParams* common, Reader& in) {
    static FX4CG::FXCGGraphicsResourceManager manager;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    auto* block = static_cast<FFX::FXParamBlock*>(kind.read(list, common, heap));
    if (block == nullptr) return;
    alignas(16) unsigned char record[64] = {};
    zk_int32 pass = 0;
    zk_int32 value = 0;
    kind.setUp(block, &manager, record, &pass, &value);
    SfxFxReleaseAppearanceResources(kind.id == 15002 ? 27 : kind.id == 15001 ? 70 : 71, record);

    FillResources(kind.id, record, in);
    ZKTest::FXClusterTestRecord cluster(kCapacity, true);
    FFX::FXClusterParamRecord params{in.Float(), in.Float(), in.Float(), 0};
    FillCluster(cluster, &params, in);
    auto* appearance =
        static_cast<FFX::FXClusterAppearance*>(kind.create(block, record, cluster.Get(), heap));
    if (appearance != nullptr) {
        const zk_int32 emitted = static_cast<std::int8_t>(in.Byte());
        appearance->Update(cluster.Get(), nullptr, emitted);
        const zk_int32 room = cluster->capacity - cluster->count;
        cluster->count += emitted < 0 ? 0 : (emitted < room ? emitted : room);
        if (cluster->count > 1 && (in.Byte() & 1) != 0) appearance->MoveParticle(0, cluster->count - 1);
        ZKTest::FXRecordingDrawContext draw;
        appearance->Draw(draw.Context(), cluster.Get(), nullptr);
        appearance->~FXClusterAppearance();
        heap->Free(appearance);
    }
    FFX::FXParamBlock::Free(block, heap);
}

}  // namespace SfxClusterParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SfxClusterParamFuzzDetail;
    Reader in{data, size};
    FFX::FXParamList list;
    zk_int32 count = 0;
    if (!FuzzEffectParamList::StartAndBuildList(in, &list, kMaxEntries, true, &count)) return 0;
    // The own count may be anything; the readers keep it within the list.
    list.headCount = static_cast<std::int8_t>(in.Byte());

    FFX::FXFloatSequenceParamRandomSingleBase width(in.Float(), in.Float());
    FFX::FXFloatSequenceParamRandomSingleBase height(in.Float(), in.Float());
    FFX::FXRGBASequenceParamRandomSingleBase colour(in.Vector());
    const std::uint8_t shape = in.Byte();
    FFX::FXClusterCommonParams common{(shape & 1) != 0 ? nullptr : &width, &height, nullptr, &colour,
                                      (shape >> 1) & 1};
    const Kind& kind = kKinds[(shape >> 4) % 3];
    RunKind(kind, &list, (shape & 8) != 0 ? nullptr : &common, in);
    list.Clear();
    return 0;
}
