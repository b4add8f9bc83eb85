#pragma once

namespace foundation {

// Owns one open POSIX file descriptor and closes it once. Move-only; used by one thread at a time.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd; }
    bool isValid() const { return fd >= 0; }
    int release();
    // Closes now; answers false when close reported an error (data may not have reached the disk).
    bool close();

  private:
    int fd = -1;
};

} // namespace foundation
