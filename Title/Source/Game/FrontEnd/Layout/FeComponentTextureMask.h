// A mask of a layout whose alpha comes from an image: the first two quads of a shape of the file,
// each placed by its own transform under its parent's and set, texture by texture, as the current
// mask level of the render context in both passes.
//
// Contract: main thread only; no resources of its own; every operation is O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

struct FeLayoutTextureEntry;
class FeLayoutFile;

class FeComponentTextureMask : public FeComponentLinked {
public:
    static constexpr zk_uint32 kMaxQuads = 2;

    FeComponentTextureMask(const FeLayoutFile* file, const FeLayoutTextureEntry* textures, zk_uint32 textureCount,
                           const zk_uint8* shape, zk_uint16 depth, zk_uint16 clipDepth);

    void GetSize(float& width, float& height) const override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override { SetMasks(); }
    void DrawTexts() override { SetMasks(); }

    // The quads it masks with (at most two; none when the shape's quads do not fit in the file).
    zk_uint32 GetQuadCount() const { return m_quadCount; }
    const FeMatrix34& GetQuadMatrix(zk_uint32 index) const { return m_matrices[index < kMaxQuads ? index : 0]; }
    zk_uint16 GetDepth() const { return m_depth; }
    zk_uint16 GetClipDepth() const { return m_clipDepth; }

private:
    FloQuad Quad(zk_uint32 index) const;
    void SetMasks();

    FeMatrix34 m_matrices[kMaxQuads];
    const FeLayoutFile* m_file;
    const FeLayoutTextureEntry* m_textures;
    zk_uint32 m_textureCount;
    FloShape m_shape;
    const zk_uint8* m_quads;
    zk_uint32 m_quadCount;
    zk_uint16 m_depth;
    zk_uint16 m_clipDepth;
};
