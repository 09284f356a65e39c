#pragma once

#include <exception>
#include <string>
#include <utility>

namespace runtime {

// The base of every error the runtime raises itself. Handlers may append context to Message
// and raise the same object again.
class RuntimeException : public std::exception {
  public:
    explicit RuntimeException(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

class OutOfBoundsException : public RuntimeException {
  public:
    using RuntimeException::RuntimeException;
};

} // namespace runtime
