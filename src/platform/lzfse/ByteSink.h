#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lzfse {

// The caller's output buffer while encoding: appends while the bytes fit, and remembers when
// they did not.
class ByteSink {
public:
    ByteSink(std::uint8_t* data, std::size_t capacity)
        : data_(data)
        , capacity_(capacity)
    {
    }

    bool write(const void* bytes, std::size_t n)
    {
        if (overflow_ || capacity_ - size_ < n) {
            overflow_ = true;
            return false;
        }
        if (n > 0)
            std::memcpy(data_ + size_, bytes, n);
        size_ += n;
        return true;
    }

    bool overflow() const { return overflow_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    bool overflow_ = false;
};

} // namespace lzfse
