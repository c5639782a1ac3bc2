// The file appender: each event to a file opened at the first event.
#pragma once

#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/Logging/ZKWriterAppender.h"

namespace ZKLG {

// The path comes from configuration, which the command line can feed, so it is checked before
// anything is opened: a path with a ".." component is refused (every event then reports "Failed to
// Open."), the file is opened without following a symbolic link in its last component, a file the
// appender creates is readable by its owner only, and a date-stamped name is created as a new
// file: when that name appears between the choice and the open, the next counter is taken. The
// file is written from its start unless the append flag is set, flushed after every event and
// stays open until the appender is destroyed.
class ZKFileAppender : public ZKWriterAppender {
public:
    ZKFileAppender();
    ~ZKFileAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKIO::ZKWriter* OpenWriter() override;
    void CloseWriter() override;

    // Without the create-date flag the name is the text. With it, the name carries the local date
    // and time before the extension ("out/run.txt" -> "out/run_20251231_235958.txt"), and while a
    // file of that name exists a counter follows ("..._0.txt", "..._1.txt"). Opens nothing: the
    // name serves the next open.
    void SetFilePath(const zk_wchar* path);
    void SetCreateDate(bool createDate) { m_createDate = createDate; }
    void SetAppend(bool append) { m_append = append; }

    // The name the next open uses; empty when none is set or the path was refused.
    const ZKTX::ZKWString& GetFileName() const { return m_fileName; }

    // Most counters tried for one date-stamped name.
    static constexpr zk_int32 kMaxDateCounter = 100000;

    // A configured path may not climb out of the folder it names: true for a ".." component.
    static bool HasParentComponent(const zk_wchar* path);
    // Where the extension starts (the last '.' behind the last separator; a dot in a folder name
    // is no extension), or the path's length when it has none; *length receives the length.
    static zk_size_t StemLength(const zk_wchar* path, zk_size_t* length);

private:
    // The date-stamped name: counter below 0 gives the name without a counter.
    void FormDatedName(zk_int32 counter);
    bool NameExists() const;

    FileHandle m_fileHandle;
    ZKIO::ZKFileOutputStream m_fileStream;
    ZKIO::ZKOutputStreamWriter m_streamWriter;
    bool m_append;
    bool m_createDate;

    ZKTX::ZKWString m_fileName;
    // The parts of a date-stamped name, kept so that the open can take the next counter.
    bool m_dated;
    ZKTX::ZKWString m_stem;
    ZKTX::ZKWString m_extension;
    zk_int32 m_dateFields[6];
    zk_int32 m_counter;
};

}  // namespace ZKLG
