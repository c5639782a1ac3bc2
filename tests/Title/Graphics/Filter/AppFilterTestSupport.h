// Scaffolding of the application-filter tests: services that hand out programs by name (and
// optionally a render-target pool and a filter manager), a draw context that keeps what a replayed
// filter sets, and a record-then-replay helper that lets the main thread's next update run between
// the two, as the draw command thread sees it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"

namespace AppFilterTestSupport {

// A test hands Programs to its filter as the services and FilterContext to the replay as the draw
// context, then lets RecordThenReplay run the two halves. Programs makes a named program on first
// request and keeps it, so the address a filter binds can be turned back into a name for the log.
// The context's programs pointer must therefore be set before a replay that binds shaders. Checks
// afterwards read the log and the maps the context has filled.
class Programs : public GXFilterServices {
public:
    Programs(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device, std::set<std::string> available)
        : m_allocator(allocator), m_device(device), m_available(std::move(available)) {}

    // A name outside the given set yields null, which is how a test plays a program that does not
    // exist. Other names are made once and then returned from the map, so repeated lookups give
    // the same address and NameOf can find it.
    ZKGR::ZKShader* FindShader(const zk_wchar* fileName) const override {
        const std::string name = ZKTest::Narrow(fileName);
        if (m_available.count(name) == 0) return nullptr;
        auto it = m_programs.find(name);
        if (it == m_programs.end()) {
            ZKGR::ZKShader* program = ZKTest::MakeNamedProgram(m_allocator, m_device, name);
            it = m_programs.emplace(name, ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>()).first;
            it->second.Reset(program);
        }
        return it->second.Get();
    }
    ZKGR::ZKShader* GetQuadVertexShader() const override { return nullptr; }
    // The quad and copy helpers do nothing, so a filter drawing through them leaves no trace in
    // the log.
    void DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const override {}
    void DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                   zk_float32) const override {}
    void CopyScreenToTexture(IDrawContext*) const override {}
    ZKGR::ZKTexture2D* GetScreenTexture() const override { return nullptr; }
    RenderTargetPool* GetRenderTargetPool() const override { return pool; }
    const FilterManager* GetFilterManager() const override { return filters; }

    // The name of a program this object handed out, or "".
    std::string NameOf(const void* program) const {
        // The match is by address, so null or a program made elsewhere ends in the empty name and
        // shows up in the log as a bare "vs " or "ps ".
        for (const auto& [name, held] : m_programs) {
            if (held.Get() == program) return name;
        }
        return "";
    }

    // Both pointers are borrowed and null by default; a test that sets them keeps the objects
    // alive through the replay.
    RenderTargetPool* pool = nullptr;
    const FilterManager* filters = nullptr;

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
    std::set<std::string> m_available;
    // Mutable because the const FindShader fills it on demand.
    mutable std::map<std::string, ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>> m_programs;
};

// The vertices pointer is stored as passed, not copied, so it must not be read once the replay's
// vertex memory is gone.
struct IndexedDraw {
    zk_int32 type;
    zk_uint32 minVertex, maxVertex, indexCount;
    zk_int32 indexFormat;
    zk_uint32 stride;
    const void* vertices;
};

// Keeps the constants, textures, targets, programs and draws of a replay besides the log.
class FilterContext : public GXDrawPassTestSupport::LoggingContext {
public:
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // Four floats make one register: start 201 with count 2 fills 201 from data[0..3] and 202
        // from data[4..7]. A later write to a register replaces the earlier one.
        for (zk_uint32 i = 0; i < count; ++i) pixel[start + i].assign(data + 4 * i, data + 4 * i + 4);
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i) vertex[start + i].assign(data + 4 * i, data + 4 * i + 4);
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        // A null texture is kept too, so an emptied stage differs from one that was not touched.
        // Nothing is added to the log.
        textures[sampler] = texture;
        return true;
    }
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override {
        targets.push_back(surface);
        return LoggingContext::PushRenderTarget(index, surface);
    }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { Add("vs " + programs->NameOf(shader)); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { Add("ps " + programs->NameOf(shader)); }
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void*, zk_int32 indexFormat, const void* vertexData, zk_uint32 stride) override {
        indexed.push_back({type, minVertex, maxVertex, indexCount, indexFormat, stride, vertexData});
        Add("drawindexed");
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        LoggingContext::DrawPrimitiveUP(type, count, data, stride);
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Copied, because the draw data need not outlive the call. Each draw overwrites the last,
        // so after several draws only the final strip remains.
        strip.assign(bytes, bytes + count * stride);
        return true;
    }
    // Whether the log holds line.
    bool Has(const std::string& line) const {
        // Whole lines are compared, so "rs 6=0" does not match "rs 65=0".
        for (const std::string& s : log) {
            if (s == line) return true;
        }
        return false;
    }
    std::vector<zk_float32> Pixel(zk_uint32 reg) const {
        // A register that was not written gives an empty vector, which fails the size check in
        // ExpectVector instead of passing as zeros.
        auto it = pixel.find(reg);
        return it != pixel.end() ? it->second : std::vector<zk_float32>{};
    }

    const Programs* programs = nullptr;
    std::map<zk_uint32, std::vector<zk_float32>> pixel;
    std::map<zk_uint32, std::vector<zk_float32>> vertex;
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    std::vector<ZKGR::ZKSurface*> targets;
    std::vector<IndexedDraw> indexed;
    std::vector<unsigned char> strip;
};

// Records with record(list) into a fresh frame, runs between() (the main thread's next update),
// then replays the frame on context.
template <class R, class B>
void RecordThenReplay(FilterContext& context, R record, B between) {
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 1, 2, nullptr);
    record(&list);
    buffer.FlushKeys();
    // A failure here returns from the helper alone, so the test carries on with an empty context
    // and its later checks fail as well.
    ASSERT_TRUE(frame.manager.Merge());
    // Recording is complete and merged but no command has run yet, so a change made here shows up
    // in the context only if a command reads live filter state.
    between();
    GXDrawExecContext exec(&context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
}

template <class R>
void RecordThenReplay(FilterContext& context, R record) {
    RecordThenReplay(context, record, [] {});
}

inline void ExpectVector(const std::vector<zk_float32>& got, std::vector<zk_float32> expected, const char* what) {
    // The size is asserted first because the loop indexes four elements.
    ASSERT_EQ(got.size(), 4u) << what;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << what << "[" << i << "]";
}

}  // namespace AppFilterTestSupport
