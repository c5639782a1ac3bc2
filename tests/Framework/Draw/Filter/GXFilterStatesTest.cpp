/*
 * Two tables drive one test. The first pairs an engine value with the translator that takes it and
 * the Direct3D 9 constant expected back; the second pairs engine state numbers with device render
 * states looked up through the device state table. Both loops use EXPECT rather than ASSERT, so
 * one wrong row does not hide the rows after it. No device is created, since only the number
 * translations run.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"

namespace GXFilterStatesTest {

// The effects hand these numbers to draw contexts, which translate them for the device; each must
// reach the device as the state or value its name promises.
TEST(GXFilterStates, EveryValueReachesTheDeviceAsNamed) {
    using namespace GXFilterStates;
    // The translator is stored per row because a bare number has no meaning without it: cull
    // modes, comparisons, blend factors and filters each have their own translation. The name only
    // labels a failure.
    struct Case {
        const char* name;
        zk_uint32 (*translate)(zk_uint32);
        zk_uint32 engine;
        zk_uint32 device;
    };
    const Case cases[] = {
        {"cull none", ZKGR::TranslateCull, kCullNone, D3DCULL_NONE},
        {"less-equal", ZKGR::TranslateComparison, kLessEqual, D3DCMP_LESSEQUAL},
        {"blend op add", ZKGR::TranslateBlendOperation, kBlendOpAdd, D3DBLENDOP_ADD},
        {"one", ZKGR::TranslateBlendFactor, kFactorOne, D3DBLEND_ONE},
        {"source alpha", ZKGR::TranslateBlendFactor, kFactorSrcAlpha, D3DBLEND_SRCALPHA},
        {"inverse source alpha", ZKGR::TranslateBlendFactor, kFactorInvSrcAlpha, D3DBLEND_INVSRCALPHA},
        {"blend factor", ZKGR::TranslateBlendFactor, kFactorBlendFactor, D3DBLEND_BLENDFACTOR},
        {"inverse blend factor", ZKGR::TranslateBlendFactor, kFactorInvBlendFactor, D3DBLEND_INVBLENDFACTOR},
        {"wrap", ZKGR::TranslateTextureAddress, kAddressWrap, D3DTADDRESS_WRAP},
        {"clamp", ZKGR::TranslateTextureAddress, kAddressClamp, D3DTADDRESS_CLAMP},
        {"border", ZKGR::TranslateTextureAddress, kAddressBorder, D3DTADDRESS_BORDER},
        {"point", ZKGR::TranslateFilter, kFilterPoint, D3DTEXF_POINT},
        {"linear", ZKGR::TranslateFilter, kFilterLinear, D3DTEXF_LINEAR},
    };
    for (const Case& c : cases) EXPECT_EQ(c.translate(c.engine), c.device) << c.name;

    // These rows share one lookup, so they need no function pointer; a failure is identified by
    // the engine number instead of a name.
    const struct {
        zk_uint32 engine;
        D3DRENDERSTATETYPE device;
    } states[] = {{kCull, D3DRS_CULLMODE},
                  {kAlphaTest, D3DRS_ALPHATESTENABLE},
                  {kDepthTest, D3DRS_ZENABLE},
                  {kDepthFunc, D3DRS_ZFUNC},
                  {kDepthWrite, D3DRS_ZWRITEENABLE},
                  {kAlphaBlend, D3DRS_ALPHABLENDENABLE},
                  {kBlendOp, D3DRS_BLENDOP},
                  {kBlendFactor, D3DRS_BLENDFACTOR},
                  {kSrcBlend, D3DRS_SRCBLEND},
                  {kDestBlend, D3DRS_DESTBLEND},
                  {kColorWrite, D3DRS_COLORWRITEENABLE}};
    // The lookup takes a signed number while the table holds unsigned ones, hence the cast.
    for (const auto& s : states)
        EXPECT_EQ(ZKGR::ZKDeviceStateTable::DeviceRenderState(zk_int32(s.engine)), s.device) << s.engine;
}

}  // namespace GXFilterStatesTest
