#include "Framework/Source/Draw/Command/DrawCommandSystem.h"

DrawCommandFence::DrawCommandFence() {}
DrawCommandFence::~DrawCommandFence() {}
zk_uint64 DrawCommandFence::Issue() { return ++m_issued; }
void DrawCommandFence::Complete() { ++m_completed; }
void DrawCommandFence::Wait(zk_uint64) {}
zk_uint64 DrawCommandFence::GetIssued() { return m_issued; }
zk_uint64 DrawCommandFence::GetCompleted() { return m_completed; }

DrawCommandThread::DrawCommandThread(DrawCommandSystem* owner) : m_owner(owner) {}
DrawCommandThread::~DrawCommandThread() {}
bool DrawCommandThread::Start(ZKKR::ZKAllocator*, zk_uint32) { return false; }
void DrawCommandThread::Post(DrawCommandList*, bool) {}
void DrawCommandThread::Stop() {}
void DrawCommandThread::Run(ZKKR::ZKThreadMessagePort&) {}

DrawCommandSystem::DrawCommandSystem() : m_thread(this), m_heap(kHeapId) {}
DrawCommandSystem::~DrawCommandSystem() {}
bool DrawCommandSystem::Initialize(ZKKR::ZKAllocator*, ZKKR::ZKAllocator*, zk_uint32) { return false; }
void DrawCommandSystem::Shutdown() {}
DrawSystem* DrawCommandSystem::GetDrawSystem() const { return m_drawSystem; }
zk_uint64 DrawCommandSystem::Submit(DrawCommandList*, bool) { return m_fence.Issue(); }
void DrawCommandSystem::WaitForTicket(zk_uint64 ticket) { m_fence.Wait(ticket); }
void DrawCommandSystem::SignalComplete() { m_fence.Complete(); }
zk_uint32 DrawCommandSystem::GetFreeSize() const { return 0; }
bool DrawCommandSystem::IsCommandMemoryLow(zk_int32) const { return false; }
void DrawCommandSystem::UpdateLoadLevel(zk_float32) {}
void DrawCommandSystem::AddDroppedCommands(zk_uint32) {}
zk_uint32 DrawCommandSystem::GetDroppedCommands() const { return 0; }
zk_uint64 DrawCommandSystem::GetReplayedCount() const { return 0; }
void DrawCommandSystem::ReplayList(DrawCommandList*, bool) {}
