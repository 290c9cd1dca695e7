#include "tov/host/values.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace Kra {

namespace detail {

namespace {

// The work list of the release under way on this thread, or null. A plain pointer to
// the outermost call's own list: nothing here needs destroying at thread exit, so
// values released during static destruction are handled the same way.
thread_local std::vector<std::shared_ptr<const object[]>>* pending = nullptr;

}  // namespace

void release_nested(std::shared_ptr<const object[]> array) noexcept {
    if (pending != nullptr) {
        // Inside a release: the values of this array are dropped later, from the loop.
        try {
            pending->push_back(std::move(array));
        } catch (const std::bad_alloc&) {
            // push_back changed nothing; the array goes here, nesting one level deeper.
        }
        return;
    }
    std::vector<std::shared_ptr<const object[]>> work;
    pending = &work;
    array.reset();  // may append the arrays of the values it held
    while (!work.empty()) {
        std::shared_ptr<const object[]> next = std::move(work.back());
        work.pop_back();
        next.reset();  // may append again
    }
    pending = nullptr;
}

}  // namespace detail

std::size_t MatVal::element_count(std::int32_t rows, std::int32_t cols) {
    if (rows < 0 || cols < 0) throw std::invalid_argument("matrix: negative size");
    const auto r = static_cast<std::uint64_t>(rows);
    const auto c = static_cast<std::uint64_t>(cols);
    // rows and cols are below 2^31, so the product fits 64 bits; refuse counts that
    // could not be indexed by the 32-bit offsets of the host.
    const std::uint64_t n = r * c;
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::invalid_argument("matrix: element count overflows");
    return static_cast<std::size_t>(n);
}

DoubleBuffer MatVal::allocate(std::size_t n) {
    return DoubleBuffer(std::make_shared_for_overwrite<double[]>(n == 0 ? 1 : n), n);
}

ObjectBuffer MatVal::allocate_nested(std::size_t n) {
    return ObjectBuffer(std::make_shared<object[]>(n == 0 ? 1 : n), n);
}

MatVal::MatVal(DoubleArray re, DoubleArray im, std::int32_t rows, std::int32_t cols)
    : MatVal(std::move(re), std::move(im), rows, cols, rows, 0) {}

MatVal::MatVal(DoubleArray re, std::int32_t n) : MatVal(std::move(re), nullptr, n, 1) {}

MatVal::MatVal(DoubleArray re, DoubleArray im, std::int32_t rows, std::int32_t cols, std::int32_t stride,
               std::int32_t offset)
    : data_{rows, cols, stride}, offset_(offset), re_(std::move(re)), im_(std::move(im)) {
    const std::size_t n = element_count(rows, cols);
    if (stride < rows) throw std::invalid_argument("matrix: stride below the row count");
    if (offset < 0) throw std::invalid_argument("matrix: negative offset");
    if (!re_) throw std::invalid_argument("matrix: no real array");
    length_ = re_.size();
    if (im_ && im_.size() < length_) length_ = im_.size();
    if (n != 0) {
        // Index of the last element: offset + (cols - 1) * stride + rows - 1, in 64 bits.
        const std::uint64_t last = static_cast<std::uint64_t>(offset) +
                                   static_cast<std::uint64_t>(cols - 1) * static_cast<std::uint64_t>(stride) +
                                   static_cast<std::uint64_t>(rows - 1);
        if (last >= length_) throw std::invalid_argument("matrix: window does not fit its storage");
    }
}

MatVal::MatVal(ObjectArray nested, std::int32_t rows, std::int32_t cols)
    : data_{rows, cols, rows}, offset_(0), length_(element_count(rows, cols)), nested_(std::move(nested)) {
    if (!nested_) throw std::invalid_argument("matrix: no nested elements");
    if (nested_.size() < length_) throw std::invalid_argument("matrix: fewer nested elements than the shape");
}

const object& MatVal::nested_at(std::int32_t i, std::int32_t j) const noexcept {
    return nested_[static_cast<std::size_t>(j) * static_cast<std::size_t>(data_.m_rows) + static_cast<std::size_t>(i)];
}

}  // namespace Kra
