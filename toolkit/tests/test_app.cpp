#include "toolkit/tests/test_app.h"

#include <fstream>
#include <sys/stat.h>

FXIMPLEMENT(TestApp, FXApp, NULL, 0)

namespace apptest {

loop_seams* loop_seams::current = nullptr;

void private_home::write_settings(const std::string& app, const std::string& text) const {
    mkdir(dir.file(".foxrc").c_str(), 0700);
    std::ofstream(dir.file(".foxrc/" + app)) << text;
}

}  // namespace apptest
