// An image of a layout: one shape of the file, drawn as textured, coloured quads in order, each
// placed by its own transform under its parent's. A quad's geometry is its authored UV rectangle;
// the texels it shows can be moved (SetUVOffset) and one quad's texture replaced through a
// reference-counted holder.
//
// Contract: main thread only. Initialize allocates four arrays of one entry per quad on the
// allocator it is given (nothing when any of them fails: the image then draws nothing and never
// hits); ReleaseResources gives them back. Update, drawing, hit tests and sizes are O(quads).
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

struct FeLayoutTextureEntry;
class FeLayoutFile;
struct Matrix34;
struct Matrix44;

// The matrix work the image and mask components share.
namespace FeComponentDraw {
// A quad's own transform: m00 m01 0 tx / m10 m11 0 ty / 0 0 1 0.
FeMatrix34 QuadLocal(const FloQuad& quad);
// parent × a translation by (x, y): the translation moved by the parent's 2 × 2 part.
FeMatrix34 MovedBy(const FeMatrix34& parent, float x, float y);
void ToMatrix34(const FeMatrix34& in, Matrix34* out);
// The row-vector form (points multiplied on the left) the render context's masks take.
void ToRowVector(const FeMatrix34& in, Matrix44* out);
// The graphics texture of the texture table's entry for the quad, or null.
ZKGR::ZKTextureBase* EntryTexture(const FeLayoutFile* file, const FeLayoutTextureEntry* entries, zk_uint32 count,
                                  const FloQuad& quad);
// The quad's UV rectangle from the file, else (0, 0, width, height) of its texture record.
FeRect QuadUVRect(const FeLayoutFile* file, const FloQuad& quad);
}  // namespace FeComponentDraw

class FeComponentTextureShape : public FeComponentLinked {
public:
    enum Flags : zk_uint8 { kHidden = 0x01, kRecompute = 0x02, kReplacementWindow = 0x04 };

    FeComponentTextureShape() = default;
    ~FeComponentTextureShape() override;

    // Keeps the shape of the file and the control's texture table; per quad: identity matrix, UV
    // rectangles and colour from the file. allocator also makes the holders of
    // SetReplacementTextureObject.
    void Initialize(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, const FeLayoutTextureEntry* textures,
                    zk_uint32 textureCount, const zk_uint8* shape, zk_uint16 depth);

    bool IsHidden() const override { return (m_flags & kHidden) != 0; }
    void SetHidden(bool hidden) override;
    bool HitTest(float x, float y) const override;
    void GetPosition(float& x, float& y) const override;
    void GetSize(float& width, float& height) const override;
    Texture* GetReplacementTexture() const override;
    zk_uint32 GetReplacementQuad() const override { return m_replacementQuad; }
    void GetQuadColour(zk_uint32& colour, zk_uint32 quadIndex) const override;
    void SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quadIndex) override;
    void SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) override;
    void SetUVOffset(float u, float v) override;
    void SetReplacementTexture(FeTextureProxy* holder, zk_uint32 quadIndex) override;
    void SetReplacementTextureObject(Texture* texture, zk_uint32 quadIndex) override;
    void ReleaseResources(ZKKR::ZKAllocator* allocator) override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override;

    zk_uint32 GetQuadCount() const { return m_matrices != nullptr ? m_shape.quadCount : 0; }
    const FeMatrix34* GetQuadMatrix(zk_uint32 index) const {
        return index < GetQuadCount() ? &m_matrices[index] : nullptr;
    }
    zk_uint8 GetFlags() const { return m_flags; }
    zk_uint16 GetDepth() const { return m_depth; }

private:
    FloQuad Quad(zk_uint32 index) const;
    void FreeArrays(ZKKR::ZKAllocator* allocator);

    const FeLayoutFile* m_file = nullptr;
    const FeLayoutTextureEntry* m_textures = nullptr;
    zk_uint32 m_textureCount = 0;
    FloShape m_shape{};
    const zk_uint8* m_quads = nullptr;
    FeMatrix34* m_matrices = nullptr;
    FeRect* m_authoredUV = nullptr;
    FeRect* m_currentUV = nullptr;
    zk_uint32* m_colours = nullptr;
    FeTextureProxy* m_holder = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint16 m_depth = 0;
    // Kept whole: a large index must not wrap onto a quad of the shape.
    zk_uint32 m_replacementQuad = 0;
    zk_uint8 m_flags = kRecompute;
};
