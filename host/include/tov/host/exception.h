// The host's error exception.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "tov/host/values.h"

namespace Oru::Run {

class AppException : public std::exception {
public:
    // Argument number that names no single argument (-1 as an unsigned 32-bit value).
    static constexpr std::uint32_t NoArgument = 0xFFFFFFFFu;

    AppException(std::string message, std::uint32_t argument) : Message(std::move(message)), Argument(argument) {}

    const char* what() const noexcept override { return Message.c_str(); }

    // Raises a new AppException; never returns (its declared result is never used).
    [[noreturn]] static Kra::object Raise(const std::string& message, std::uint32_t argument);

    std::string Message;
    std::uint32_t Argument;
};

}  // namespace Oru::Run
