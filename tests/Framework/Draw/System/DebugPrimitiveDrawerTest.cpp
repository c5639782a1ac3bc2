// Debug lines through a recording context, and the scene base's ownership and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/DebugPrimitiveDrawer.h"
#include "Framework/Source/Draw/System/Scene.h"

namespace DebugPrimitiveDrawerTest {

// Catches what the debug drawer and the scene hand over, and compares it with values worked out by
// hand. The recording context copies the vertex and index memory of each draw into a Draw record,
// which the grid, axis and box tests then read. The scene test needs no context: its objects log
// their ids as they are destroyed and its handler keeps the message pointers, so ownership and
// order can be read from two vectors.
struct Draw {
    zk_int32 type;
    zk_uint32 vertices;
    zk_uint32 stride;
    std::vector<zk_float32> floats;       // line vertices, 8 floats each
    std::vector<zk_uint16> indices;       // indexed draws
    std::vector<zk_uint32> packedColours;  // 16-byte vertices
};

class RecordingContext : public IDrawContext {
public:
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        Draw draw{type, count, stride, {}, {}, {}};
        // Count times stride is in bytes, so a line of two 32-byte vertices gives 64 / 4 = 16
        // floats, and vertex v starts at float v * 8.
        draw.floats.resize(count * stride / 4);
        std::memcpy(draw.floats.data(), data, count * stride);
        draws.push_back(draw);
        return true;
    }
    // The vertex range is inclusive, as the device takes maxVertex - minVertex + 1 vertices.
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32, const void* vertexData, zk_uint32 stride) override {
        // The colour loop below starts at vertex 0 and the record keeps maxVertex + 1 as its
        // vertex count, which holds only while the range starts at 0.
        EXPECT_EQ(minVertex, 0u);
        Draw draw{type, maxVertex + 1, stride, {}, {}, {}};
        const zk_uint16* indices = static_cast<const zk_uint16*>(indexData);
        draw.indices.assign(indices, indices + indexCount);
        for (zk_uint32 i = 0; i <= maxVertex; ++i) {
            zk_uint32 colour;
            // The packed colour follows three position floats, hence byte 12 of the vertex. It is
            // copied out as a whole word so that no float conversion touches its bits.
            std::memcpy(&colour, static_cast<const zk_uint8*>(vertexData) + i * stride + 12, 4);
            draw.packedColours.push_back(colour);
        }
        draws.push_back(draw);
        return true;
    }
    std::vector<Draw> draws;
};

Matrix44 Identity() { return Matrix44::Identity(); }

TEST(DebugPrimitiveDrawer, GridDrawsCountLinesPerFamilyAndNothingBelowTwo) {
    RecordingContext context;
    DebugPrimitiveDrawer drawer(&context, nullptr);
    // One line per family gives no spacing to divide the size by, so a count of 1 has to draw
    // nothing.
    drawer.DrawGrid(Identity(), 1, 10.0f, 0xFF00FF00u);
    EXPECT_TRUE(context.draws.empty());
    drawer.DrawGrid(Identity(), 2, 10.0f, 0x80FF0000u);
    // Two lines in each of two families, each sent as its own strip. With size 10 centred on the
    // origin the lines lie at -5 and 5.
    ASSERT_EQ(context.draws.size(), 4u);
    // The square's edges: x = -5 and x = 5 along z, then z = -5 and z = 5 along x.
    const zk_float32 expected[4][2][3] = {{{-5, 0, -5}, {-5, 0, 5}}, {{5, 0, -5}, {5, 0, 5}},
                                          {{-5, 0, -5}, {5, 0, -5}}, {{-5, 0, 5}, {5, 0, 5}}};
    for (size_t i = 0; i < 4; ++i) {
        const Draw& draw = context.draws[i];
        EXPECT_EQ(draw.type, DrawContextEnums::kLineStrip);
        EXPECT_EQ(draw.vertices, 2u);
        EXPECT_EQ(draw.stride, 32u);
        for (int v = 0; v < 2; ++v) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(draw.floats[v * 8 + k], expected[i][v][k]) << i;
            EXPECT_EQ(draw.floats[v * 8 + 3], 1.0f);
            EXPECT_EQ(draw.floats[v * 8 + 4], 1.0f);                 // red
            EXPECT_EQ(draw.floats[v * 8 + 5], 0.0f);                 // green
            // The colour 0x80FF0000 has alpha first: 0x80 is 128, so the float is 128 / 255, and
            // the red byte 0xFF becomes 1.
            EXPECT_FLOAT_EQ(draw.floats[v * 8 + 7], 128.0f / 255.0f);  // alpha
        }
    }
}

TEST(DebugPrimitiveDrawer, AxesTakeOneChannelEachAndTheBoxFlagColoursCornerZero) {
    RecordingContext context;
    DebugPrimitiveDrawer drawer(&context, nullptr);
    drawer.DrawAxes(Identity(), 2.0f, 0xFFFFFFFFu);
    ASSERT_EQ(context.draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Draw& draw = context.draws[i];
        EXPECT_EQ(draw.type, DrawContextEnums::kLineList);
        // Float 8 is where the second vertex starts, so 8 + i is its coordinate along axis i,
        // equal to the length 2 passed in.
        EXPECT_EQ(draw.floats[8 + i], 2.0f);  // the far end lies along axis i
        // The colour passed in is white, so the zeros show that each axis keeps just its own
        // channel: red for x, green for y, blue for z.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(draw.floats[4 + c], c == i ? 1.0f : 0.0f);
    }

    Aabb box{};
    box.max.x = box.max.y = box.max.z = 1.0f;
    for (bool flag : {false, true}) {
        context.draws.clear();
        drawer.DrawBox(Identity(), box, 0xFF123456u, flag);
        ASSERT_EQ(context.draws.size(), 1u);
        const Draw& draw = context.draws[0];
        EXPECT_EQ(draw.type, DrawContextEnums::kLineList);
        EXPECT_EQ(draw.stride, 16u);
        // A box has twelve edges with two indices each, with or without the flag.
        ASSERT_EQ(draw.indices.size(), 24u);
        // The flag adds six vertices after the eight corners, and the first index moves from 0 to
        // 8 to use them. The corners keep their numbers, so corner 7 still has the box colour in
        // both rounds.
        EXPECT_EQ(draw.vertices, flag ? 14u : 8u);
        EXPECT_EQ(draw.indices[0], flag ? 8 : 0);
        for (zk_uint16 index : draw.indices) EXPECT_LT(index, draw.vertices);
        if (flag) {
            EXPECT_EQ(draw.packedColours[8], 0xFFFF0000u);
            EXPECT_EQ(draw.packedColours[11], 0xFF00FF00u);
            EXPECT_EQ(draw.packedColours[13], 0xFF0000FFu);
        }
        EXPECT_EQ(draw.packedColours[7], 0xFF123456u);
    }
}

// Logs its id from the destructor, so the vector it points at must outlive the object. The test
// declares that vector before the scene for this reason.
struct CountingObject : SceneObject {
    explicit CountingObject(std::vector<int>* log, int id) : log(log), id(id) {}
    ~CountingObject() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

struct RecordingHandler : SceneMessageHandler {
    void HandleMessage(void* message) override { messages.push_back(message); }
    std::vector<void*> messages;
};

TEST(Scene, OwnsItsObjectsInKeyOrderAndPassesMessagesOnlyToAHandler) {
    std::vector<int> destroyed;
    RecordingHandler handler;
    int message = 0;
    {
        Scene scene(4);
        scene.HandleMessage(&message);  // no handler: ignored
        scene.SetMessageHandler(&handler);
        scene.HandleMessage(&message);
        EXPECT_TRUE(scene.AddObject(9, new CountingObject(&destroyed, 9), nullptr));
        EXPECT_TRUE(scene.AddObject(2, new CountingObject(&destroyed, 2), nullptr));
        // A local, because a refused object stays with the caller: if the scene took it in spite
        // of returning false, it would delete an object that is not on the heap.
        CountingObject refused(&destroyed, 0);
        EXPECT_FALSE(scene.AddObject(2, &refused, nullptr));
        EXPECT_TRUE(scene.IsReady());
        // Empties the log while the scene and the refused object are still alive, so what follows
        // holds just the destructions at the end of the block. Key 9 was added before key 2, yet 2
        // is expected first.
        destroyed.clear();
    }
    // The refused object is the test's own and goes first, as a local.
    EXPECT_EQ(destroyed, (std::vector<int>{0, 2, 9}));
    // The same message was sent twice, but only the second send had a handler to reach. One entry
    // shows that the first was dropped and not kept for later.
    EXPECT_EQ(handler.messages, std::vector<void*>{&message});
}

}  // namespace DebugPrimitiveDrawerTest
