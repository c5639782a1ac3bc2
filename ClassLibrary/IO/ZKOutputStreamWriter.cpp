/*
 * Forwards raw writes and stream control straight to the sink, so a short count from its Write
 * reaches the caller unchanged.
 */
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"

#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKIO {

zk_uint32 ZKOutputStreamWriter::WriteRaw(const void* data, zk_uint32 size) { return m_sink->Write(data, size); }

zk_uint32 ZKOutputStreamWriter::WriteFill(zk_uint32 count) { return WriteZeros(count, 128); }

void ZKOutputStreamWriter::Flush() { m_sink->Flush(); }
void ZKOutputStreamWriter::Close() { m_sink->Close(); }
bool ZKOutputStreamWriter::IsOpen() { return m_sink->IsOpen(); }

}  // namespace ZKIO
