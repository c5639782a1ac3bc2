// A scripted navigation for the map's group tracker: searches whose results (node ids and
// distances) and done and failed bits a test sets, a navigation world of node entries whose
// navigation-mesh parts lie in an area and open groups, the player's mesh area and the nearest
// node the world answers. Every request and every look-up of a start node is recorded.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"

namespace ZKTest {

class ScriptedNaviGroupSearch : public MapNaviGroupSearch {
public:
    struct Started {
        zk_int32 startNode;
        zk_float32 radius;
    };

    void Request(zk_int32 startNode, zk_float32 radius) override { requests.push_back({startNode, radius}); }
    bool IsDone() const override { return done; }
    bool IsFailed() const override { return failed; }
    zk_int32 GetResultCount() const override { return static_cast<zk_int32>(results.size()); }
    bool GetResult(zk_int32 index, zk_int32* nodeId, zk_float32* distance) const override {
        if (index < 0 || index >= GetResultCount()) return false;
        *nodeId = results[static_cast<size_t>(index)].first;
        *distance = results[static_cast<size_t>(index)].second;
        return true;
    }
    // The search ends with these (node id, distance) pairs, or fails.
    void Finish(std::vector<std::pair<zk_int32, zk_float32>> nodes) {
        results = std::move(nodes);
        done = true;
        failed = false;
    }
    void Fail() {
        done = true;
        failed = true;
    }
    void Restart() { done = failed = false; }

    std::vector<Started> requests;
    std::vector<std::pair<zk_int32, zk_float32>> results;
    bool done = false;
    bool failed = false;
};

class ScriptedNaviGroupNavigation : public MapNaviGroupNavigation {
public:
    struct Node {
        zk_int32 areaIndex;
        MapGroupMask groups;
    };
    struct NearestQuery {
        zk_int32 areaIndex;
        zk_float32 radius;
        zk_int32 candidates;
    };

    ~ScriptedNaviGroupNavigation() override {
        for (ScriptedNaviGroupSearch* search : live) delete search;
    }

    bool HasWorld() const override { return world; }
    const void* FindEntry(zk_int32 nodeId) const override {
        const auto found = nodes.find(nodeId);
        return found != nodes.end() ? &found->second : nullptr;
    }
    bool FindNodeGroups(zk_int32 nodeId, zk_int32& areaIndex, MapGroupMask& groups) const override {
        const auto found = nodes.find(nodeId);
        if (found == nodes.end()) return false;
        areaIndex = found->second.areaIndex;
        groups = found->second.groups;
        return true;
    }
    zk_int32 FindPlayerMeshArea() const override { return playerMeshArea; }
    zk_int32 FindNearestNode(zk_int32 areaIndex, const Vector4& position, zk_float32 radius,
                             zk_int32 candidates) const override {
        (void)position;
        nearestQueries.push_back({areaIndex, radius, candidates});
        return nearestNode;
    }
    MapNaviGroupSearch* CreateSearch() override {
        ++created;
        live.push_back(new ScriptedNaviGroupSearch());
        return live.back();
    }
    void DestroySearch(MapNaviGroupSearch* search) override {
        for (size_t i = 0; i < live.size(); ++i) {
            if (live[i] != search) continue;
            delete live[i];
            live.erase(live.begin() + static_cast<long>(i));
            return;
        }
    }
    // The newest live search, or null.
    ScriptedNaviGroupSearch* Search() const { return live.empty() ? nullptr : live.back(); }
    // Node id's navigation-mesh part: in the area, opening the group.
    void AddNode(zk_int32 nodeId, zk_int32 areaIndex, zk_int32 group) {
        nodes[nodeId] = Node{areaIndex, MapGroupMask::Bit(group)};
    }

    bool world = true;
    std::map<zk_int32, Node> nodes;
    zk_int32 playerMeshArea = -1;
    zk_int32 nearestNode = -1;
    mutable std::vector<NearestQuery> nearestQueries;
    std::vector<ScriptedNaviGroupSearch*> live;
    zk_int32 created = 0;
};

}  // namespace ZKTest
