#include "Framework/Source/Draw/Context/DrawCommandList.h"

DrawCommandChunkAllocator::~DrawCommandChunkAllocator() {}
void DrawCommandChunkAllocator::Init(ZKKR::ZKAllocator*, zk_uint32, zk_uint32) {}
void* DrawCommandChunkAllocator::Allocate(zk_uint32, zk_uint32) { return nullptr; }
void* DrawCommandChunkAllocator::TakeChain() { return nullptr; }
void DrawCommandChunkAllocator::FreeChain(void*, ZKKR::ZKAllocator*) {}
zk_uint32 DrawCommandChunkAllocator::FreeInChunk(zk_uint32) const { return 0; }
void DrawCommandChunkAllocator::LinkBlock(zk_uint8*) {}

DrawCommandListBuilder::DrawCommandListBuilder(ZKKR::ZKAllocator* allocator, DrawCommandSystem* system)
    : m_allocator(allocator), m_system(system) {}
DrawCommandListBuilder::~DrawCommandListBuilder() {}
bool DrawCommandListBuilder::Begin() { return false; }
void* DrawCommandListBuilder::AppendCommand(zk_uint32, zk_uint32, zk_uint32, zk_uint32, bool* ok) {
    if (ok != nullptr) *ok = false;
    return nullptr;
}
void* DrawCommandListBuilder::AllocateData(zk_uint32, zk_uint32) { return nullptr; }
DrawCommandList* DrawCommandListBuilder::End() { return nullptr; }

DrawCommandList::DrawCommandList(DrawCommandSystem* system, ZKKR::ZKAllocator* allocator,
                                 const zk_uint8* firstCommand, void* dataChain, void* commandChain)
    : m_system(system), m_allocator(allocator), m_firstCommand(firstCommand), m_dataChain(dataChain),
      m_commandChain(commandChain) {}
void DrawCommandList::Release() {}

DrawCommandExecutor::DrawCommandExecutor(ZKGR::ZKDrawDevice* device) : m_device(device), m_saved{}, m_savedCount{} {}
DrawCommandExecutor::~DrawCommandExecutor() {}
void DrawCommandExecutor::Execute(const DrawCommandList*) {}
void DrawCommandExecutor::Run(zk_uint32, zk_uint32, const zk_uint8*) {}
