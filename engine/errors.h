// Every message the library raises, in one place, with the shape test used by the
// string conversions and the scalar-first guard of the binary lifting.
//
// The library raises its errors one way: Throw(Msg::..., argument) (the utility
// library's Tov::Throw, which throws the host's AppException). Kernels, engine, text and
// core never construct or raise the exception themselves.
#pragma once

#include <cstdint>

#include "tov/host/exception.h"
#include "tov/host/utility.h"
#include "tov/host/values.h"

namespace Tov {

// Argument numbers: 1 and 2 name the built-in's arguments; NoArg names none. NoArg is
// the host's own constant (the same object, under a short name), not a second value.
inline constexpr const std::uint32_t& NoArg = Oru::Run::AppException::NoArgument;

namespace Msg {
inline constexpr const char* ScalarOrVector = "must be a scalar or a vector";
inline constexpr const char* ScalarOrMatrix = "must be a scalar or a matrix";
inline constexpr const char* MustBeVector = "must be vector";
inline constexpr const char* NotNested = "may not be nested";
inline constexpr const char* SizeMismatch = "array size mismatch";
inline constexpr const char* MustBeReal = "must be real";
inline constexpr const char* MustBeInteger = "must be integer";
inline constexpr const char* PositiveInteger = "must be positive integer";
inline constexpr const char* Nonzero = "must be nonzero";
inline constexpr const char* InvalidBase = "Invalid base";
inline constexpr const char* Domain = "domain error";
inline constexpr const char* Singularity = "singularity";
inline constexpr const char* Overflow = "overflow";
inline constexpr const char* Significance = "significance lost";
inline constexpr const char* InvalidArgument = "invalid argument";
inline constexpr const char* MustBeString = "must be string";
inline constexpr const char* RealVector = "must be real vector";
inline constexpr const char* BadChar = "bad string character";

// All messages, for checks that a raised error is one of the library's own.
inline constexpr const char* All[] = {ScalarOrVector, ScalarOrMatrix, MustBeVector,    NotNested,    SizeMismatch,
                                      MustBeReal,     MustBeInteger,  PositiveInteger, Nonzero,      InvalidBase,
                                      Domain,         Singularity,    Overflow,        Significance, InvalidArgument,
                                      MustBeString,   RealVector,     BadChar};
}  // namespace Msg

namespace Error {

// Required shape: rows then columns; -1 in either means any.
template <class T>
struct ofsize_t {
    std::int32_t rows;
    std::int32_t cols;
};

// Whether v is a real matrix of the required shape; stores it in *ret when it is.
template <class Test>
bool is_rmatrix(const Kra::object& v, const Test* test, const Kra::MatVal** ret = nullptr);

template <>
inline bool is_rmatrix<ofsize_t<Kra::MatVal>>(const Kra::object& v, const ofsize_t<Kra::MatVal>* test,
                                              const Kra::MatVal** ret) {
    const Kra::MatVal* m = v.as_mat();
    if (m == nullptr || !m->IsRealMatrix()) return false;
    if (test->cols != -1 && test->cols != m->Cols()) return false;
    if (test->rows != -1 && test->rows != m->Rows()) return false;
    if (ret != nullptr) *ret = m;
    return true;
}

}  // namespace Error

// Runs f(); an AppException "must be vector" for argument 1 raised inside is raised
// again for argument 2, every other exception passes unchanged. Used where the
// built-in's second argument is the matrix being walked.
template <class F>
decltype(auto) scalar_first_guard(F&& f) {
    try {
        return f();
    } catch (const Oru::Run::AppException& e) {
        if (e.Argument == 1 && e.Message == Msg::MustBeVector) Throw(Msg::MustBeVector, 2);
        throw;
    }
}

}  // namespace Tov
