// Host value interface: the complex scalar record, the host scalar and matrix,
// the range value and the untyped value that every entry point takes and returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace Kra {

// The complex scalar record every kernel reads and writes.
struct num_val {
    double rp = 0.0;
    double ip = 0.0;
    constexpr num_val() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a real number is a complex one
    constexpr num_val(double r) : rp(r), ip(0.0) {}
    constexpr num_val(double r, double i) : rp(r), ip(i) {}
};

// Host scalar.
struct NumVal {
    num_val Data;
    constexpr NumVal() = default;
    constexpr NumVal(double rp, double ip) : Data(rp, ip) {}
    constexpr explicit NumVal(const num_val& d) : Data(d) {}
};

// Shape record of a host matrix: element (i, j) lies at m_offset + j * m_anr + i.
struct mat_val {
    std::int32_t m_rows = 0;
    std::int32_t m_cols = 0;
    std::int32_t m_anr = 0;  // column stride of the storage
};

class object;

namespace detail {

// Drops one reference to an array of host values without recursing into the values
// it holds: when a release is already under way on this thread, the array joins that
// release's work list and is dropped from the loop there; otherwise this call becomes
// that loop. However deeply values nest, the stack stays two levels deep. (Only
// should the work list fail to grow for want of memory is the array dropped where it
// is, recursing as deep as its values nest.)
void release_nested(std::shared_ptr<const object[]> array) noexcept;

template <class T>
inline constexpr bool holds_values = std::is_same_v<std::remove_const_t<T>, object>;

}  // namespace detail

// Shared, immutable storage of a matrix's parts that knows how many elements it
// holds, so that a matrix can refuse an array shorter than its shape declares.
template <class T>
class SharedArray {
public:
    SharedArray() noexcept = default;
    // NOLINTNEXTLINE(google-explicit-constructor): no array, as for a real matrix's imaginary part
    SharedArray(std::nullptr_t) noexcept {}
    // `p` holds (at least) n elements; a null `p` holds none.
    SharedArray(std::shared_ptr<const T[]> p, std::size_t n) noexcept : p_(std::move(p)), n_(p_ ? n : 0) {}
    SharedArray(const SharedArray&) noexcept = default;
    SharedArray(SharedArray&& o) noexcept : p_(std::move(o.p_)), n_(o.n_) { o.n_ = 0; }
    // The array given up goes through the destructor of the by-value operand.
    SharedArray& operator=(SharedArray o) noexcept {
        p_.swap(o.p_);
        std::swap(n_, o.n_);
        return *this;
    }
    ~SharedArray() {
        if constexpr (detail::holds_values<T>)
            if (p_) detail::release_nested(std::move(p_));
    }

    const T* get() const noexcept { return p_.get(); }
    std::size_t size() const noexcept { return n_; }
    const T& operator[](std::size_t i) const noexcept { return p_[i]; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    friend bool operator==(const SharedArray& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
    const std::shared_ptr<const T[]>& shared() const noexcept { return p_; }

private:
    std::shared_ptr<const T[]> p_;
    std::size_t n_ = 0;
};

using DoubleArray = SharedArray<double>;
using ObjectArray = SharedArray<object>;

// Fresh storage being filled, for results: writable until it is handed to a matrix,
// which then shares it read-only.
template <class T>
class SharedBuffer {
public:
    SharedBuffer() noexcept = default;
    // NOLINTNEXTLINE(google-explicit-constructor): no storage (yet)
    SharedBuffer(std::nullptr_t) noexcept {}
    SharedBuffer(std::shared_ptr<T[]> p, std::size_t n) noexcept : p_(std::move(p)), n_(p_ ? n : 0) {}
    SharedBuffer(const SharedBuffer&) noexcept = default;
    SharedBuffer(SharedBuffer&& o) noexcept : p_(std::move(o.p_)), n_(o.n_) { o.n_ = 0; }
    SharedBuffer& operator=(SharedBuffer o) noexcept {
        p_.swap(o.p_);
        std::swap(n_, o.n_);
        return *this;
    }
    ~SharedBuffer() {
        if constexpr (detail::holds_values<T>)
            if (p_) detail::release_nested(std::move(p_));
    }

    T* get() const noexcept { return p_.get(); }
    std::size_t size() const noexcept { return n_; }
    T& operator[](std::size_t i) const noexcept { return p_[i]; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // NOLINTBEGIN(google-explicit-constructor): a buffer is passed where an array is read
    operator SharedArray<T>() const& noexcept { return SharedArray<T>(p_, n_); }
    operator SharedArray<T>() && noexcept { return SharedArray<T>(std::move(p_), n_); }
    // NOLINTEND(google-explicit-constructor)

private:
    std::shared_ptr<T[]> p_;
    std::size_t n_ = 0;
};

using DoubleBuffer = SharedBuffer<double>;
using ObjectBuffer = SharedBuffer<object>;

// Host matrix: real and optional imaginary arrays of doubles in column-major order,
// possibly a window (offset, stride) into larger arrays shared with other matrices.
// Every constructor validates the window against the storage it is given, so a matrix
// that exists can be walked without ever reading outside its arrays. The fields are
// read-only: a window is a new matrix, never a changed one.
class MatVal {
public:
    // Every constructor throws std::invalid_argument, before anything can read the
    // arrays, for a negative size, an element count above 2^31 - 1, a missing array
    // or an array shorter than the shape declares.

    // Dense column-major arrays of rows * cols elements; `im` null makes the matrix real.
    MatVal(DoubleArray re, DoubleArray im, std::int32_t rows, std::int32_t cols);
    // Real column vector of n elements.
    MatVal(DoubleArray re, std::int32_t n);
    // General window: element (i, j) at offset + j * stride + i of the arrays; also
    // refuses a stride below the row count, a negative offset and a window that
    // reaches past the end of either array.
    MatVal(DoubleArray re, DoubleArray im, std::int32_t rows, std::int32_t cols, std::int32_t stride,
           std::int32_t offset);
    // A matrix of nested host values (dense, column-major).
    MatVal(ObjectArray nested, std::int32_t rows, std::int32_t cols);

    // Fresh dense storage of n doubles, for results: allocated once, contents unspecified.
    static DoubleBuffer allocate(std::size_t n);
    // Fresh storage of n null host values, for matrices of nested values.
    static ObjectBuffer allocate_nested(std::size_t n);
    // Number of elements rows * cols, refusing negative sizes and overflow.
    static std::size_t element_count(std::int32_t rows, std::int32_t cols);

    const mat_val& Data() const noexcept { return data_; }
    std::int32_t m_offset() const noexcept { return offset_; }
    const double* m_rarr() const noexcept { return re_.get(); }
    const double* m_iarr() const noexcept { return im_.get(); }
    const DoubleArray& real_storage() const noexcept { return re_; }
    const DoubleArray& imag_storage() const noexcept { return im_; }
    const ObjectArray& nested_storage() const noexcept { return nested_; }
    // Elements the arrays hold (the shorter of the two for a complex matrix): the bound
    // every window into this storage is checked against.
    std::size_t storage_length() const noexcept { return length_; }

    bool HasPtrs() const noexcept { return nested_ != nullptr; }
    bool IsRealMatrix() const noexcept { return !HasPtrs() && im_ == nullptr; }
    std::int32_t Rows() const noexcept { return data_.m_rows; }
    std::int32_t Cols() const noexcept { return data_.m_cols; }
    std::size_t size() const noexcept {
        return static_cast<std::size_t>(data_.m_rows) * static_cast<std::size_t>(data_.m_cols);
    }
    // Storage index of element (i, j).
    std::size_t index(std::int32_t i, std::int32_t j) const noexcept {
        return static_cast<std::size_t>(offset_) + static_cast<std::size_t>(j) * static_cast<std::size_t>(data_.m_anr) +
               static_cast<std::size_t>(i);
    }
    // Nested element (i, j) of a matrix whose HasPtrs is true.
    const object& nested_at(std::int32_t i, std::int32_t j) const noexcept;

private:
    mat_val data_{};
    std::int32_t offset_ = 0;
    std::size_t length_ = 0;
    DoubleArray re_;
    DoubleArray im_;
    ObjectArray nested_;
};

// Host string: UTF-16 code units, shared and immutable.
using String = std::shared_ptr<const std::u16string>;

}  // namespace Kra

namespace Oru {

// The host's range value. The library only tests whether a value is one; identity
// matters (`as_range` returns the very value it was given), so it lives behind a
// shared pointer in the untyped value.
struct Range {
    double first = 0.0;
    double last = 0.0;
};

}  // namespace Oru

namespace Kra {

// Untyped host value: null, scalar, matrix, string, range or boxed boolean.
// A scalar is held inline, so passing and returning scalars never allocates.
class object {
public:
    struct Null {};
    using Storage = std::variant<Null, NumVal, MatVal, String, std::shared_ptr<const Oru::Range>, bool>;

    object() noexcept = default;
    // NOLINTBEGIN(google-explicit-constructor): every host value converts to the untyped one where it is passed
    object(std::nullptr_t) noexcept {}
    object(const NumVal& n) noexcept : v_(n) {}
    object(NumVal&& n) noexcept : v_(n) {}
    object(const MatVal& m) : v_(m) {}
    object(MatVal&& m) noexcept : v_(std::move(m)) {}
    object(String s) noexcept : v_(std::move(s)) {}
    object(std::shared_ptr<const Oru::Range> r) noexcept : v_(std::move(r)) {}
    // NOLINTEND(google-explicit-constructor)
    // NOLINTNEXTLINE(bugprone-exception-escape): putting a bool into the variant cannot throw
    static object boolean(bool b) noexcept {
        object o;
        o.v_ = b;
        return o;
    }
    static object string(std::u16string s) { return object(std::make_shared<const std::u16string>(std::move(s))); }
    static object range(double first, double last) {
        return object(std::make_shared<const Oru::Range>(Oru::Range{first, last}));
    }

    bool is_null() const noexcept { return std::holds_alternative<Null>(v_); }
    const NumVal* as_num() const noexcept { return std::get_if<NumVal>(&v_); }
    NumVal* as_num() noexcept { return std::get_if<NumVal>(&v_); }
    const MatVal* as_mat() const noexcept { return std::get_if<MatVal>(&v_); }
    const std::u16string* as_string() const noexcept {
        auto p = std::get_if<String>(&v_);
        return p ? p->get() : nullptr;
    }
    const Oru::Range* as_range() const noexcept {
        auto p = std::get_if<std::shared_ptr<const Oru::Range>>(&v_);
        return p ? p->get() : nullptr;
    }
    const bool* as_bool() const noexcept { return std::get_if<bool>(&v_); }
    const Storage& storage() const noexcept { return v_; }

private:
    Storage v_;
};

}  // namespace Kra
