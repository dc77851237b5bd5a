#pragma once
// Reads a fuzzer's bytes as choices and pieces: numbers from the end of the input, pieces of
// bytes from its front, so a mutation of one rarely shifts the other. The harnesses build
// with the project's own compiler too (the tests replay them), so this stands in for the
// clang-only helper and takes the bytes the same way.

#include <QByteArray>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace stelvar::fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t remaining() const { return m_size; }

    // A number in min..max from up to sizeof(T) bytes taken at the end, high byte first;
    // min when no byte is left.
    template <typename T> T integralInRange(T min, T max) {
        static_assert(std::is_integral_v<T>);
        const uint64_t range = uint64_t(max) - uint64_t(min);
        uint64_t result = 0;
        for (size_t offset = 0;
             offset < sizeof(T) * CHAR_BIT && (range >> offset) > 0 && m_size != 0;
             offset += CHAR_BIT) {
            --m_size;
            result = (result << CHAR_BIT) | m_data[m_size];
        }
        if (range != std::numeric_limits<uint64_t>::max())
            result %= range + 1;
        return T(uint64_t(min) + result);
    }

    // The next length bytes from the front, fewer when fewer are left.
    QByteArray bytes(size_t length) {
        if (length > m_size)
            length = m_size;
        const QByteArray out(reinterpret_cast<const char*>(m_data), qsizetype(length));
        m_data += length;
        m_size -= length;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

} // namespace stelvar::fuzz
