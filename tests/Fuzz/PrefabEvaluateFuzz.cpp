// Runs prefab programs through Evaluate and CollectActions on the game's registry. Input that
// starts with "PFBB" is loaded as a prefab file and every program of its records and nodes runs;
// any other input is read as the recipe of a program (events, conditions with random operations,
// operator indices, accessor and function ids, actions of random categories, nested), written with
// the test writer and run. Every action item handed out or collected lies inside the file, and
// the number of them is bounded by the file's size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfEvaluationFlow.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"

namespace PrefabEvaluateFuzz {

using namespace PrefabLib;
using namespace ZKTest;

void Inside(const PfPrefabAttribute& item) {
    if (item.IsNull() || static_cast<zk_uint64>(item.GetOffset()) + PfPrefabAttribute::kSize > item.GetFileSize())
        std::abort();
    (void)item.GetData().ReadU32(0);
}

struct CheckingHandler : PrefabActionHandler {
    zk_int32 Action(zk_int32 operation, zk_int32, const void* item, zk_uint32, const void*) override {
        if (operation < 1 || operation > 16) std::abort();
        Inside(*static_cast<const PfPrefabAttribute*>(item));
        ++calls;
        return 0;
    }
    zk_uint64 calls = 0;
};

const AppPrefabSystem& System() {
    static AppPrefabSystem system(nullptr);
    if (!system.IsInitialized() && !system.Initialize()) std::abort();
    return system;
}

void Run(const PfPrefabChunk& program, ZKKR::ZKAllocator& allocator) {
    static const zk_uint32 kEvents[] = {3001, 3003, 3004, 3005, 3006, 0};
    PfEvaluationFlow* flow = CreateEvaluationFlow(program, &allocator, &System().GetRegistry());
    if (flow == nullptr) return;
    alignas(4) zk_uint8 arguments[32] = {};
    for (zk_uint32 eventId : kEvents) {
        CheckingHandler handler;
        PrefabEvaluationContext context;
        context.handler = &handler;
        context.hasPosition = eventId == 3001;
        if (!flow->Evaluate(context, eventId, arguments)) std::abort();
        if (handler.calls > program.GetFileSize() / 12 + 1) std::abort();
        PfActionItemList items(&allocator);
        if (!flow->CollectActions(eventId, items)) std::abort();
        if (items.size() > program.GetFileSize() / 12 + 1) std::abort();
        for (const PfPrefabAttribute& item : items) Inside(item);
    }
    DestroyEvaluationFlow(flow);
}

// Runs the programs of the attributes; at most a few per file, so a file of many attributes that
// share one long program stays quick.
void RunAttributes(const PfPrefabAttribute& attribute, ZKKR::ZKAllocator& allocator, int& left) {
    if (attribute.IsNull() || !attribute.IsValid()) return;
    for (zk_uint32 c = 0; left > 0; ++c) {
        const PfPrefabChunk chunk = attribute.GetChunkBlock(c);
        if (chunk.IsNull()) break;
        if (chunk.GetKind() != PfPrefabChunk::kProgram) continue;
        --left;
        Run(chunk, allocator);
    }
}

void RunFile(const std::uint8_t* data, std::size_t size) {
    CappedAllocator allocator;
    PrefabBinaryData prefab(&allocator);
    if (!prefab.SetData(data, static_cast<zk_uint32>(size))) return;
    const PfPrefabProject& project = prefab.GetProject();
    int left = 16;
    for (zk_uint32 r = 0; r < project.GetRecordCount() && left > 0; ++r) {
        const PfPrefabRecord record = project.GetRecord(r);
        for (zk_uint32 a = 0; a < record.GetAttributeCount() && left > 0; ++a)
            RunAttributes(record.GetAttribute(a), allocator, left);
    }
    for (zk_uint32 n = 0; n < project.GetNodeCount() && left > 0; ++n) {
        const PfPrefabNode node = project.GetNode(n);
        for (zk_uint32 a = 0; a < node.GetAttributeCount() && left > 0; ++a)
            RunAttributes(node.GetAttribute(a), allocator, left);
    }
}

// Reads the recipe; past its end every read answers 0.
class Recipe {
public:
    Recipe(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}
    zk_uint32 Byte() {
        if (m_left == 0) return 0;
        --m_left;
        return *m_data++;
    }
    zk_uint32 Word() { return Byte() | Byte() << 8 | Byte() << 16 | Byte() << 24; }
    bool Done() const { return m_left == 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

PfbbOperation Operation(Recipe& recipe) {
    const zk_uint32 type = recipe.Byte();
    switch (type % 5) {
        case 0: return {0, recipe.Word()};
        case 1: return {1, recipe.Byte()};  // indices above 15 included
        case 2: {
            const zk_uint32 pick = recipe.Byte();
            const zk_uint32 ids[] = {2000 + pick % 24, 2100, 2200 + pick % 18, 2300, pick * 7};
            return {2, ids[(pick >> 5) % 5]};
        }
        case 3: return {3, 1022 + recipe.Byte() % 5};
        default: return {type, recipe.Byte()};  // a type above 3
    }
}

std::vector<PfbbProgramNode> Nodes(Recipe& recipe, int depth, int& budget);

PfbbProgramNode Node(Recipe& recipe, int depth, int& budget) {
    const zk_uint32 shape = recipe.Byte();
    PfbbProgramNode node;
    if (shape % 4 == 0) {
        node.kind = 1;
        const zk_uint32 count = recipe.Byte() % 8;
        for (zk_uint32 i = 0; i < count; ++i) node.operations.push_back(Operation(recipe));
        if (depth < 4) node.children = Nodes(recipe, depth + 1, budget);
    } else if (shape % 4 == 3 && (shape & 0x40) != 0) {
        node.kind = shape >> 2;  // neither a condition nor an action
    } else {
        node.kind = 2;
        std::vector<zk_uint32> words(recipe.Byte() % 3);
        for (zk_uint32& word : words) word = recipe.Byte();
        node.action = PfbbDataAttribute(4998 + recipe.Byte() % 21, PfbbWords(words));
    }
    return node;
}

std::vector<PfbbProgramNode> Nodes(Recipe& recipe, int depth, int& budget) {
    std::vector<PfbbProgramNode> nodes;
    const zk_uint32 count = recipe.Byte() % 5;
    for (zk_uint32 i = 0; i < count && budget > 0 && !recipe.Done(); ++i) {
        --budget;
        nodes.push_back(Node(recipe, depth, budget));
    }
    return nodes;
}

void RunRecipe(const std::uint8_t* data, std::size_t size) {
    Recipe recipe(data, size);
    static const zk_uint32 kIds[] = {3001, 3003, 3004, 3005, 3006};
    PfbbProgram program;
    int budget = 256;
    const zk_uint32 events = 1 + recipe.Byte() % 3;
    for (zk_uint32 e = 0; e < events; ++e) program.events.push_back({kIds[recipe.Byte() % 5], Nodes(recipe, 0, budget)});
    Bytes file = WritePfbb(PfbbProgramPrefab(program)).bytes;
    RunFile(file.data(), file.size());
}

}  // namespace PrefabEvaluateFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PrefabEvaluateFuzz;
    if (size > (1u << 16)) return 0;
    if (size >= 4 && data[0] == 'P' && data[1] == 'F' && data[2] == 'B' && data[3] == 'B')
        RunFile(data, size);
    else
        RunRecipe(data, size);
    return 0;
}
