#pragma once
#include <string>

namespace testsupport {

// The path of one of the build's programs (dactl, fsctl, qmsgc,
// reiserfs-fixture): CTest tells the tests where they stand; a test program
// started by hand looks in its working directory.
std::string tool_path(const std::string& name);

}  // namespace testsupport
