// The interface every layout component shares (FeComponentBase), the tree links of the linked
// kinds (FeComponentLinked) and the behaviour common to the composite kinds (FeComponentComposite:
// scenes, timelines and their parts).
//
// Contract: main thread only. Components are created on an allocator by the scene builder, linked
// into one tree, and destroyed top-down by ReleaseResources (which destroys and frees every child
// on the allocator it is given). Every operation is O(1) or O(children) but the path finds, which
// walk the path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FeTextureProxy;
class Texture;

// A 3 × 4 row-major affine matrix: row 0 = m00, m01, m02, tx; row 1 = m10, m11, m12, ty; row 2 =
// m20, m21, m22, tz.
struct FeMatrix34 {
    float m[3][4];
    static const FeMatrix34& Identity();
    // this × other, both as 4 × 4 matrices with the row (0, 0, 0, 1) below.
    FeMatrix34 operator*(const FeMatrix34& other) const;
};


// Change flags passed down the tree.
namespace FeChange {
constexpr zk_uint8 kTranslation = 0x01;
constexpr zk_uint8 kUnitScale = 0x02;
constexpr zk_uint8 kMatrix = 0x07;
constexpr zk_uint8 kFrameAdvanced = 0x08;
constexpr zk_uint8 kFrameJumped = 0x20;
constexpr zk_uint8 kKeyChanged = 0x40;
constexpr zk_uint8 kEverything = 0xFF;
}  // namespace FeChange

class FeComponentBase {
public:
    virtual ~FeComponentBase() {}
    virtual bool IsPlayingLabel(zk_uint32 labelId) const;
    virtual bool IsHidden() const;
    virtual bool HitTest(float x, float y) const;
    virtual const FeMatrix34& GetWorldMatrix() const;
    virtual zk_uint32 GetReserved() const;
    virtual void GetPosition(float& x, float& y) const;
    virtual void GetBasePosition(float& x, float& y) const;
    virtual void GetSize(float& width, float& height) const;
    virtual float GetFrame() const;
    // The current label's id, its index in *labelIndex when given; 0 without one.
    virtual zk_uint32 GetCurrentLabel(zk_uint32* labelIndex) const;
    virtual float GetLabelStartFrame(zk_uint32 labelId) const;
    virtual float GetLabelEndFrame(zk_uint32 labelId) const;
    virtual float GetLabelLength(zk_uint32 labelId) const;
    virtual void GetTextBox(const zk_uint8*& record, zk_uint32& kind) const;
    virtual Texture* GetReplacementTexture() const;
    virtual zk_uint32 GetReplacementQuad() const;
    // The packed ARGB colour of one quad into colour; unchanged when there is none.
    virtual void GetQuadColour(zk_uint32& colour, zk_uint32 quadIndex) const;
    virtual float MeasureTextWidth(const zk_wchar* text) const;
    virtual bool MeasureTextRect(const zk_wchar* text, float rect[4]) const;
    virtual float GetScrollTime() const;
    virtual bool IsScrollDone(float extraSeconds) const;
    virtual void SetPlaying(bool playing);
    virtual void SetFrame(float frame, bool stopped);
    virtual void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset);
    virtual void SetHidden(bool hidden);
    // The replacement calls take over one reference of holder from the caller.
    virtual void SetReplacementTextureOnChild(FeTextureProxy* holder, zk_uint32 quadIndex, zk_uint32 childIndex);
    virtual void SetReplacementTexture(FeTextureProxy* holder, zk_uint32 quadIndex);
    virtual void SetReplacementTextureObjectOnChild(Texture* texture, zk_uint32 quadIndex, zk_uint32 childIndex);
    virtual void SetReplacementTextureObject(Texture* texture, zk_uint32 quadIndex);
    virtual void SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quadIndex);
    virtual void SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a);
    virtual void SetTextColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a);
    virtual bool TestReserved(zk_uint32 first, zk_uint32 second) const;
    virtual void SetUVOffset(float u, float v);
    virtual void SetLocalMatrix(const FeMatrix34& matrix, bool translationOnly);
    // The matrix given column by column (4 columns of 3): transposed into rows for SetLocalMatrix.
    virtual void SetLocalMatrixColumns(const float columns[4][3], bool translationOnly);
    virtual void SetInheritedFlags(zk_uint32 flags);
    virtual void SetSpeed(float speed);
    virtual void SetFitFlags(zk_uint8 fitFlags);
    virtual void SetTextReference(const zk_wchar* text);
    virtual void SetTextCopy(const zk_wchar* text, zk_uint32 maximumLength);

    zk_uint32 GetInheritedFlags() const { return m_inheritedFlags; }
    zk_uint32 GetHandle() const { return m_handle; }
    void SetHandle(zk_uint32 handle) { m_handle = handle; }
    bool IsPlaying() const { return m_playing != 0; }

protected:
    zk_uint32 m_inheritedFlags = 0;
    zk_uint32 m_handle = 0;
    zk_uint8 m_playing = 0;
};

class FeComponentLinked : public FeComponentBase {
public:
    void SetFitFlags(zk_uint8 fitFlags) override;
    virtual void ReleaseResources(ZKKR::ZKAllocator* allocator);
    virtual void AddChild(FeComponentLinked* child);
    virtual FeComponentLinked* RemoveChild(FeComponentLinked* child);
    virtual void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix);
    virtual void DrawShapes();
    virtual void DrawTexts();
    virtual void SetPlayingTree(bool playing);
    virtual void SetFrameTree(float frame, bool stopped);
    virtual FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length);
    virtual void SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length);
    virtual void SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path, zk_uint32 length);

    FeComponentLinked* GetParent() const { return m_parent; }
    FeComponentLinked* GetPrevious() const { return m_previous; }
    FeComponentLinked* GetNext() const { return m_next; }
    zk_uint8 GetChangeFlags() const { return m_changeFlags; }
    zk_uint8 GetFitFlags() const { return m_fitFlags; }

protected:
    friend class FeComponentComposite;
    FeComponentLinked* m_parent = nullptr;
    FeComponentLinked* m_previous = nullptr;
    FeComponentLinked* m_next = nullptr;
    zk_uint8 m_changeFlags = 0;
    zk_uint8 m_fitFlags = 0;
};

class FeComponentComposite : public FeComponentLinked {
public:
    bool IsHidden() const override { return m_hidden != 0; }
    void SetHidden(bool hidden) override { m_hidden = hidden ? 1 : 0; }
    bool HitTest(float x, float y) const override;
    float GetFrame() const override;
    zk_uint32 GetCurrentLabel(zk_uint32* labelIndex) const override;
    float GetLabelStartFrame(zk_uint32 labelId) const override;
    float GetLabelEndFrame(zk_uint32 labelId) const override;
    float GetLabelLength(zk_uint32 labelId) const override;
    Texture* GetReplacementTexture() const override;
    zk_uint32 GetReplacementQuad() const override;
    void GetQuadColour(zk_uint32& colour, zk_uint32 quadIndex) const override;
    void SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quadIndex) override;
    void SetReplacementTexture(FeTextureProxy* holder, zk_uint32 quadIndex) override;
    void SetReplacementTextureObject(Texture* texture, zk_uint32 quadIndex) override;
    void SetReplacementTextureOnChild(FeTextureProxy* holder, zk_uint32 quadIndex, zk_uint32 childIndex) override;
    void SetReplacementTextureObjectOnChild(Texture* texture, zk_uint32 quadIndex, zk_uint32 childIndex) override;
    void SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) override;
    void SetTextColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) override;
    void SetFitFlags(zk_uint8 fitFlags) override;
    void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) override;
    void SetUVOffset(float u, float v) override;
    bool TestReserved(zk_uint32 first, zk_uint32 second) const override;
    void SetPlayingTree(bool playing) override;
    void SetFrameTree(float frame, bool stopped) override;
    void AddChild(FeComponentLinked* child) override;
    FeComponentLinked* RemoveChild(FeComponentLinked* child) override;
    void ReleaseResources(ZKKR::ZKAllocator* allocator) override;
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override;
    void SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) override;
    void SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path, zk_uint32 length) override;
    void DrawShapes() override;
    void DrawTexts() override;

    FeComponentLinked* GetFirstChild() const { return m_firstChild; }
    zk_uint32 GetChildCount() const;

protected:
    // The bounding box of the children, each from its position to that plus its size; (0, 0)
    // without children (timelines and parts).
    void GetChildrenSize(float& width, float& height) const;

    FeComponentLinked* m_firstChild = nullptr;
    float m_frame = 0.0f;
    zk_uint8 m_hidden = 0;
};
