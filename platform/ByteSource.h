#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pasdeps {

// Where a reader takes a file's bytes from, a chunk at a time, so that one
// reading of a file can feed more than one reader.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies the next bytes, at most `capacity`, into `into` and returns how
    // many; 0 only at the end, after which nothing more is asked. Fewer than
    // `capacity` says nothing about the end: pipes, FIFOs, /proc files and
    // network or FUSE file systems return less long before it. Raises
    // EFOpenError when the bytes cannot be read.
    virtual std::size_t Read(char* into, std::size_t capacity) = 0;

    // The file the bytes come from, for messages.
    virtual const std::string& Path() const = 0;
};

// The bytes of one file, read straight from the system.
class FileByteSource : public ByteSource {
public:
    FileByteSource() = default;
    explicit FileByteSource(const std::string& path) { Open(path); }
    ~FileByteSource() override { Close(); }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Closes the previous file and opens this one; raises EFOpenError with the
    // system's reason when it cannot be opened. A folder opens, and its first
    // read fails with "Is a directory".
    void Open(const std::string& path);
    void Close() noexcept;

    std::size_t Read(char* into, std::size_t capacity) override;
    const std::string& Path() const override { return path_; }

private:
    ssize_t ReadOnce(char* into, std::size_t capacity);

    std::string path_;
    int fd_ = -1;
    bool blocking_ = false;  // switched on for a FIFO that has a writer
};

// Bytes held in memory by the caller, handed out as a file would give them.
class MemoryByteSource : public ByteSource {
public:
    // `bytes` must outlive the source.
    explicit MemoryByteSource(std::string_view bytes, std::string path = {})
        : bytes_(bytes), path_(std::move(path)) {}

    std::size_t Read(char* into, std::size_t capacity) override;
    const std::string& Path() const override { return path_; }

private:
    std::string_view bytes_;  // what is left
    std::string path_;
};

}  // namespace pasdeps
