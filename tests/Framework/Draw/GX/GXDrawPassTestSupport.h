// Test support for the draw-pass layer: a draw context that logs what a replay performs, and a
// frame (linear allocator, scene manager) with batch builders that record keyed sequences.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"

namespace GXDrawPassTestSupport {

// Turns a replay into text: an override appends one line to log, in call order, so a test can
// check what was performed and in which order. Nothing reaches a device and no state is kept. The
// bool overrides answer true, so a replay never sees a failed draw, target push or resource call.
class LoggingContext : public IDrawContext {
public:
    std::vector<std::string> log;
    void Add(const std::string& s) { log.push_back(s); }
    void SetRenderState(zk_int32 i, zk_uint32 v) override { Add("rs " + std::to_string(i) + "=" + std::to_string(v)); }
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        // count is the number of index/value pairs, not of words: count 2 reads pairs[0] to
        // pairs[3]. Going through SetRenderState makes a batch log the same lines as the equal
        // single calls.
        for (zk_int32 k = 0; k < count; ++k) SetRenderState(zk_int32(pairs[2 * k]), pairs[2 * k + 1]);
    }
    void SetSamplerState(zk_int32 s, zk_int32 i, zk_uint32 v) override {
        Add("ss " + std::to_string(s) + "/" + std::to_string(i) + "=" + std::to_string(v));
    }
    void SetSamplerStates(zk_int32 s, const zk_uint32* pairs, zk_int32 count) override {
        for (zk_int32 k = 0; k < count; ++k) SetSamplerState(s, zk_int32(pairs[2 * k]), pairs[2 * k + 1]);
    }
    void PushRenderState(zk_int32 i) override { Add("push rs " + std::to_string(i)); }
    // Only the pop itself is logged. No earlier value is stored, so the log holds no "rs" line for
    // a restored state.
    void PopRenderState(zk_int32 i) override { Add("pop rs " + std::to_string(i)); }
    bool DrawPrimitive(zk_int32 t, zk_uint32 s, zk_uint32 c) override {
        Add("draw " + std::to_string(t) + " " + std::to_string(s) + " " + std::to_string(c));
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 t, zk_uint32 c, const void* data, zk_uint32 stride) override {
        // The data is read as floats and only the first goes into the log, so it must point to at
        // least one readable float, even when c is 0.
        const auto* f = static_cast<const zk_float32*>(data);
        Add("drawup " + std::to_string(t) + " " + std::to_string(c) + " " + std::to_string(stride) + " " +
            std::to_string(f[0]));
        return true;
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // Only data[0] is logged. Constants that differ further on give the same line.
        Add("vsc " + std::to_string(start) + " " + std::to_string(count) + " " + std::to_string(data[0]));
    }
    // The depth and stencil values are left out of the log, and of the rectangle only its presence
    // shows.
    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32, zk_uint32, const RECT* rect) override {
        Add("clear " + std::to_string(flags) + " " + std::to_string(colour) + (rect ? " rect" : ""));
    }
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface*) override {
        Add("push rt " + std::to_string(index));
        return true;
    }
    bool PopRenderTarget(zk_int32 index) override {
        Add("pop rt " + std::to_string(index));
        return true;
    }
    void SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth,
                     zk_float32 maxDepth) override {
        Add("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(right) + " " +
            std::to_string(bottom) + " " + std::to_string(minDepth) + " " + std::to_string(maxDepth));
    }
    bool SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) override {
        Add("scissor " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
            std::to_string(bottom));
        return true;
    }
    bool SetClipPlane(zk_int32 index, const zk_float32* plane) override {
        // Logs the first and the last component of the plane. A change in the two between them
        // does not show.
        Add("clip " + std::to_string(index) + " " + std::to_string(plane[0]) + " " + std::to_string(plane[3]));
        return true;
    }
    bool PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) override {
        // A null resource or rectangle is allowed here. With a rectangle, left and bottom are
        // appended, as in "prepare resource 0 64".
        Add(std::string("prepare ") + (resource != nullptr ? "resource" : "null") +
            (rect != nullptr ? " " + std::to_string(rect->left) + " " + std::to_string(rect->bottom) : ""));
        return true;
    }
};

// A frame: the linear allocator over a block of the given size and the scene manager.
struct Frame {
    // EXPECT is used because a constructor cannot contain the ASSERT macros, which return on
    // failure. BeginFrame comes last, since it is given the allocator whose block Create has just
    // made.
    explicit Frame(zk_uint32 size = 1u << 20) : manager(GetSystemHeapAllocator()) {
        EXPECT_TRUE(linear.Create(GetSystemHeapAllocator(), size));
        manager.BeginFrame(&linear);
    }
    // This body runs before the members are destroyed, so the block is gone while manager still
    // exists. Read merged entries only while the Frame is alive.
    ~Frame() { linear.Destroy(GetSystemHeapAllocator()); }
    GXLinearAllocator linear;
    GXDrawSceneManager manager;
};

// Records one keyed sequence: a render state whose value names the sequence.
inline void RecordSequence(GXDrawCommandList& list, zk_uint32 pass, zk_uint32 subKey, zk_uint32 tag) {
    list.SetCommandKey(pass, subKey);
    // ReplayTags looks for state 1. Another index here would make it return no tags.
    list.SetRenderState(1, tag);
    list.CloseCommand();
}

// Replays the frame's merged entries; answers the render-state tags in replay order.
inline std::vector<zk_uint32> ReplayTags(const GXDrawSceneManager& manager) {
    LoggingContext context;
    GXDrawExecContext exec(&context);
    // The runner takes its entries from the manager as they stand now, so Merge must have run
    // before.
    GXCommandRunner runner(manager.GetMergedEntries(), manager.GetMergedCount());
    runner.Run(&exec);
    std::vector<zk_uint32> tags;
    for (const std::string& line : context.log) {
        // rfind with position 0 tests for a prefix, so "push rs 1" and "rs 10=3" are skipped. For
        // "rs 1=42", substr(5) is "42" and the tag is 42.
        if (line.rfind("rs 1=", 0) == 0) tags.push_back(static_cast<zk_uint32>(std::stoul(line.substr(5))));
    }
    return tags;
}

}  // namespace GXDrawPassTestSupport
