/*
 * Defines process-wide atomic flags, constant-initialized to false before any dynamic initializer
 * can read them.
 */
#include "tov/host/options.h"

namespace Kra {

std::atomic<bool> RuntimeOptions::strict_comparisons{false};
std::atomic<bool> RuntimeOptions::default_fp_environment{false};

}  // namespace Kra
