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
    // another title id, a record layout other than this format's, or a record table that
    // CheckRecordTable refuses, with a trace line naming the file and the record);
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
    // The open table's record (one FindRecord answered) still has a room an in-place rewrite may
    // fill: at or after the data start, 16-aligned, inside the file as opened, and clear of every
    // other record's room. O(count).
    bool IsRoomSound(const zk_uint8* record) const;
    // The records with the present bit: the entries the mounted device presents.
    zk_uint64 CountPresentRecords() const;

private:
    zk_uint8* m_buffer;
    zk_uint64 m_bufferSize;  // the data start: the header, the records and the names
    zk_uint64 m_fileSize;
    zk_uint64 m_count;
    ZKIO::ZKBinder4Header* m_header;
    bool m_mounted;
};

// The record table of a container (table: the file's first dataStart bytes, whose header the
// binder reader accepted) is sound when every present record has this format's flags (0x50: a
// digest and nothing else), and every record, present or not, has a room (stored size
// plus padding) of at most 2^31 - 1 bytes that starts at or after the data start on a 16-byte
// boundary, ends inside the file and overlaps no other record's room, and a name inside the names
// block; and when the names start right after the last counted record and the data start is the
// end of those names rounded up to 16, so a count that leaves records out (or counts too many)
// is found. Null when sound; otherwise the reason, with the record at fault in badRecord (count
// for a fault of the table as a whole). O(count log count).
const char* CheckRecordTable(const zk_uint8* table, zk_uint64 count, zk_uint64 dataStart, zk_uint64 fileSize,
                             zk_uint64& badRecord);

// Reads one requested entry of a load content from the mounted container: 0 (the slot then holds
// the data and its length); 5 missing entry or size 0; 4 broken entry, with a trace line (not a
// plain file, a digest that does not match, ciphertext that is not whole blocks behind an IV, a
// length whose plaintext does not end in the last block, pad bytes that do not hold their count,
// a short or undecipherable read, or, when declaredSize is not 0, a length other than it); 6 the
// title enciphers its saves and the context has no key (nothing is read); 7 no memory or a stream
// that cannot be opened or read. A length whose plaintext fills its last block exactly cannot be
// told from its pad bytes; declaredSize catches it for fixed-size entries.
zk_int32 ReadEntry(SLLoadSlot& slot, const SLCipherContext& cipher, zk_uint32 declaredSize = 0);

// Writes a whole new container for the content at the path (source
// win32/Operation/SLBindOperation_win32): entries the content lacks are carried over unchanged
// from the old file when it has them with a matching digest, else written as zeros of the declared
// size (left out when that size is 0). The image goes to a new file beside the old one, which is
// flushed to the disk and then renamed over it, so a failure leaves the old file whole. An old
// file that does not open as a container, or holds an entry that is not carried over (damaged, or
// not in the description), is kept aside as KeepFileAside does (once the new file is complete,
// just before it takes the old one's place), with a trace line, so no bytes of it are lost; when
// that fails the old file stays where it was and nothing is written. 0; 6 a write or allocation failure,
// an old file that cannot be kept aside, or a title that enciphers its saves without a key; 7 no
// memory for the work table.
zk_int32 WriteContainer(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher);

// Rewrites one entry of the open container in place (source win32/Operation/SLSaveOperation_win32):
// the entry's room, then its record when the stored size changed; every other byte of the file
// stays. Entries 0 to 5 answer 0 at once. 0; 7 the container has no such entry; 6 a stored size of
// 2^31 or more, a room of 2^31 or more, too small for the new data or no longer sound
// (SLContainerReader::IsRoomSound), a file whose size is no longer the one opened, a title that
// enciphers its saves without a key, or a failed write. Every refusal comes before the first
// write, so a refused rewrite leaves the file as it was.
zk_int32 UpdateEntry(const zk_wchar* path, const SLSaveSlot& slot, const SLContainerReader& reader,
                     const SLCipherContext& cipher);

// True when the container at the path opens and has every entry the content carries, each with
// room for its new stored size.
bool EntriesFit(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher);
// The same for an open container, each room sound as well: what an in-place save checks of every
// entry before it writes the first.
bool RoomsFit(const SLContainerReader& reader, const SLSaveContent& content, const SLCipherContext& cipher);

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
