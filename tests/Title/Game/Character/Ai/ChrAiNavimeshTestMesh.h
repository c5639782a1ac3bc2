// A small navigation mesh for the tests of a character AI's path follower and of the script
// commands and queries that read it: a navigation system with one area of two parts (4 x 4 unit
// cells each along x, joined by a gate at x = 4), bound to a follower in place of the game's
// navigation system. The follower stands where a test puts it: StandOn fixes its triangle.
#pragma once

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"

namespace ZKTest {

struct ChrAiNavimeshTestMesh : NvNavigationTesting::TestSystem {
    explicit ChrAiNavimeshTestMesh(ChrAiNavimeshCtrl& follower, zk_uint32 flags = 7) : ctrl(follower) {
        NgpGridOptions options;
        options.area = 1;
        options.partsX = 2;
        options.cellsX = 4;
        options.cellsZ = 4;
        options.flags = flags;
        data = NvNaviGraphData::Create(GetSystemHeapAllocator());
        data->AddRef();
        const Bytes bytes = WriteNgp(MakeNgpGrid(options));
        EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        EXPECT_TRUE(world().AddGraphData(data));
        ctrl.graphWorld = &world();
        ctrl.planner = navigation.CreateEntity<NvRoutePlanner>(16);
        ctrl.navigator = navigation.CreateEntity<NvRouteNavigator>(16);
    }
    ~ChrAiNavimeshTestMesh() {
        navigation.ReleaseEntity(ctrl.planner);
        navigation.ReleaseEntity(ctrl.navigator);
        ctrl.planner = nullptr;
        ctrl.navigator = nullptr;
        ctrl.graphWorld = nullptr;
        navigation.Update(1.0f);
        world().Shutdown();
        data->Unref();
    }
    ChrAiNavimeshTestMesh(const ChrAiNavimeshTestMesh&) = delete;
    ChrAiNavimeshTestMesh& operator=(const ChrAiNavimeshTestMesh&) = delete;

    zk_int32 PartKey(zk_int32 part) const { return static_cast<zk_int32>(data->GetPart(part)->GetPartKey()); }
    // Triangle index of a part: cell (cx, cz) holds 2 (cz * 4 + cx) and the one after it.
    zk_int32 Triangle(zk_int32 part, zk_int32 index) const {
        return NvMakeTriangleId(data->GetPart(part)->GetPartKey(), index);
    }
    // The follower stands on the triangle for this frame, at its centroid.
    void StandOn(zk_int32 part, zk_int32 index) {
        ctrl.triangleFresh = 1;
        ctrl.currentTriangle = ctrl.usedTriangle = Triangle(part, index);
        ctrl.position = data->GetPart(part)->GetTriangleCentroid(index);
    }
    // Steps the navigation system until the planner has finished (a few frames at most).
    void Plan() {
        for (zk_int32 frame = 0; frame < 8 && !ctrl.planner->IsFinished(); ++frame) navigation.Update(1.0f);
    }
    // A route followed inside the triangle the follower stands on (triangle 0 of part 0 unless
    // StandOn chose one) towards the point, wherever that lies: the follower's move target is the
    // point while it stays on that triangle.
    void RouteTo(const Vector4& point) {
        if (ctrl.currentTriangle == -1) StandOn(0, 0);
        ctrl.goalPoint = point;
        ctrl.lastGoal = -1;  // a new request each time, even to the same triangle
        EXPECT_TRUE(ctrl.RequestRoute(ctrl.currentTriangle, ctrl.currentTriangle, 200.0f));
        Plan();
        ctrl.GetMoveTarget();
    }
    // A route from triangle 0 of part 0 to the last triangle of part 1, through the gate; answers
    // the move target, a point of the route.
    Vector4 RouteAcross() {
        StandOn(0, 0);
        const zk_int32 last = data->GetPart(1)->GetTriangleCount() - 1;
        ctrl.goalPoint = data->GetPart(1)->GetTriangleCentroid(last);
        ctrl.lastGoal = -1;
        EXPECT_TRUE(ctrl.RequestRoute(ctrl.currentTriangle, Triangle(1, last), 200.0f));
        Plan();
        EXPECT_TRUE(ctrl.IsRouteReady() || !ctrl.planner->IsFailed());
        return ctrl.GetMoveTarget();
    }

    ChrAiNavimeshCtrl& ctrl;
    NvNaviGraphData* data = nullptr;
};

}  // namespace ZKTest
