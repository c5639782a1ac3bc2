// The file a fuzz target writes each input to when the code under test opens its input by path:
// a memory file with no name in any folder, reached through the process's own descriptor path
// ("/proc/self/fd/N"). One per target and process, rewritten for every input; it goes with the
// process however that ends, so a run that is stopped or crashes leaves no file behind.
#pragma once

#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzScratchFile {

class File {
public:
    // The name only labels the file in the descriptor list.
    explicit File(const char* name) : m_descriptor(memfd_create(name, MFD_CLOEXEC)) {
        if (m_descriptor >= 0) m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    ~File() {
        if (m_descriptor >= 0) close(m_descriptor);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Makes the bytes the whole file; false when the file could not be made or written.
    bool Write(const std::uint8_t* data, std::size_t size) {
        if (m_descriptor < 0 || ftruncate(m_descriptor, 0) != 0) return false;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(m_descriptor, data + done, size - done, static_cast<off_t>(done));
            if (wrote <= 0) return false;
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }
    // The path that opens the file; empty when it could not be made.
    const std::string& Path() const { return m_path; }

private:
    int m_descriptor;
    std::string m_path;
};

}  // namespace FuzzScratchFile
