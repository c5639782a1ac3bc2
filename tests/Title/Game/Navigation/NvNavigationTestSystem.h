// A navigation system started as the game manager starts it (the standard estimator, owned by its
// world, or none, and no task workers), for the navigation tests.
#pragma once

#include <gtest/gtest.h>

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

namespace NvNavigationTesting {

struct TestSystem {
    explicit TestSystem(bool withEstimator = true) : navigation(GetSystemHeapAllocator()) {
        NvNavigationStartRecord record;
        if (withEstimator) record.estimator = new (GetSystemHeapAllocator()) NvNaviGraphCostEstimator();
        EXPECT_TRUE(navigation.Init(record));
    }
    NvNaviGraphWorld& world() { return *navigation.GetGraphWorld(); }
    NvTaskManager& tasks() { return *navigation.GetTaskManager(); }
    NvNavigationSystem navigation;
};

}  // namespace NvNavigationTesting
