// The console appender: the repository's default appender, which sends each formatted event to
// the debug output (the trace writer).
#pragma once

#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/ZKWriterAppender.h"

namespace ZKLG {

// Writes through its embedded console writer, which is always open, so it never fails. Every
// event reaches the debug output right after it is formatted, as one text; longer text arrives in
// chunks of at most 1022 buffered bytes. The UTF-16 byte-order mark never reaches the output.
class ZKConsoleAppender : public ZKWriterAppender {
public:
    // Buffers the layout's bytes and hands them to the debug output as text. The bytes are read in
    // the character set of the appender's layout at the time of each flush, so narrow layouts
    // reach the output as the characters they wrote. A character cut by a full buffer is carried
    // into the next chunk. The channel is kept for the caller and not passed on.
    class ConsoleWriter : public ZKIO::ZKWriter {
    public:
        static constexpr zk_uint32 kBufferSize = 1024;
        // Two bytes stay free for a UTF-16 terminator.
        static constexpr zk_uint32 kTextCapacity = kBufferSize - 2;

        explicit ConsoleWriter(ZKConsoleAppender* owner);

        using ZKIO::ZKWriter::Write;
        // Skips a leading byte-order mark (FF FE); answers the bytes taken after it.
        zk_uint32 WriteRaw(const void* data, zk_uint32 size) override;
        void Flush() override;
        void Close() override;
        bool IsOpen() override { return m_open; }

        zk_uint32 GetChannel() const { return m_channel; }
        void SetChannel(zk_uint32 channel) { m_channel = channel; }

    private:
        // Sends what is held; keepPartial carries an unfinished character into the next chunk.
        void Emit(bool keepPartial);

        ZKConsoleAppender* m_owner;
        zk_uint8 m_buffer[kBufferSize];
        bool m_open;
        zk_uint32 m_count;
        zk_uint32 m_channel;
    };

    ZKConsoleAppender();
    ~ZKConsoleAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKIO::ZKWriter* OpenWriter() override;
    void CloseWriter() override;

    void SetChannel(zk_uint32 channel) { m_consoleWriter.SetChannel(channel); }
    zk_uint32 GetChannel() const { return m_consoleWriter.GetChannel(); }

    // The debug-output routine: the zero-terminated UTF-16 text to the trace writer, as UTF-8.
    static void WriteDebugOutput(const zk_wchar* text);

private:
    ConsoleWriter m_consoleWriter;
};

}  // namespace ZKLG
