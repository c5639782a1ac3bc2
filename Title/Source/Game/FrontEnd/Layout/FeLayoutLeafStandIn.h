// Stand-in for: front end — the image, mask and text components of layout scenes
// The leaves a layout scene builds from its image and mask parts: they keep their record, depths
// and kind and draw nothing, answering every query with the interface's defaults, until the
// texture shapes and masks take their place.
//
// Contract: main thread only; no resources of its own.
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

class FeLayoutLeafStandIn : public FeComponentLinked {
public:
    enum Kind : zk_uint8 { kTextureShape, kTextureMask, kMaskShape };
    FeLayoutLeafStandIn(Kind kind, const zk_uint8* record, zk_uint16 depth, zk_uint16 clipDepth)
        : m_record(record), m_depth(depth), m_clipDepth(clipDepth), m_kind(kind) {}
    Kind GetKind() const { return m_kind; }
    const zk_uint8* GetRecord() const { return m_record; }
    zk_uint16 GetDepth() const { return m_depth; }
    zk_uint16 GetClipDepth() const { return m_clipDepth; }

private:
    const zk_uint8* m_record;
    zk_uint16 m_depth;
    zk_uint16 m_clipDepth;
    Kind m_kind;
};
