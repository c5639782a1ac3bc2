// Members of a view's draw state that the application-filter work fills later. Each
// keeps its final name and the calls the draw state makes on it; until then they hold no device
// resources and draw nothing. Delete a class here when its real one lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GXDrawCommandList;
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
}  // namespace ZKGR

// Base of the application filters' stand-ins: a size and a frame-time update.
class RaveloDrawSceneStubFilter {
public:
    void Setup(zk_uint32 width, zk_uint32 height) {
        m_width = width;
        m_height = height;
    }
    void Update(zk_float32 dt) { m_time += dt; }
    void Release() {
        m_width = 0;
        m_height = 0;
    }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }

private:
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_float32 m_time = 0.0f;
};

class AppVolumeFogFilter : public RaveloDrawSceneStubFilter {
public:
    void SetupSecondSize(zk_uint32 width, zk_uint32 height) {
        secondWidth = width;
        secondHeight = height;
    }
    zk_uint32 Record(GXDrawCommandList*, zk_uint32, zk_uint32, ZKGR::ZKTexture2D*, ZKGR::ZKSurface*) { return 0; }
    zk_uint32 secondWidth = 0;
    zk_uint32 secondHeight = 0;
};
class AppVignettingFilter : public RaveloDrawSceneStubFilter {
public:
    bool Record(GXDrawCommandList*, zk_uint32, zk_uint32, ZKGR::ZKSurface*) { return false; }
};
class AppBlackOutFilter : public RaveloDrawSceneStubFilter {
public:
    bool Record(GXDrawCommandList*, zk_uint32, zk_uint32, ZKGR::ZKSurface*, zk_float32) { return false; }
};
