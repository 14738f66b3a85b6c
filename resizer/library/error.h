#pragma once
#include <cstdint>

#include "resizer/library/messages.h"

namespace resizer {

// Every failure of the engine: thrown by value, caught by reference. Rethrow
// with `throw;` so that a subclass is not sliced on its way out.
class Error {
public:
    explicit Error(const EngineMessage* message) : message_(message) {}
    const EngineMessage* message() const { return message_; }
    std::uint8_t code() const { return message_->code; }
    const char* text() const { return message_->text; }

private:
    const EngineMessage* message_;
};

// An Open recognised its file system but cannot use it. The kind is filled
// in by the engine's entry with the kind of the processor that threw.
class ErrorInSuperblock : public Error {
public:
    explicit ErrorInSuperblock(const EngineMessage* message) : Error(message) {}
    std::int32_t kind = 0;
};

// An Open did not recognise its file system, or no processor exists for
// the kind; detection moves on to the next kind.
class InvalidFileSystem : public Error {
public:
    InvalidFileSystem() : Error(&msg::InvalidFormat) {}
};

// A label does not fit in place; only the guarded entry catches it.
class ResizeRequired : public Error {
public:
    ResizeRequired() : Error(&msg::ResizeImpossible) {}
};

[[noreturn]] inline void Throw(const EngineMessage& message) { throw Error(&message); }

}  // namespace resizer
