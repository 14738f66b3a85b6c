#include "tools/testsupport/tool_path.h"

#include <cstdlib>

namespace testsupport {

std::string tool_path(const std::string& name) {
    const char* dir = std::getenv("TOOLS_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

}  // namespace testsupport
