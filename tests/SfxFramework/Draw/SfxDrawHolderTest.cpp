// The render-state routines of the effect draw context: which sampler, render-state and texture
// calls each one sends, in order, and the framework's buffer factories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "SfxFramework/SfxPassTestSupport.h"

namespace SfxDrawHolderTestDetail {

using SfxPassTestSupport::FakeSystem;
using SfxPassTestSupport::StateLog;
using Log = std::vector<std::string>;

// Calls the draw routines on a holder whose record points at a fake system and a logging context,
// then compares the logged strings with the exact calls expected, in order. System and context are
// declared before the record and the holder, so they exist before anything refers to them and
// outlive both. The log keeps growing over calls, so a test clears it before checking the next
// routine on its own.
struct Holder {
    FakeSystem system;
    StateLog context;
    SfxShaderContextRecord record{nullptr, &system, &context};
    SfxDrawHolder holder{0, &record};
};

// The number only serves to be recognised in the log, where Texture(10) on stage 0 appears as
// "tex0 10". It must never be dereferenced.
ZKGR::ZKTextureBase* Texture(zk_uintptr n) { return reinterpret_cast<ZKGR::ZKTextureBase*>(n); }

TEST(SfxDrawHolder, BlendModeSevenAndEveryOtherModeSendTheirFixedPairs) {
    Holder h;
    h.holder.SetBlendMode(7);
    EXPECT_EQ(h.context.log, (Log{"rs 3,0", "rs 4,0", "rs 5,7", "rs 6,1", "rs 7,3", "rs 8,1", "rs 25,0", "rs 26,0"}));
    // The modes on both sides of 7, the lowest ones and a negative one all have to end in the same
    // twelve states.
    for (zk_int32 mode : {0, 1, 6, 8, -1}) {
        h.context.log.clear();
        h.holder.SetBlendMode(mode);
        EXPECT_EQ(h.context.log, (Log{"rs 3,1", "rs 4,0", "rs 5,4", "rs 6,1", "rs 7,3", "rs 8,0", "rs 25,1", "rs 26,0",
                                      "rs 27,0", "rs 28,0", "rs 29,4", "rs 30,5"}))
            << mode;
    }
}

TEST(SfxDrawHolder, TextureStagesTakeTheSystemsSamplerHandleBeforeTheirTexture) {
    Holder h;
    h.holder.SetTextures013(Texture(10), Texture(11), Texture(13));
    h.holder.SetTextureStage1(Texture(21));
    h.holder.SetSceneTextureStage2();
    // Each stage gets its sampler directly before its own texture, stage by stage. 1440 and 2016
    // are not passed in by the test; they come from the fake system.
    EXPECT_EQ(h.context.log, (Log{"sampler0 1440", "tex0 10", "sampler1 1440", "tex1 11", "sampler3 1440", "tex3 13",
                                  "sampler1 1440", "tex1 21", "sampler2 1440", "tex2 2016"}));
    // A system without a sampler state leaves the stage's states alone: no empty handle is sent.
    h.context.log.clear();
    h.system.samplerHandle = nullptr;
    h.holder.SetTextureStage0(Texture(10));
    h.holder.SetSceneTextureStage2();
    EXPECT_EQ(h.context.log, (Log{"tex0 10", "tex2 2016"}));
}

TEST(SfxDrawHolder, ClampedAndWrappedStagesSetTheirSamplerStates) {
    Holder h;
    h.holder.SetTextureStage2Clamped(Texture(5));
    // The clamped stage sends single sampler states and no handle, and the texture goes last.
    EXPECT_EQ(h.context.log, (Log{"ss2 5,1", "ss2 6,1", "ss2 4,0", "ss2 0,2", "ss2 1,2", "ss2 2,2", "tex2 5"}));
    h.context.log.clear();
    EXPECT_TRUE(h.holder.SetTextureStage0Wrapped(Texture(6)));
    EXPECT_EQ(h.context.log, (Log{"ss0 0,1", "ss0 1,1", "ss0 2,1", "tex0 6"}));
    // With a texture given, the system is not asked for its copy of the scene.
    EXPECT_EQ(h.system.resolvedFor, nullptr);
    // Without a texture, the system's copy of the current scene for this context.
    h.context.log.clear();
    EXPECT_TRUE(h.holder.SetTextureStage0Wrapped(nullptr));
    EXPECT_EQ(h.context.log.back(), "tex0 2032");
    EXPECT_EQ(h.system.resolvedFor, &h.context);
    h.context.log.clear();
    h.holder.SetRenderState0(9);
    h.holder.SetRenderState8(2);
    EXPECT_EQ(h.context.log, (Log{"rs 0,9", "rs 8,2"}));
}

TEST(SfxDrawHolder, BufferFactoriesHandOverOneReferenceOnTheDevice) {
    ZKGR::ZKVertexBuffer* vertices = SfxCreateVertexBuffer(nullptr);
    ZKGR::ZKIndexBuffer* indices = SfxCreateIndexBuffer(nullptr);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    // The caller owns the single reference, which is why both buffers are given back with Unref at
    // the end.
    EXPECT_EQ(vertices->GetRefCount(), 1);
    EXPECT_EQ(indices->GetRefCount(), 1);
    // A new buffer exists but does not count as valid yet, so a non-null pointer alone does not
    // mean it can be used.
    EXPECT_FALSE(vertices->IsValid());
    vertices->Unref();
    indices->Unref();
}

}  // namespace SfxDrawHolderTestDetail
