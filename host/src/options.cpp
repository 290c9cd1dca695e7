#include "tov/host/options.h"

namespace Kra {

std::atomic<bool> RuntimeOptions::strict_comparisons{false};

}  // namespace Kra
