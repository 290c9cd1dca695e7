// The text conversion among the direct exports.
#include "text/convert.h"
#include "tov/Core.h"

namespace Tov {

std::u16string CoreExports::zuto_unicode(const std::u16string& s) { return text::ansi_to_unicode(s); }

}  // namespace Tov
