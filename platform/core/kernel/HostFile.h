// The layer's one way to hold a host file: an owned descriptor with reads that retry after an
// interruption and never take an error for the end of the file, writes that put every byte or
// fail, and the atomic replacement by which every file the layer rewrites reaches the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

enum class HostOpen {
    Read,      // an existing file, for reading
    Write,     // an existing file, for writing
    ReadWrite, // an existing file, for both
    Create,    // created or truncated, for reading and writing
    Append,    // created when missing, for writing at its end
};

// An open host file, closed when the object ends. Failures answer false or -1 with the Win32
// last error set from the host's errno.
class HostFile {
public:
    HostFile() = default;
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile();

    // Opens the host path; a folder is refused with ERROR_ACCESS_DENIED. The answer is not open
    // when the host refuses.
    static HostFile Open(const std::string& hostPath, HostOpen mode);

    bool IsOpen() const { return m_Descriptor >= 0; }

    // Reads until count bytes or the end of the file: the bytes read, fewer only at the end, or -1
    // when the host failed (never a short count for an error).
    long Read(void* buffer, std::size_t count);
    // Writes every byte; false when the host failed part way.
    [[nodiscard]] bool WriteAll(const void* buffer, std::size_t count);
    // The new position, or -1. whence is SEEK_SET, SEEK_CUR or SEEK_END.
    long long Seek(long long offset, int whence);
    // The file's size, or -1.
    long long Size() const;
    // Cuts or extends (with zero bytes) the file to size bytes; the position does not move.
    [[nodiscard]] bool Resize(long long size);
    // Flushes the file's bytes to the disk.
    [[nodiscard]] bool Sync();
    // Closes the file; false when the host reported an error on the way (a write it had deferred).
    [[nodiscard]] bool Close();

private:
    friend class HostReplacement;
    explicit HostFile(int descriptor) : m_Descriptor(descriptor) { }

    int m_Descriptor { -1 };
};

// A new content for a host file, written to a temporary file beside it and put in its place only
// by Commit, so the old file stays whole when a write, the flush or the rename fails. A target
// that is a symbolic link stays one: the file at the end of its chain is replaced, or made
// when the link names no file yet. Dropped without Commit, the
// temporary file goes and the target is untouched.
class HostReplacement {
public:
    HostReplacement() = default;
    HostReplacement(HostReplacement&& other) noexcept;
    HostReplacement& operator=(HostReplacement&& other) noexcept;
    HostReplacement(const HostReplacement&) = delete;
    HostReplacement& operator=(const HostReplacement&) = delete;
    ~HostReplacement();

    // Makes the temporary file; not open, with the last error, when the target's folder takes no
    // new file or the target is a folder or read-only (ERROR_ACCESS_DENIED).
    static HostReplacement Begin(const std::string& hostTarget);

    bool IsOpen() const { return m_File.IsOpen(); }
    HostFile& File() { return m_File; }
    // Flushes the new content to the disk, gives it the target's permissions (0644 for a new
    // file) and renames it over the target. False, with the target as it was, on any failure.
    [[nodiscard]] bool Commit();
    // Drops the new content; the target stays as it was.
    void Abandon();

private:
    HostFile m_File;
    std::string m_Target;
    std::string m_Temporary;
};

// Reads the whole file. False, with the last error set, when it does not open, is a folder, or a
// read fails.
[[nodiscard]] bool ReadWholeHostFile(const std::string& hostPath, std::string& content);
// Replaces the whole file with content through a HostReplacement.
[[nodiscard]] bool ReplaceHostFile(const std::string& hostPath, std::string_view content);

}
