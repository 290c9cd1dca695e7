// Binary lifting: a two-argument complex operation applied to every combination of
// scalar and matrix arguments, keeping the built-in's operand order.
#pragma once

#include <cstdint>

#include "engine/errors.h"
#include "engine/policies.h"
#include "engine/unary.h"
#include "tov/host/values.h"

namespace Tov {

namespace detail {

// Runs over the elements of two matrices of one shape, each through its own stride:
// f(dst, sa, sb, count) per run. One run when both are contiguous.
// Two matrices without elements have no runs (see for_runs).
template <class F>
inline void for_runs2(const Walk& wa, const Walk& wb, F&& f) {
    if (wa.n == 0) return;
    if (wa.contiguous() && wb.contiguous()) {
        f(std::size_t{0}, wa.offset, wb.offset, wa.n);
    } else {
        const auto rows = static_cast<std::size_t>(wa.rows);
        for (std::int32_t j = 0; j < wa.cols; ++j) f(static_cast<std::size_t>(j) * rows, wa.col(j), wb.col(j), rows);
    }
}

}  // namespace detail

// ---- matrix with scalar: a is the matrix walked, b the scalar operand ----

template <class Tag>
Kra::MatVal VectorizeRealVReal(const Kra::MatVal& a, const Kra::num_val& bn) {
    const detail::Walk w(a);
    auto re = Kra::MatVal::allocate(w.n);
    const double* __restrict src = a.m_rarr();
    double* __restrict dst = re.get();
    const double b = bn.rp;
    detail::for_runs(w, [&](std::size_t d, std::size_t s, std::size_t count) {
        const double* __restrict in = src + s;
        double* __restrict out = dst + d;
        for (std::size_t k = 0; k < count; ++k) out[k] = Tag::real(in[k], b);
    });
    return detail::make_result(std::move(re), nullptr, w);
}

template <class Tag>
Kra::MatVal NcVectorizeRealVReal(const Kra::MatVal& a, const Kra::num_val& bn) {
    const detail::Walk w(a);
    auto re = Kra::MatVal::allocate(w.n);
    detail::ImagUnlessZero im(w.n);
    const double* __restrict src = a.m_rarr();
    double* __restrict dr = re.get();
    double* __restrict di = im.data();
    detail::for_runs(w, [&](std::size_t d, std::size_t s, std::size_t count) {
        const double* __restrict in = src + s;
        double* __restrict yr = dr + d;
        double* __restrict yi = di + d;
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < count; ++k) {
            Kra::num_val r;
            Tag::op(r, Kra::num_val(in[k], 0.0), bn);
            yr[k] = r.rp;
            any |= detail::ImagUnlessZero::put(yi[k], r.ip);
        }
        im.end_run(any);
    });
    return detail::make_result(std::move(re), im.take(), w);
}

// ---- two matrices of one shape, walked by row and column ----

// A tag may also offer real_block(a, b, out, count), giving out[k] = real(a[k], b[k])
// bit for bit for a whole run at once.
template <class Tag>
concept HasRealBlock2 = requires(const double* a, const double* b, double* out, std::size_t n) {
    Tag::real_block(a, b, out, n);
};

template <class Tag>
Kra::MatVal VectorizeRealVRealV(const Kra::MatVal& a, const Kra::MatVal& b) {
    const detail::Walk wa(a), wb(b);
    auto re = Kra::MatVal::allocate(wa.n);
    const double* __restrict pa = a.m_rarr();
    const double* __restrict pb = b.m_rarr();
    double* __restrict dst = re.get();
    detail::for_runs2(wa, wb, [&](std::size_t d, std::size_t sa, std::size_t sb, std::size_t count) {
        const double* __restrict x = pa + sa;
        const double* __restrict y = pb + sb;
        double* __restrict out = dst + d;
        if constexpr (HasRealBlock2<Tag>) Tag::real_block(x, y, out, count);
        else
            for (std::size_t k = 0; k < count; ++k) out[k] = Tag::real(x[k], y[k]);
    });
    return detail::make_result(std::move(re), nullptr, wa);
}

template <class Tag>
Kra::MatVal NcVectorizeRealVRealV(const Kra::MatVal& a, const Kra::MatVal& b) {
    const detail::Walk wa(a), wb(b);
    auto re = Kra::MatVal::allocate(wa.n);
    detail::LazyImag im(wa.n);
    const double* __restrict pa = a.m_rarr();
    const double* __restrict pb = b.m_rarr();
    double* __restrict dr = re.get();
    detail::for_runs2(wa, wb, [&](std::size_t d, std::size_t sa, std::size_t sb, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            Kra::num_val r;
            Tag::op(r, Kra::num_val(pa[sa + k], 0.0), Kra::num_val(pb[sb + k], 0.0));
            dr[d + k] = r.rp;
            im.put(d + k, r.ip);
        }
    });
    return detail::make_result(std::move(re), im.take(), wa);
}

// ---- both parts kept: a matrix with a complex scalar or complex matrix ----

namespace detail {

// The operands of the loops that keep both parts of every answer, read at a position
// in storage: a matrix's parts (a real matrix reads +0 as its imaginary part), or a
// scalar, which every element reads.
template <bool Complex>
struct Parts {
    const double* re;
    const double* im;
    explicit Parts(const Kra::MatVal& m) : re(m.m_rarr()), im(m.m_iarr()) {}
    Kra::num_val at(std::size_t i) const { return Kra::num_val(re[i], Complex ? im[i] : 0.0); }
};
struct Same {
    Kra::num_val v;
    Kra::num_val at(std::size_t) const { return v; }
};

// Every complex loop of a matrix with a scalar or of two matrices: Op of each pair of
// elements, both parts of the answer kept. A scalar b is walked as the matrix a is
// (wb = wa), reading its value at every position.
template <class Op, class A, class B>
Kra::MatVal vectorize_both_parts(const Walk& wa, const Walk& wb, const A& a, const B& b) {
    auto re = Kra::MatVal::allocate(wa.n);
    auto im = Kra::MatVal::allocate(wa.n);
    double* __restrict dr = re.get();
    double* __restrict di = im.get();
    for_runs2(wa, wb, [&](std::size_t d, std::size_t sa, std::size_t sb, std::size_t count) {
        double* __restrict yr = dr + d;
        double* __restrict yi = di + d;
        for (std::size_t k = 0; k < count; ++k) {
            Kra::num_val r;
            Op::op(r, a.at(sa + k), b.at(sb + k));
            yr[k] = r.rp;
            yi[k] = r.ip;
        }
    });
    return make_result(std::move(re), std::move(im), wa);
}

template <class Op, bool AComplex>
Kra::MatVal vectorize_with_scalar(const Kra::MatVal& a, const Kra::num_val& b) {
    const Walk w(a);
    return vectorize_both_parts<Op>(w, w, Parts<AComplex>(a), Same{b});
}
template <class Op, bool AComplex, bool BComplex>
Kra::MatVal vectorize_mixed(const Kra::MatVal& a, const Kra::MatVal& b) {
    const Walk wa(a), wb(b);
    return vectorize_both_parts<Op>(wa, wb, Parts<AComplex>(a), Parts<BComplex>(b));
}

}  // namespace detail

template <class Op>
Kra::MatVal VectorizeRealVCplx(const Kra::MatVal& a, const Kra::num_val& b) {
    return detail::vectorize_with_scalar<Op, false>(a, b);
}
template <class Op>
Kra::MatVal VectorizeCplxVCplx(const Kra::MatVal& a, const Kra::num_val& b) {
    return detail::vectorize_with_scalar<Op, true>(a, b);
}

template <class Op>
Kra::MatVal VectorizeRealVCplxV(const Kra::MatVal& a, const Kra::MatVal& b) {
    return detail::vectorize_mixed<Op, false, true>(a, b);
}
template <class Op>
Kra::MatVal VectorizeCplxVRealV(const Kra::MatVal& a, const Kra::MatVal& b) {
    return detail::vectorize_mixed<Op, true, false>(a, b);
}
template <class Op>
Kra::MatVal VectorizeCplxVCplxV(const Kra::MatVal& a, const Kra::MatVal& b) {
    return detail::vectorize_mixed<Op, true, true>(a, b);
}

template <class Policy, bool AnyShape>
struct BinaryLift {
    using tag = typename Policy::tag;
    using Self = BinaryLift;

    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { tag::op(r, a, b); }
    static double real(double a, double b) { return tag::real(a, b); }

    // The scalar path writes into the new scalar r (see core/src/dispatch.h).
    static void opNN(Kra::NumVal& r, const Kra::NumVal& a, const Kra::NumVal& b) { tag::op(r.Data, a.Data, b.Data); }

    static Kra::MatVal opMN(const Kra::MatVal& a, const Kra::NumVal& b) {
        if (!AnyShape && a.Data().m_cols != 1) Throw(Msg::MustBeVector, 1);
        if (a.HasPtrs()) Throw(Msg::NotNested, 1);
        if (a.m_iarr() != nullptr) return VectorizeCplxVCplx<Self>(a, b.Data);
        if (b.Data.ip != 0.0) return VectorizeRealVCplx<Self>(a, b.Data);
        if constexpr (Policy::path == RealPath::Real) return VectorizeRealVReal<tag>(a, b.Data);
        else return NcVectorizeRealVReal<tag>(a, b.Data);
    }

    static Kra::MatVal opNM(const Kra::NumVal& a, const Kra::MatVal& b) {
        if constexpr (AnyShape) return opNM_body(a, b);
        else return scalar_first_guard([&] { return opNM_body(a, b); });
    }

    static Kra::MatVal opMM(const Kra::MatVal& a, const Kra::MatVal& b) {
        if constexpr (AnyShape) {
            if (a.Data().m_rows != b.Data().m_rows || a.Data().m_cols != b.Data().m_cols)
                Throw(Msg::SizeMismatch, NoArg);
        } else {
            if (a.Data().m_cols != 1) Throw(Msg::MustBeVector, 1);
            if (b.Data().m_cols != 1) Throw(Msg::MustBeVector, 2);
            if (a.Data().m_rows != b.Data().m_rows) Throw(Msg::SizeMismatch, NoArg);
        }
        if (a.HasPtrs()) Throw(Msg::NotNested, 1);
        if (b.HasPtrs()) Throw(Msg::NotNested, 2);
        const bool ac = a.m_iarr() != nullptr, bc = b.m_iarr() != nullptr;
        if (!ac && !bc) {
            if constexpr (Policy::path == RealPath::Real) return VectorizeRealVRealV<tag>(a, b);
            else return NcVectorizeRealVRealV<tag>(a, b);
        }
        if (!ac) return VectorizeRealVCplxV<Self>(a, b);
        if (!bc) return VectorizeCplxVRealV<Self>(a, b);
        return VectorizeCplxVCplxV<Self>(a, b);
    }

private:
    // The matrix b is walked with the operands swapped back.
    static Kra::MatVal opNM_body(const Kra::NumVal& a, const Kra::MatVal& b) {
        if (!AnyShape && b.Data().m_cols != 1) Throw(Msg::MustBeVector, 2);
        if (b.HasPtrs()) Throw(Msg::NotNested, 2);
        if (b.m_iarr() != nullptr) return VectorizeCplxVCplx<Reverse<Self>>(b, a.Data);
        if (a.Data.ip != 0.0) return VectorizeRealVCplx<Reverse<Self>>(b, a.Data);
        if constexpr (Policy::path == RealPath::Real) return VectorizeRealVReal<Reverse<tag>>(b, a.Data);
        else return NcVectorizeRealVReal<Reverse<tag>>(b, a.Data);
    }
};

// Accepts scalars and single-column matrices; scalar-first calls run under the guard.
template <class Policy>
struct BinaryVectorOp : BinaryLift<Policy, false> {};

// Accepts scalars and matrices of any shape.
template <class Policy>
struct BinaryMappedOp : BinaryLift<Policy, true> {};

}  // namespace Tov
