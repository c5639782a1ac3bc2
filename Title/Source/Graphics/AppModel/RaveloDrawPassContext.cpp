#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

RaveloDrawPassContext::RaveloDrawPassContext() = default;
RaveloDrawPassContext::~RaveloDrawPassContext() = default;
RaveloDrawPassContext* RaveloDrawPassContext::FromList(GXDrawCommandList*) { return nullptr; }
Vector4 RaveloDrawPassContext::GetCameraPosition() const { return GetCameraMatrix().row[3]; }
zk_float32 RaveloDrawPassContext::GetLodScale() const { return GetViewVolume().GetLodScale(); }
zk_int32 RaveloDrawPassContext::TestOrientedBox(const GXOrientedBox&) const { return 2; }
void RaveloDrawPassContext::AddInstance(const ModelInstanceKey&, const ModelInstanceRecord&) {}
void RaveloDrawPassContext::Finish() {}

RaveloDrawRunnerContext::RaveloDrawRunnerContext(IDrawContext* drawContext) : GXDrawExecContext(drawContext) {}
RaveloDrawRunnerContext::~RaveloDrawRunnerContext() = default;
RaveloDrawRunnerContext* RaveloDrawRunnerContext::FromExec(GXDrawExecContext*) { return nullptr; }
void RaveloDrawRunnerContext::ReportReflectiveSurface(zk_float32, const Vector4&, zk_uint32) {}
