// The path follower of a character AI on the navigation mesh, and its tests of the mesh around
// the character. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrAi;
class GameEntity;
class TargetCtrl;
class NvNaviGraphData;
class NvNaviGraphWorld;
class NvRouteNavigator;
class NvRoutePlanner;

class ChrAiNavimeshCtrl {
public:
    // Option 8 set, every id -1.
    ChrAiNavimeshCtrl();

    // ---- The path follower: the route planner and navigator it owns, the route requests, where to
    // steer, and the triangle under the character.
    static constexpr zk_int32 kOptionLadders = 0;
    static constexpr zk_int32 kOptionDoors = 1;
    static constexpr zk_int32 kOptionAlwaysOn = 2;
    static constexpr zk_int32 kOptionCrossings = 3;
    static constexpr zk_int32 kOptionDrops = 4;
    // The option bytes that make up the capability bits (0 to 9).
    static constexpr zk_int32 kFollowerOptionCount = 10;
    static constexpr zk_float32 kReplanSeconds = 0.5f;
    static constexpr zk_float32 kUnderRetrySeconds = 0.3f;
    static constexpr zk_float32 kTriangleSearchRadius = 10.0f;
    static constexpr zk_int32 kMinRegisterDelay = 60;

    // Binds the AI; with a navigation system makes the planner and the navigator; options 0, 1, 3
    // from the AI's LogicComParam bytes 52, 51, 53, options 2 and 4 on; the class index from the
    // character's common row; the profile registered after 60 to 120 updates. Always true.
    bool Initialize(ChrAi* ai);
    void Update(zk_float32 dt);
    // Hands the planner and navigator back to the navigation system and releases the profile.
    void Finalize();
    // Forgets the goal: the last request's goal point and triangle, the goal of the route
    // followed and the last move target go back to their construction values.
    void ResetGoal();
    // The class index plus the bits of the options set.
    zk_uint32 GetCapabilityBits() const { return CapabilityBits(classIndex, options); }
    static zk_uint32 CapabilityBits(zk_uint32 classIndex, const zk_uint8* optionBytes);
    // The triangle under the character (its navigation location, else the nearest within 10),
    // found once a frame; a special triangle (flag 0x100) is replaced by the nearest other.
    zk_int32 GetCurrentTriangle();
    // Route requests (each answers true as the scripts expect; RequestRoute false when start or
    // goal is missing, which marks the request as having no route).
    bool RequestRoute(zk_int32 start, zk_int32 goal, zk_float32 maxCost);
    bool MoveToPoint(const Vector4& point);
    bool MoveToTarget();
    bool MoveHome();
    bool MoveToLocationTarget(zk_int32 id);
    bool MoveToMapObjectTarget(zk_int32 idLow, zk_int32 idHigh);
    bool Escape();
    // The goal triangle of a goal type (0 the script target, 1 home, 2 a map object by part word,
    // 3 a general location by id); the goal point clamped onto it becomes goalPoint when store is
    // set. -1 for other types, without a graph world or without such a goal.
    zk_int32 SelectGoal(zk_int32 type, bool store, zk_int32 a = 0, zk_int32 b = -1);
    void SetSizeAware(bool on) { options[kOptionSizeAwareEdges] = on ? 1 : 0; }
    // The centroid of the used triangle; the character's position without one.
    Vector4 GetCurrentTriangleCentre();
    // Where the character leaves its triangle towards the move target (cached by triangle).
    Vector4 GetExitPoint();
    // The navigator's after-next point (its goal when that cursor is none) on an active route, else
    // the character's position.
    Vector4 GetAfterNextPoint() const;
    // The point to steer to this frame; starts the navigator on a freshly finished plan.
    Vector4 GetMoveTarget();
    bool IsSearching() const;
    bool HasFailed() const;
    bool HasArrived() const;
    // noRoute clear, the planner finished and not failed, and following.
    bool IsRouteReady() const;
    bool IsDropAhead() const;
    zk_float32 GetDistanceToGoal() const;
    // The goal point moved onto the triangle: kept when a vertical segment 10 above to 10 below
    // meets it, else the closest point of the nearest edge (ties to the later of the
    // tied edges).
    static Vector4 ClampOntoTriangle(const Triangle3& triangle, const Vector4& point);
    // The point ahead of the character in its wanted movement (its body radius, at least 0.1).
    Vector4 GetLookAheadPoint() const;
    // Keeps the geometry and edge information of the triangle under the character; whether the
    // character stands on known geometry. Each frame from Update.
    bool UpdateTriangleGeometry();
    // The graph of the area the character stands in (its navigation location's area key); null
    // without a graph world, character or graph for the area.
    const NvNaviGraphData* FindAreaGraphData() const;
    // The searches behind FindTriangleUnder and FindNearestTriangle, on that graph; -1 without it.
    zk_int32 SearchTriangleUnder(const Vector4& from, const Vector4& vector) const;
    zk_int32 SearchNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits) const;
    // The navigator's clearance: the body radius less 0.1, at least 0.2.
    zk_float32 ClearanceRadius() const;

    ChrAi* owner = nullptr;
    NvRoutePlanner* planner = nullptr;
    NvRouteNavigator* navigator = nullptr;
    // The goal of the last request (clamped onto its triangle), and the one the route followed
    // started with.
    Vector4 goalPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 routeGoalPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 lastMoveTarget = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 moveTargetValid = 0;
    zk_uint8 frameByte = 0;
    zk_int32 lastStart = -1;
    zk_int32 lastGoal = -1;
    zk_uint32 lastBits = 0;
    zk_uint8 noRoute = 0;
    zk_uint8 following = 0;
    zk_uint8 triangleFresh = 0;
    zk_uint8 profileRegistered = 0;
    zk_int32 registerDelay = 0;
    zk_uint32 registeredBits = 0;
    zk_int32 currentTriangle = -1;
    zk_int32 usedTriangle = -1;
    zk_int32 geometryTriangle = -1;
    zk_float32 underRetryTime = 0.0f;
    zk_float32 replanTime = 0.0f;
    zk_int32 centreTriangle = -1;
    Vector4 centre = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 exitTriangle = -1;
    Vector4 exitPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    // The character's body radius and wanted movement velocity, refreshed by Update.
    zk_float32 bodyRadius = 0.0f;
    Vector4 wantedVelocity = {0.0f, 0.0f, 0.0f, 0.0f};

    // ---- The climbing and reachability tests of the mesh ahead.
    // Whether the point distance ahead lies on the known triangle or on mesh reached by a short
    // straight walk; false without a graph world or a current triangle.
    virtual bool CanReachPointAhead(const Vector4& direction, zk_float32 distance);
    // The same for the script target's position.
    bool IsTargetReachable();
    // Whether the character should go down (or up) now: a route stretch of ladder kind ahead that
    // goes that way, or while climbing the height of the next point (or the target).
    bool ShouldDescend();
    bool ShouldAscend();
    // ---- Doors and ladders on the way (types 4 door, 5 ladder, 6 kind 0x28/0x30 crossing).
    static constexpr zk_int32 kMapObjectDoor = 4;
    static constexpr zk_int32 kMapObjectLadder = 5;
    static constexpr zk_int32 kMapObjectCrossing = 6;
    static constexpr zk_float32 kDoorSearchRadius = 5.0f;
    static constexpr zk_float32 kLadderSearchRadius = 70.0f;
    static constexpr zk_float32 kDoorAheadRadius = 2.0f;
    // The nearest usable door (within 5) or ladder (within 70, by the nearer of its two ends) of
    // the map targets that nobody or this character rides; null for other types or none.
    TargetCtrl* FindNearbyMapObject(zk_int32 type);
    bool IsMapObjectAhead(zk_int32 type);
    // The ladder or door to use next on a ready route, or null.
    TargetCtrl* FindMapObjectAhead();

    // Records the part of the graph the character stands in now (-1 off the mesh or without a
    // graph world); true when it differs from the one recorded before (the first check only
    // records).
    bool CheckAreaExit();
    zk_int32 recordedArea = -1;
    bool areaRecorded = false;

    // Whether the follower works on a real navigation system (it has its planner): the scripts'
    // names below then answer from the follower's operations.
    bool IsFollowing() const { return planner != nullptr && navigator != nullptr; }
    // A route asked for that is still searched or being followed.
    bool IsRouteActive() const { return following != 0 || IsSearching(); }
    // The route failed, or the character has arrived at the end of the one followed.
    bool IsRouteOver() const { return HasFailed() || (following != 0 && HasArrived()); }
    // Active and not over: the move target is a point of the route.
    bool IsRouteUnderWay() const { return IsRouteActive() && !IsRouteOver(); }
    // The part of the goal triangle of the last request; -1 without one.
    zk_int32 GetGoalArea() const;
    // The part of the graph the entity stands in (its navigation location's triangle); -1 when
    // unknown.
    zk_int32 GetAreaOf(const GameEntity* entity) const;

    // ---- The option bytes the route orders set, and the area-cost refresh.
    static constexpr zk_int32 kOptionGimmick = 9;
    // An option byte (0-9, the bytes of the capability bits); an index outside reads off and
    // writes nothing.
    bool GetOption(zk_int32 index) const { return index >= 0 && index < kFollowerOptionCount && options[index] != 0; }
    // Answers the capability bits that result.
    zk_uint32 SetOption(zk_int32 index, bool on) {
        if (index >= 0 && index < kFollowerOptionCount) options[index] = on ? 1 : 0;
        return GetCapabilityBits();
    }
    // Moves the registered profile (whose link costs the graph keeps) to the capability bits the
    // options give now; before the profile is registered, the bits it will be registered with.
    void RefreshAreaCosts();
    zk_uint8 options[kFollowerOptionCount] = {};

    // The route flag the scripts set (their route-flag command); no route operation reads it.
    bool routeFlag = false;

    virtual ~ChrAiNavimeshCtrl();

    // The triangle under a segment and the nearest one to a point (SearchTriangleUnder and
    // SearchNearestTriangle); virtual, like the two step tests, so a test can count or script them.
    virtual zk_int32 FindTriangleUnder(const Vector4& from, const Vector4& vector);
    virtual zk_int32 FindNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits, zk_int32 mode);

    // ---- The edge information of the triangle under the character and the local tests on it.
    static constexpr zk_float32 kMinStepLength = 0.000001f;
    static constexpr zk_int32 kOptionSizeAwareEdges = 8;
    // Fills the edges of the triangle (a triangle id of the graph world): an edge is open when its
    // node is a gate node, or when fewer than two of its wings (the other two edges of the triangle
    // across it) are impassable. No edge information for a triangle of kind 0x100 or one the world
    // does not hold.
    void BuildEdgeInfo(zk_int32 triangle);
    // Whether a straight step in the x-z plane crosses no closed edge or closed wing; true without
    // edge information or for a distance below 1e-6.
    virtual bool CanMoveStraight(const Vector4& direction, zk_float32 distance) const;
    // Whether a vertical probe through the point meets the known triangle.
    bool IsOnKnownTriangle(const Vector4& point) const;
    // A straight walk over the mesh from the triangle's centroid to the point, continued across at
    // most one gate.
    bool IsReachableThroughGate(zk_int32 triangle, const Vector4& point) const;
    // The capability bits of the local tests: the class index when option 8 is on, else 0.
    zk_uint32 GetLocalTestBits() const { return options[kOptionSizeAwareEdges] != 0 ? classIndex : 0u; }

    NvNaviGraphWorld* graphWorld = nullptr;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 classIndex = 0;
    zk_uint8 edgesValid = 0;
    Segment3 edges[3] = {};
    zk_uint8 edgeOpen[3] = {0, 0, 0};
    Segment3 wings[3][2] = {};
    zk_uint8 wingOpen[3][2] = {};
    Triangle3 triangleGeometry = {};
    zk_int32 underTriangle = -1;
    Triangle3 underGeometry = {};
};

