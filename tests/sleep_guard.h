// Whether `sleep` would really pause on a value: the tests and fuzzers call every
// entry, and must not wait for it.
#pragma once

#include <cstdint>

#include "tov/host/values.h"

namespace tovtest {

// A real part of a whole millisecond or more, within the 32-bit millisecond range.
inline bool pauses(double seconds) {
    const double ms = seconds * 1000.0;
    return ms >= 1.0 && ms < 2147483648.0;
}

// Whether any element of a scalar or a (non-nested) matrix would pause.
inline bool would_pause(const Kra::object& v) {
    if (const Kra::NumVal* n = v.as_num()) return pauses(n->Data.rp);
    if (const Kra::MatVal* m = v.as_mat(); m && !m->HasPtrs())
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i)
                if (pauses(m->m_rarr()[m->index(i, j)])) return true;
    return false;
}

}  // namespace tovtest
