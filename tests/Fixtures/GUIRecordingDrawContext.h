// A draw context for the debug GUI's back ends: it answers a scripted viewport and records, in
// order, every render state, state block, blend mode, scissor rectangle, sampler description and
// sampler state, texture and vertex-shader constant as a line of the log, and every draw from
// memory with a copy of its vertices. Text calls are kept apart from the log: the text
// transforms, the styles handed over, each text's layout rectangle and the flushes.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace ZKTest {

// Stands in for a real draw context by turning each call into data a test can compare afterwards.
// Device calls append a line to one shared log, which keeps their relative order, while bulky
// arguments go to side vectors whose nth element belongs to the nth log line of that kind. Text
// calls fill only their own vectors, so their order relative to draws cannot be recovered. Public
// fields script the answers and should be set before the code under test runs; no method clears
// the records.
class GUIRecordingDrawContext : public IDrawContext {
public:
    // The bytes are copied at the call, so the caller may reuse its vertex buffer afterwards.
    struct Draw {
        zk_int32 type;
        zk_uint32 count;
        zk_uint32 stride;
        std::vector<unsigned char> bytes;
    };
    // Holds four floats per register: count 2 means eight values.
    struct Constants {
        zk_uint32 start;
        zk_uint32 count;
        std::vector<zk_float32> values;
    };

    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override {
        // Counted before the check, so refused reads are included. On refusal the outputs are left
        // untouched.
        ++viewportReads;
        if (!hasViewport) return false;
        *x = viewport[0];
        *y = viewport[1];
        *right = viewport[2];
        *bottom = viewport[3];
        *minDepth = 0.0f;
        *maxDepth = 1.0f;
        return true;
    }
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        log.push_back("state " + std::to_string(index) + "=" + std::to_string(value));
    }
    // The count is in pairs, so 2 * count values are read: {7, 0, 22, 1} with count 2 logs "states
    // 7=0 22=1" as a single line, unlike separate SetRenderState calls.
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        std::string line = "states";
        for (zk_int32 i = 0; i < count; ++i)
            line += " " + std::to_string(pairs[2 * i]) + "=" + std::to_string(pairs[2 * i + 1]);
        log.push_back(line);
    }
    void SetBlendMode(zk_int32 mode) override { log.push_back("blend " + std::to_string(mode)); }
    bool SetScissorRect(zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b) override {
        log.push_back("scissor " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                      std::to_string(b));
        return true;
    }
    // Only the handle's address is kept. A test can compare it at any time, but may follow it only
    // while the caller's object lives.
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) override {
        log.push_back("samplerDesc " + std::to_string(sampler));
        samplerHandles.push_back(handle);
    }
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override {
        log.push_back("sampler " + std::to_string(sampler) + " " + std::to_string(index) + "=" + std::to_string(value));
    }
    // Logs whether a texture was bound, not which one.
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        log.push_back("texture " + std::to_string(sampler) + (texture == nullptr ? " none" : " set"));
        return true;
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        log.push_back("vsConstants " + std::to_string(start) + "+" + std::to_string(count));
        constants.push_back(Constants{start, count, std::vector<zk_float32>(data, data + 4 * count)});
    }
    // The copy spans count * stride bytes, so count is taken as a number of vertices: 6 of 20
    // bytes copy 120. The draw is recorded even when drawAnswer makes the call report failure.
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        log.push_back("draw " + std::to_string(type) + " " + std::to_string(count));
        const auto* bytes = static_cast<const unsigned char*>(data);
        draws.push_back(Draw{type, count, stride, std::vector<unsigned char>(bytes, bytes + count * stride)});
        return drawAnswer;
    }

    // Null is stored as the identity, so every call adds one entry.
    void SetTextTransform(const Matrix44* transform) override {
        textTransforms.push_back(transform != nullptr ? *transform : Matrix44::Identity());
    }
    void SetTextStyle(const DrawTextStyle* style) override {
        // A null style adds nothing, so textStyles can hold fewer entries than there were calls.
        if (style != nullptr) textStyles.push_back(*style);
    }
    // Adds one entry to both textRects and texts, which therefore match by index; null text
    // becomes an empty string. The second argument is not recorded.
    void DrawText(const zk_float32* layoutRect, const zk_float32*, const zk_wchar* text) override {
        textRects.push_back({layoutRect[0], layoutRect[1], layoutRect[2], layoutRect[3]});
        texts.push_back(text != nullptr ? std::u16string(text) : std::u16string());
    }
    void FlushText() override { ++textFlushes; }

    bool hasViewport = true;
    // Left, top, right and bottom edges, not a width and height.
    zk_int32 viewport[4] = {0, 0, 800, 600};
    bool drawAnswer = true;
    zk_int32 viewportReads = 0;
    std::vector<std::string> log;
    std::vector<const SamplerStateDesc* const*> samplerHandles;
    std::vector<Constants> constants;
    std::vector<Draw> draws;
    std::vector<Matrix44> textTransforms;
    std::vector<DrawTextStyle> textStyles;
    std::vector<std::array<zk_float32, 4>> textRects;
    std::vector<std::u16string> texts;
    zk_int32 textFlushes = 0;
};

}  // namespace ZKTest
