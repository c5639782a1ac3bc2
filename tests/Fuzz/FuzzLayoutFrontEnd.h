// The front end's layout runtime as the binder fuzz targets need it: the resource and layout
// modules registered, the texture-touching draw system current and the layout system on the
// fallback heap. Made once per process and never destroyed (the fuzzer ends the process).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Fuzz/FuzzImageTextures.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"

namespace FuzzLayoutFrontEnd {

struct LayoutRuntime {
    LayoutRuntime() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
        SetDrawSystem(&draw);
        FeLayoutSystem::Initialize(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap(), nullptr, nullptr);
    }
    FuzzImageTextures::ImageDrawSystem draw;
};

}  // namespace FuzzLayoutFrontEnd
