#pragma once
// The network neighbourhood played by the stand-in programs: a scenario
// file of their answers, the log of their runs, and a scanned mounter that
// found both programs, all inside the test's own mount namespace.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_model.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace mounter_test {

class network_rig : public private_mounts {
protected:
    testsupport::temp_dir dir;
    scripted_model model;

    void SetUp() override {
        private_mounts::SetUp();
        if (IsSkipped()) return;
        mounter_places places;
        places.pump = testsupport::tool_path("pump");
        places.qsamba = testsupport::tool_path("qsamba");
        set_mounter_places(places);
        setenv("FAKE_NETWORK_SCENARIO", dir.file("scenario").c_str(), 1);
        setenv("FAKE_NETWORK_LOG", dir.file("log").c_str(), 1);
        scenario("");
        scan_drives();
        ASSERT_TRUE(mounter_network_available());
    }

    void scenario(const std::string& text) { std::ofstream(dir.file("scenario")) << text; }

    // The full log, emptied.
    std::string log() {
        std::ifstream in(dir.file("log"));
        std::stringstream s;
        s << in.rdbuf();
        std::ofstream(dir.file("log"), std::ios::trunc);
        return s.str();
    }
    // The command lines run since the last look.
    std::vector<std::string> runs() {
        std::vector<std::string> out;
        std::istringstream in(log());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("run: ", 0) == 0) out.push_back(line.substr(5));
        return out;
    }
    using lines = std::vector<std::string>;
};

}  // namespace mounter_test
