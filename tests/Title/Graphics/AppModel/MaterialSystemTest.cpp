// The material system's environment value and the installation of its environment cube map.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"

namespace MaterialSystemTest {

TEST(MaterialSystem, TheEnvironmentValueIsStoredWithZeroMeaningTheDefault) {
    MaterialSystem system;
    EXPECT_EQ(system.GetEnvironmentValue(), 50);
    // The order matters: 0 follows 7, so the expected 50 shows that zero replaces an earlier value
    // and does not keep it. 0xFFFF shows that the full 16-bit range is stored without clamping.
    const struct {
        zk_uint16 given;
        zk_uint16 stored;
    } cases[] = {{7, 7}, {0, 50}, {50, 50}, {0xFFFF, 0xFFFF}, {1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(system.SetEnvironmentValue(c.given), c.stored) << c.given;
        EXPECT_EQ(system.GetEnvironmentValue(), c.stored) << c.given;
    }
}

class InstallTest : public ::testing::Test {
protected:
    // InstallEnvironmentCubeMap takes no system as an argument and finds both through these static
    // pointers, so they must be set before each test.
    void SetUp() override {
        MaterialSystem::SetCurrent(&m_materials);
        AppFlverShaderSystem::SetCurrent(&m_shaders);
    }
    void TearDown() override {
        // The cube references are dropped first, then the static pointers are cleared, so neither
        // pointer is left on a fixture member once the fixture is destroyed.
        m_materials.SetEnvironmentCubeMap(nullptr, false);
        m_shaders.GetDefaultEnvironment().cube.Reset(nullptr);
        AppFlverShaderSystem::SetCurrent(nullptr);
        MaterialSystem::SetCurrent(nullptr);
    }
    // The cube gets a null device and Create is not called on it. That is enough here, because the
    // tests compare only its address.
    static ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> Cube() {
        ZKKR::ZKAllocator* allocator = GetSystemHeapAllocator();
        return ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube>(
            ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(allocator, nullptr, allocator));
    }
    MaterialSystem m_materials;
    AppFlverShaderSystem m_shaders;
};

TEST_F(InstallTest, ACapturedCubeIsInstalledAndTheScalesAreLeftAlone) {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> captured = Cube();
    EnvironmentCubeMapScales scales;
    // A value that differs from both 1 and 1/128, so any write to the scales would show.
    scales.scale[1] = 3.0f;
    ASSERT_TRUE(InstallEnvironmentCubeMap(captured.Get(), true, &scales));
    EXPECT_EQ(m_materials.GetEnvironmentCubeMap(), captured.Get());
    EXPECT_TRUE(m_materials.GetEnvironmentCubeMapFlag());
    EXPECT_FLOAT_EQ(scales.scale[1], 3.0f);
}

TEST_F(InstallTest, NoCubePutsBackTheDefaultCubeWithScalesOf1Over128) {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> captured = Cube();
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> fallback = Cube();
    m_shaders.GetDefaultEnvironment().cube = fallback;
    // A captured cube goes in first, so the next call has to replace it and clear its flag, not
    // merely fill an empty slot.
    ASSERT_TRUE(InstallEnvironmentCubeMap(captured.Get(), true, nullptr));
    EnvironmentCubeMapScales scales;
    ASSERT_TRUE(InstallEnvironmentCubeMap(nullptr, false, &scales));
    EXPECT_EQ(m_materials.GetEnvironmentCubeMap(), fallback.Get());
    EXPECT_FALSE(m_materials.GetEnvironmentCubeMapFlag());
    // 1 / 128 = 0.0078125, which a float holds exactly.
    for (zk_float32 value : scales.scale) EXPECT_FLOAT_EQ(value, 0.0078125f);
    // Without the shader system nothing is left installed, and null scales are fine.
    AppFlverShaderSystem::SetCurrent(nullptr);
    // The call still returns true without a shader system; success here means that the old cube
    // was taken out, not that a new one was found.
    ASSERT_TRUE(InstallEnvironmentCubeMap(nullptr, false, nullptr));
    EXPECT_EQ(m_materials.GetEnvironmentCubeMap(), nullptr);
}

TEST(MaterialSystemInstall, WithoutAMaterialSystemNothingIsInstalled) {
    MaterialSystem::SetCurrent(nullptr);
    EnvironmentCubeMapScales scales;
    EXPECT_FALSE(InstallEnvironmentCubeMap(nullptr, false, &scales));
    // On failure the scale stays at 1 and is not set to the 1/128 of the default cube.
    EXPECT_FLOAT_EQ(scales.scale[0], 1.0f);
}

}  // namespace MaterialSystemTest
