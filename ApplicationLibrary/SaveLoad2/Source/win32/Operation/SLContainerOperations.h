// The operations the save and load sessions run against a save container file: write a whole new
// container, open one, read an entry, rewrite an entry in place, and the checks that choose between
// rewriting in place and writing anew. All of them run on the session thread; each answers a
// result code.
//
// File layout (little-endian): a 64-byte BND4 header (count at 0x0C, header size 0x40 at 0x10,
// title checksum at 0x18, record size 32 at 0x20, data start at 0x28, UTF-16 names, format 0x20),
// one 32-byte record per entry (flags 0x50, -1, stored size, data offset, name offset, padding),
// the names block (UTF-16LE, each terminated, padded to 16), then each entry 16-aligned: the MD5
// of its stored bytes, the stored bytes (the LE32 length and the data, AES-CBC enciphered behind a
// 16-byte IV; the data itself without a key) and zeros to the next multiple of 16.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {
class ZKBinder4Header;
}

namespace SaveLoad2 {

class SLCipherContext;
class SLContentFormat;
class SLSaveContent;
class SLStorage;
struct SLLoadSlot;
struct SLSaveSlot;

// Result codes of the container operations.
enum SLContainerResult : zk_int32 {
    kContainerSuccess = 0,
    kContainerFreeSpaceShort = 2,  // FreeSpaceCheck: not enough space
    kContainerInvalid = 4,         // not a valid container, or a broken entry
    kContainerMissing = 5,         // no such file, or no such entry
    kContainerFailed = 6,          // cannot read, mount or write
    kContainerNoMemory = 7,        // no memory or a stream error; UpdateEntry: entry not in the container
};

// The mount name an open container's entries are read through ("CONTENT_ROOT:\<name>").
inline constexpr const zk_wchar* kContentRootMount = u"CONTENT_ROOT";

// The header's title checksum: the Adler-32 checksum (zlib's) of the title id in the current
// multibyte encoding, as eight lowercase hexadecimal digits.
void ComputeTitleChecksum(const ZKTX::ZKWString& titleId, zk_uint8 (&field)[8]);

// The container path of a storage folder, file name and extension: "%s\%s%s".
void BuildContainerPath(const ZKTX::ZKWString& folder, const ZKTX::ZKWString& fileName,
                        const ZKTX::ZKWString& extension, ZKTX::ZKWString& path);

// An open container: its header and entry table in a buffer of its own and, when asked, the file
// mounted as "CONTENT_ROOT" (only one container can be mounted at a time). Not copyable; one
// thread at a time.
class SLContainerReader {
public:
    SLContainerReader();
    ~SLContainerReader();
    SLContainerReader(const SLContainerReader&) = delete;
    SLContainerReader& operator=(const SLContainerReader&) = delete;

    // 0; 5 no such file; 4 not a container (magic, bytes 0x04 and 0x05, a title checksum made from
    // another title id, a record layout other than this format's, a record, present or not, whose
    // entry and padding reach past the file);
    // 6 the table cannot be read (a data start below the records' end or past the file), or the
    // file cannot be mounted. A checksum of eight zero bytes opens under any title id. Closes a
    // container this reader held first.
    zk_int32 OpenContainer(const zk_wchar* path, const SLContentFormat& format, bool mount);
    // Unmounts and frees what the reader holds; 0.
    zk_int32 CloseContainer();

    bool IsOpen() const { return m_buffer != nullptr; }
    bool IsMounted() const { return m_mounted; }
    zk_uint64 GetFileSize() const { return m_fileSize; }
    // The entry's 32-byte record inside the reader's buffer; null when the container has none, or
    // only a record without the present bit (which the mounted device does not present either).
    const zk_uint8* FindRecord(const ZKTX::ZKWString& name) const;
    // The record's offset in the file.
    zk_uint32 GetRecordOffset(const zk_uint8* record) const {
        return static_cast<zk_uint32>(record - m_buffer);
    }

private:
    zk_uint8* m_buffer;
    zk_uint64 m_bufferSize;
    zk_uint64 m_fileSize;
    ZKIO::ZKBinder4Header* m_header;
    bool m_mounted;
};

// Reads one requested entry of a load content from the mounted container: 0 (the slot then holds
// the data and its length); 5 missing entry or size 0; 4 broken entry (not a plain file, a digest
// that does not match, a length larger than the entry, a short or undecipherable read); 7 no
// memory or a stream that cannot be opened.
zk_int32 ReadEntry(SLLoadSlot& slot, const SLCipherContext& cipher);

// Writes a whole new container for the content at the path (source
// win32/Operation/SLBindOperation_win32): entries the content lacks are carried over unchanged
// from the old file when it has them with a matching digest, else written as zeros of the declared
// size (left out when that size is 0). The image goes to a new file beside the old one, which is
// flushed to the disk and then renamed over it, so a failure leaves the old file whole. 0; 6 a
// write or allocation failure; 7 no memory for the work table.
zk_int32 WriteContainer(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher);

// Rewrites one entry of the open container in place (source win32/Operation/SLSaveOperation_win32):
// the entry's room, then its record when the stored size changed; every other byte of the file
// stays. Entries 0 to 5 answer 0 at once. 0; 7 the container has no such entry; 6 a stored size of
// 2^31 or more, a room of 2^31 or more or too small for the new data, or a failed write.
zk_int32 UpdateEntry(const zk_wchar* path, const SLSaveSlot& slot, const SLContainerReader& reader,
                     const SLCipherContext& cipher);

// True when the container at the path opens and has every entry the content carries, each with
// room for its new stored size.
bool EntriesFit(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher);

// The file size a whole write of the content needs with the old container (which may be closed)
// to carry entries over from: the header, a record per written entry, the names and the entries.
zk_uint64 NeededSize(const SLContainerReader& reader, const SLSaveContent& content, const SLCipherContext& cipher);

// 0 enough space for a whole write of the content; 2 not enough; the storage state (1 or 3) when
// it is not 0. The old file's size does not count as free: the new file is written in full beside
// it before it replaces it.
zk_int32 FreeSpaceCheck(const SLSaveContent& content, const SLStorage* storage, const zk_wchar* path,
                        const SLCipherContext& cipher);

// The bytes free to the caller on the folder's volume; false when that cannot be told. The default
// asks statvfs about the folder's native path; tests install their own to say "no space".
typedef bool (*SLFreeSpaceQuery)(const ZKTX::ZKWString& folder, zk_uint64* freeBytes);
// Answers the previous query; null restores the default.
SLFreeSpaceQuery SetFreeSpaceQuery(SLFreeSpaceQuery query);

// 0 when a file exists at the path, 6 when not.
zk_int32 FileExistsCheck(const zk_wchar* path);

namespace detail {

// The sizes the container writers check as internal invariants. A test hook may change one just
// before its check to reach the check's stop; the game installs none.
enum class SLSizeCheck : zk_int32 {
    kBindBufferSize,      // the encrypted size plus padding, against the entry's buffer
    kBindFileSize,        // the final write position, against the image's end
    kBindAlignment,       // the final write position, whose alignment is checked
    kUpdateRoom,          // the entry's room, against the new stored size
    kUpdateEncryptedSize, // the encrypted size, against the stored size less the digest
};
typedef void (*SLSizeCheckHook)(SLSizeCheck check, zk_uint64& value);
// Answers the previous hook; null removes it.
SLSizeCheckHook SetSizeCheckHook(SLSizeCheckHook hook);
void ApplySizeCheckHook(SLSizeCheck check, zk_uint64& value);

}  // namespace detail

}  // namespace SaveLoad2
