// Writes the AI manager's two parameter tables for tests, benchmarks and the sample data set:
// "LogicOrvaneSharedParam" rows of one little-endian float (the shared value of the row id) and
// "LogicComParam" rows of AiManager::kLogicComParamRowSize bytes, each inside a parameter table
// (ParamTableWriter). AiTableLoader hands both to an AI manager through a resource manager of its
// own, as the loader would.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/ParamTableWriter.h"

class AiManager;
class AppResourceManager;
class AppResourceManagerBase;

namespace ZKTest {

struct AiSharedParamRowData {
    zk_uint32 id = 0;
    zk_float32 value = 0.0f;
};

struct AiComParamRowData {
    zk_uint32 id = 0;
    // Written at their offsets; the rest of the row is 0.
    std::vector<std::pair<zk_uint32, zk_uint8>> bytes;
};

Bytes WriteAiSharedParamTable(const std::vector<AiSharedParamRowData>& rows);
Bytes WriteAiComParamTable(const std::vector<AiComParamRowData>& rows);
// Every id of the manager's shared-value cache, with the coordination's construction values for
// ids 1000, 1001 and 1400-1402 (5, 5, 120, 160, 220) and 0 for the rest.
std::vector<AiSharedParamRowData> SampleAiSharedRows();

// Points an AI manager at resources of its own (made on first use) and delivers its two tables.
class AiTableLoader {
public:
    AiTableLoader();
    ~AiTableLoader();
    AiTableLoader(const AiTableLoader&) = delete;
    AiTableLoader& operator=(const AiTableLoader&) = delete;

    // The images become the loaded tables of the manager's two paths; the manager then holds
    // them (LoadParams) and fills its cache (CacheSharedValues). False when a table is refused.
    bool Deliver(AiManager* ai, const Bytes& shared, const Bytes& com);
    AppResourceManager& GetResources();
    // The manager lets its tables go and returns to the resources it had.
    void Detach();
    // Detach, and the resource manager is destroyed: call it before the game's heaps go.
    void Shutdown();

private:
    std::unique_ptr<AppResourceManager> m_resources;
    AiManager* m_ai = nullptr;
    AppResourceManagerBase* m_previous = nullptr;
};

}  // namespace ZKTest
