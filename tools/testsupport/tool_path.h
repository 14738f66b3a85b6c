#pragma once
#include <string>

namespace testsupport {

// The path of one of the build's programs (dactl, fsctl, qmsgc,
// reiserfs-fixture): CTest tells the tests where they stand; a test program
// started by hand looks in its working directory.
std::string tool_path(const std::string& name);

// A file or directory of the tree or of the build, which the build names by
// its path relative to the directory of the test program: the compiled test
// does not depend on where the tree lies. A relative path that cannot be
// placed stays relative to the working directory.
std::string beside_program(const std::string& relative);

}  // namespace testsupport
