/*
 * Moves, releases and closes the owned descriptor; release hands the number over and leaves -1, so
 * a later close or the destructor does nothing.
 */
#include "platform/foundation/FileDescriptor.h"

#include <unistd.h>

namespace foundation {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // A self-move would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    close();
}

int FileDescriptor::release() {
    int released = fd;
    fd = -1;
    return released;
}

bool FileDescriptor::close() {
    if (fd < 0) {
        return true;
    }
    // fd is already -1 before ::close runs, so a failed close is never tried again.
    return ::close(release()) == 0;
}

} // namespace foundation
