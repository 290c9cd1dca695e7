// The choice of vector unit, made once at first use: the widest the CPU (and the
// operating system, which __builtin_cpu_supports also checks) offers, unless TOV_CPU
// asks for a narrower one. TOV_CPU=scalar|avx2|avx512; a path the CPU lacks falls back
// to the best one it has, and any other value is ignored.
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "paths.h"
#include "tov/elementary.h"

namespace tov::elementary {
namespace detail {
namespace {

constexpr PathTable scalar_table = {exp_n_scalar, log_n_scalar,  sinh_n_scalar, cosh_n_scalar, neg_n_scalar,
                                    abs_n_scalar, copy_n_scalar, add_n_scalar,  sub_n_scalar,  exp_baseline,
                                    log_scalar,   sinh_baseline, cosh_baseline};
constexpr PathTable avx2_table = {exp_n_avx2, log_n_avx2, sinh_n_avx2, cosh_n_avx2, neg_n_avx2, abs_n_avx2, copy_n_avx2,
                                  add_n_avx2, sub_n_avx2, exp_fma,     log_fma,     sinh_fma,   cosh_fma};
constexpr PathTable avx512_table = {exp_n_avx512, log_n_avx512,  sinh_n_avx512, cosh_n_avx512, neg_n_avx512,
                                    abs_n_avx512, copy_n_avx512, add_n_avx512,  sub_n_avx512,  exp_fma,
                                    log_fma,      sinh_fma,      cosh_fma};

bool cpu_has(Path p) noexcept {
  // Idempotent, and needed where the first call comes from another static initializer,
  // before the runtime's own has run.
  __builtin_cpu_init();
  switch (p) {
    case Path::scalar: return true;
    case Path::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Path::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }
  return false;
}

Path best_path() noexcept {
  if (cpu_has(Path::avx512)) return Path::avx512;
  if (cpu_has(Path::avx2)) return Path::avx2;
  return Path::scalar;
}

Path choose() noexcept {
  const Path best = best_path();
  const char* want = std::getenv("TOV_CPU");
  if (!want) return best;
  Path p;
  if (std::strcmp(want, "scalar") == 0) p = Path::scalar;
  else if (std::strcmp(want, "avx2") == 0) p = Path::avx2;
  else if (std::strcmp(want, "avx512") == 0) p = Path::avx512;
  else return best;
  return cpu_has(p) ? p : best;
}

Path chosen() noexcept {
  static const Path p = choose();
  return p;
}

const PathTable& active() noexcept {
  static const PathTable* t = table_for(chosen());
  return *t;
}

// Set before main when the chosen path has AVX2 and FMA; false until then (a call from
// another library's static constructor takes the baseline build, with the same result).
bool set_scalar_fma() noexcept {
  scalar_fma = chosen() != Path::scalar;
  return scalar_fma;
}
[[maybe_unused]] const bool scalar_fma_set = set_scalar_fma();

// Half the last-level cache in elements, at least STREAM_FLOOR (also when the C library
// does not know the cache's size).
bool set_stream_min() noexcept {
  long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE);
  if (bytes <= 0) bytes = sysconf(_SC_LEVEL2_CACHE_SIZE);
  const std::size_t half = bytes > 0 ? static_cast<std::size_t>(bytes) / 2 / sizeof(double) : 0;
  stream_min = half > STREAM_FLOOR ? half : STREAM_FLOOR;
  return true;
}
[[maybe_unused]] const bool stream_min_set = set_stream_min();

}  // namespace

bool scalar_fma = false;
std::size_t stream_min = STREAM_FLOOR;

const PathTable* table_for(Path p) noexcept {
  if (!cpu_has(p)) return nullptr;
  switch (p) {
    case Path::scalar: return &scalar_table;
    case Path::avx2: return &avx2_table;
    case Path::avx512: return &avx512_table;
  }
  return nullptr;
}

}  // namespace detail

Path active_path() noexcept { return detail::chosen(); }

const char* path_name(Path p) noexcept {
  switch (p) {
    case Path::scalar: return "scalar";
    case Path::avx2: return "avx2";
    case Path::avx512: return "avx512";
  }
  return "unknown";
}

bool exp_n(const double* x, double* y, std::size_t n) noexcept { return detail::active().exp_n(x, y, n); }
bool sinh_n(const double* x, double* y, std::size_t n) noexcept { return detail::active().sinh_n(x, y, n); }
bool cosh_n(const double* x, double* y, std::size_t n) noexcept { return detail::active().cosh_n(x, y, n); }
bool log_n(const double* x, double* y, std::size_t n) noexcept { return detail::active().log_n(x, y, n); }
void neg_n(const double* x, double* y, std::size_t n) noexcept { detail::active().neg_n(x, y, n); }
void abs_n(const double* x, double* y, std::size_t n) noexcept { detail::active().abs_n(x, y, n); }
void copy_n(const double* x, double* y, std::size_t n) noexcept { detail::active().copy_n(x, y, n); }
void add_n(const double* a, const double* b, double* y, std::size_t n) noexcept { detail::active().add_n(a, b, y, n); }
void sub_n(const double* a, const double* b, double* y, std::size_t n) noexcept { detail::active().sub_n(a, b, y, n); }

}  // namespace tov::elementary
