/*
 * Throws AppException from a function declared to return an object, so a call fits where a value
 * is expected.
 */
#include "tov/host/exception.h"

namespace Oru::Run {

Kra::object AppException::Raise(const std::string& message, std::uint32_t argument) {
    throw AppException(message, argument);
}

}  // namespace Oru::Run
