// SPDX-License-Identifier: MIT
#include "platform/DescriptorOutput.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace platform {

// Buffers stream output in front of a descriptor and keeps the errno of the first failed write.
// Small writes collect in buffer_, and overflow, sync and the destructor empty it through Drain,
// while large ones bypass it. Once error_ is set, WriteAll refuses everything. FlushError should
// be called before destruction, since the destructor's own drain reports to nobody.
DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer()
{
    Drain();
}

bool DescriptorBuffer::WriteAll(const char* bytes, size_t count)
{
    // After a failure nothing more is written: the output has a hole.
    if (error_ != 0)
        return false;
    while (count > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t written = write(fd_, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

bool DescriptorBuffer::Drain()
{
    const bool written = WriteAll(pbase(), size_t(pptr() - pbase()));
    // Empties the buffer even after a failure, so those bytes are dropped and not retried.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

int DescriptorBuffer::overflow(int c)
{
    if (!Drain())
        return traits_type::eof();
    // Called with eof, this only drains; not_eof then returns a value that does not read as
    // failure.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync()
{
    return Drain() ? 0 : -1;
}

std::streamsize DescriptorBuffer::xsputn(const char* bytes, std::streamsize count)
{
    // Draining first keeps the bytes in order. Otherwise count is at most the buffer's 65536, so
    // it fits pbump's int.
    if (count > epptr() - pptr()) {
        // Larger than the room left: what is buffered, then the bytes themselves.
        if (!Drain() || !WriteAll(bytes, size_t(count)))
            return 0;
        return count;
    }
    traits_type::copy(pptr(), bytes, size_t(count));
    pbump(int(count));
    return count;
}

int FlushError(std::ostream& out)
{
    out.flush();
    // The recorded errno comes first because the stream's state tells only that something failed.
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->Error() != 0)
        return buffer->Error();
    return out ? 0 : EIO;
}

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

} // namespace platform
