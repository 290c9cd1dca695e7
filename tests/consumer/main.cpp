// A host project: calls the library through its installed headers only.
#include <cstdio>

#include "tov/Core.h"

int main() {
    const Kra::object r = Tov::Core::abs(Kra::NumVal(3.0, 4.0));
    const Kra::NumVal* n = r.as_num();
    if (n == nullptr || n->Data.rp != 5.0 || n->Data.ip != 0.0) return 1;
    try {
        Tov::Core::abs(Kra::object::string(u"x"));
        return 1;
    } catch (const Oru::Run::AppException& e) {
        if (e.Argument != 1) return 1;
    }
    std::puts("consumer ok");
    return 0;
}
