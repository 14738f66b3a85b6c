/*
 * Composes paths by text alone, from TOOLS_DIR or from the running executable's directory; neither
 * function checks that the result exists.
 */
#include "tools/testsupport/tool_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {

std::string tool_path(const std::string& name) {
    const char* dir = std::getenv("TOOLS_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

std::string beside_program(const std::string& relative) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return relative;
    // From /b/tests/prog, "../x" becomes /b/x.
    return (program.parent_path() / relative).lexically_normal().string();
}

}  // namespace testsupport
