#pragma once
#include <string>
#include <utility>

#include "resizer/library/error.h"
#include "resizer/testsupport/failure.h"

namespace ntfs_test {

// The text of the engine error a call throws, or "no error".
template <typename Call>
std::string ErrorText(Call&& call) {
    const resizer::EngineMessage* message = resizer::testing::FailureOf(std::forward<Call>(call));
    return message ? message->text : "no error";
}

// The same, when the error must be of the given class.
template <typename Class, typename Call>
std::string ErrorTextOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const Class& e) {
        return e.text();
    } catch (const resizer::Error& e) {
        return std::string("other class: ") + e.text();
    }
    return "no error";
}

}  // namespace ntfs_test
