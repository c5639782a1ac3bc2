/*
 * Keeps the process-wide material system pointer in a function-local static, so reading it before
 * anyone has set it gives null. Cube map installs go through whichever system is current and stop,
 * before touching cube or scales, when there is none.
 */
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"

#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace MaterialSystemDetail {
MaterialSystem*& CurrentSystem() {
    static MaterialSystem* system = nullptr;
    return system;
}
}  // namespace MaterialSystemDetail

zk_uint16 MaterialSystem::SetEnvironmentValue(zk_uint16 value) {
    m_environmentValue = value == 0 ? kDefaultEnvironmentValue : value;
    return m_environmentValue;
}

void MaterialSystem::SetEnvironmentCubeMap(ZKGR::ZKTextureCube* cube, bool flag) {
    m_environmentCube.Reset(cube);
    m_environmentFlag = flag;
}

MaterialSystem* MaterialSystem::Current() { return MaterialSystemDetail::CurrentSystem(); }
void MaterialSystem::SetCurrent(MaterialSystem* system) { MaterialSystemDetail::CurrentSystem() = system; }

bool InstallEnvironmentCubeMap(ZKGR::ZKTextureCube* cube, bool flag, EnvironmentCubeMapScales* scales) {
    MaterialSystem* system = MaterialSystem::Current();
    if (system == nullptr) return false;
    if (cube == nullptr) {
        AppFlverShaderSystem* shaders = AppFlverShaderSystem::Current();
        // Without a shader system the cube stays null; the scales are still written, the null cube
        // is installed and the call answers true.
        cube = shaders != nullptr ? shaders->GetDefaultEnvironment().cube.Get() : nullptr;
        if (scales != nullptr)
            for (zk_float32& value : scales->scale) value = 1.0f / 128.0f;
    }
    system->SetEnvironmentCubeMap(cube, flag);
    return true;
}
