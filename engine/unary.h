// Unary lifting: a one-argument complex operation applied to a scalar (opN) and,
// element by element in column-major order, to a matrix (opM).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "engine/errors.h"
#include "engine/policies.h"
#include "tov/host/values.h"

namespace Tov {

namespace detail {

struct Walk {
    std::int32_t rows, cols, stride;
    std::size_t offset, n;
    explicit Walk(const Kra::MatVal& x)
        : rows(x.Data().m_rows), cols(x.Data().m_cols), stride(x.Data().m_anr),
          offset(static_cast<std::size_t>(x.m_offset())), n(x.size()) {}
    // The source is one run of storage when its columns follow each other directly.
    bool contiguous() const noexcept { return stride == rows || cols <= 1; }
    std::size_t col(std::int32_t j) const noexcept {
        return offset + static_cast<std::size_t>(j) * static_cast<std::size_t>(stride);
    }
};

inline Kra::MatVal make_result(Kra::DoubleBuffer re, Kra::DoubleBuffer im, const Walk& w) {
    return Kra::MatVal(std::move(re), std::move(im), w.rows, w.cols);
}

// Applies f(dst, src, count) to each run of source elements: one run for a
// contiguous source, else one per column. Destination runs are dense. A matrix without
// elements has no runs, whatever its other dimension, offset and stride: nothing is
// walked and no position in its storage is formed.
template <class F>
inline void for_runs(const Walk& w, F&& f) {
    if (w.n == 0) return;
    if (w.contiguous()) {
        f(std::size_t{0}, w.offset, w.n);
    } else {
        const auto rows = static_cast<std::size_t>(w.rows);
        for (std::int32_t j = 0; j < w.cols; ++j) f(static_cast<std::size_t>(j) * rows, w.col(j), rows);
    }
}

// The imaginary parts of a result from a real source that turns complex only where
// an answer does: no array until the first element whose imaginary part is not 0 (NaN
// included); that element's predecessors then read +0, and every later part is stored
// with a -0 read as +0.
class LazyImag {
public:
    explicit LazyImag(std::size_t n) noexcept : n_(n) {}

    void put(std::size_t at, double ip) {
        if (im_) {
            im_[at] = ip != 0.0 ? ip : 0.0;
        } else if (ip != 0.0) {
            im_ = Kra::MatVal::allocate(n_);
            std::memset(im_.get(), 0, at * sizeof(double));
            im_[at] = ip;
        }
    }

    // Parts known to be 0 for count elements from at (nothing to write while the array
    // does not exist: it is created zero-filled up to its first part).
    void put_zeros(std::size_t at, std::size_t count) noexcept {
        if (im_) std::memset(im_.get() + at, 0, count * sizeof(double));
    }

    // The array, or none when every part was 0.
    Kra::DoubleBuffer take() noexcept { return std::move(im_); }

private:
    Kra::DoubleBuffer im_;
    std::size_t n_;
};

// The imaginary parts of a result that comes back real when every one equals 0. Each
// part is stored with +0 added: that turns a -0 into +0 and leaves every other value
// as it is, so a stored part is +0 exactly when the answer's imaginary part equals 0,
// and a run learns whether any part is not 0 from the OR of the stored bits.
class ImagUnlessZero {
public:
    explicit ImagUnlessZero(std::size_t n) : im_(Kra::MatVal::allocate(n)) {}

    double* data() const noexcept { return im_.get(); }

    // Stores the part and gives its bits, for the run's OR.
    static std::uint64_t put(double& slot, double ip) noexcept {
        const double v = ip + 0.0;
        slot = v;
        return std::bit_cast<std::uint64_t>(v);
    }
    // The OR of the bits put in one run.
    void end_run(std::uint64_t any) noexcept { used_ |= any != 0; }

    // The array, or none when every part was 0.
    Kra::DoubleBuffer take() noexcept { return used_ ? std::move(im_) : nullptr; }

private:
    Kra::DoubleBuffer im_;
    bool used_ = false;
};

}  // namespace detail

// A tag may also offer real_block(in, out, count), giving out[k] = real(in[k]) bit for
// bit for a whole run at once (for kernels that gain from evaluating several elements
// side by side); the real loop then hands it each run.
template <class Tag>
concept HasRealBlock = requires(const double* in, double* out, std::size_t n) {
    Tag::real_block(in, out, n);
};

// Real source, policy Rr: the tag's real function of each element.
template <class Tag>
Kra::MatVal VectorizeRealWithRealOp(const Kra::MatVal& x) {
    const detail::Walk w(x);
    auto re = Kra::MatVal::allocate(w.n);
    const double* __restrict src = x.m_rarr();
    double* __restrict dst = re.get();
    detail::for_runs(w, [&](std::size_t d, std::size_t s, std::size_t count) {
        const double* __restrict in = src + s;
        double* __restrict out = dst + d;
        if constexpr (HasRealBlock<Tag>) Tag::real_block(in, out, count);
        else
            for (std::size_t k = 0; k < count; ++k) out[k] = Tag::real(in[k]);
    });
    return detail::make_result(std::move(re), nullptr, w);
}

// Real source, policy Rc: the complex operation on x + 0i, real part kept; the real
// loop above with that as the element's function.
template <class Tag>
struct RealPartOf {
    static double real(double x) {
        Kra::num_val r;
        Tag::op(r, Kra::num_val(x, 0.0));
        return r.rp;
    }
};
template <class Tag>
Kra::MatVal VectorizeRealOp(const Kra::MatVal& x) {
    return VectorizeRealWithRealOp<RealPartOf<Tag>>(x);
}

// A tag under Nc may offer real_prefix(in, out, count): it computes out[k] = real part
// of the answer for the leading elements whose answers are real, bit for bit, and
// returns how many it did; the element loop takes the rest of the run.
template <class Tag>
concept HasRealPrefix = requires(const double* in, double* out, std::size_t n) {
    { Tag::real_prefix(in, out, n) } -> std::same_as<std::size_t>;
};

// Real source, policy Nc: both parts kept; the imaginary array is created at the
// first element whose answer has an imaginary part not equal to 0 (NaN included).
template <class Tag>
Kra::MatVal VectorizeNcRealOp(const Kra::MatVal& x) {
    const detail::Walk w(x);
    auto re = Kra::MatVal::allocate(w.n);
    detail::LazyImag im(w.n);
    const double* __restrict src = x.m_rarr();
    double* __restrict dst = re.get();
    detail::for_runs(w, [&](std::size_t d, std::size_t s, std::size_t count) {
        std::size_t k = 0;
        if constexpr (HasRealPrefix<Tag>) {
            k = Tag::real_prefix(src + s, dst + d, count);
            im.put_zeros(d, k);
        }
        for (; k < count; ++k) {
            Kra::num_val r;
            Tag::op(r, Kra::num_val(src[s + k], 0.0));
            dst[d + k] = r.rp;
            im.put(d + k, r.ip);
        }
    });
    return detail::make_result(std::move(re), im.take(), w);
}

// Complex source: both parts; the result stays real unless some answer has an
// imaginary part not equal to 0 (a -0 counts as zero, a NaN does not).
template <class Op>
Kra::MatVal VectorizeCplxOp(const Kra::MatVal& x) {
    const detail::Walk w(x);
    auto re = Kra::MatVal::allocate(w.n);
    detail::ImagUnlessZero im(w.n);
    const double* __restrict sr = x.m_rarr();
    const double* __restrict si = x.m_iarr();
    double* __restrict dr = re.get();
    double* __restrict di = im.data();
    detail::for_runs(w, [&](std::size_t d, std::size_t s, std::size_t count) {
        const double* __restrict xr = sr + s;
        const double* __restrict xi = si + s;
        double* __restrict yr = dr + d;
        double* __restrict yi = di + d;
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < count; ++k) {
            Kra::num_val r;
            Op::op(r, Kra::num_val(xr[k], xi[k]));
            yr[k] = r.rp;
            any |= detail::ImagUnlessZero::put(yi[k], r.ip);
        }
        im.end_run(any);
    });
    return detail::make_result(std::move(re), im.take(), w);
}

template <class Policy, bool AnyShape>
struct UnaryLift {
    using tag = typename Policy::tag;

    static void op(Kra::num_val& r, const Kra::num_val& a) { tag::op(r, a); }

    // The scalar path writes into the new scalar r (see core/src/dispatch.h).
    static void opN(Kra::NumVal& r, const Kra::NumVal& a) { tag::op(r.Data, a.Data); }

    static Kra::MatVal opM(const Kra::MatVal& a) {
        if (!AnyShape && a.Data().m_cols != 1) Throw(Msg::MustBeVector, 1);
        if (a.HasPtrs()) Throw(Msg::NotNested, 1);
        if (a.m_iarr() == nullptr) {
            if constexpr (Policy::path == RealPath::Real) return VectorizeRealWithRealOp<tag>(a);
            else if constexpr (Policy::path == RealPath::Drop) return VectorizeRealOp<tag>(a);
            else return VectorizeNcRealOp<tag>(a);
        }
        return VectorizeCplxOp<UnaryLift>(a);
    }
};

// Accepts a scalar or a single-column matrix.
template <class Policy>
struct UnaryVectorOp : UnaryLift<Policy, false> {};

// Accepts a scalar or a matrix of any shape.
template <class Policy>
struct UnaryMappedOp : UnaryLift<Policy, true> {};

}  // namespace Tov
