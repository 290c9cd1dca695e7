// The elementary layer's vector paths that this CPU has, for tests that run every path
// side by side (the dispatch's own tables, whatever TOV_CPU forces).
#pragma once

#include <vector>

#include "paths.h"
#include "tov/elementary.h"

namespace tovtest {

struct Available {
    tov::elementary::Path path;
    const tov::elementary::detail::PathTable* table;
};

inline std::vector<Available> available_paths() {
    namespace el = tov::elementary;
    std::vector<Available> ts;
    for (el::Path p : {el::Path::scalar, el::Path::avx2, el::Path::avx512})
        if (const el::detail::PathTable* t = el::detail::table_for(p)) ts.push_back({p, t});
    return ts;
}

}  // namespace tovtest
