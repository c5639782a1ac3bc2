// A rectangular mask of a layout: the mask rectangle of the file, placed by its parent's matrix,
// set as the current mask level of the render context in the shape pass (its alpha comes from the
// draw system's first default texture).
//
// Contract: main thread only; no resources of its own; every operation is O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeComponentMaskShape : public FeComponentLinked {
public:
    FeComponentMaskShape(const zk_uint8* maskRect, zk_uint16 depth, zk_uint16 clipDepth)
        : m_matrix(FeMatrix34::Identity()), m_rect(FloMaskRect::Read(maskRect)), m_depth(depth), m_clipDepth(clipDepth) {}

    const FeMatrix34& GetWorldMatrix() const override { return m_matrix; }
    void GetSize(float& width, float& height) const override;
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawShapes() override;

    zk_uint16 GetDepth() const { return m_depth; }
    zk_uint16 GetClipDepth() const { return m_clipDepth; }

private:
    FeMatrix34 m_matrix;
    FloMaskRect m_rect;
    zk_uint16 m_depth;
    zk_uint16 m_clipDepth;
};
