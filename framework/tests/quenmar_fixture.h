#pragma once
// An application of the framework on the stand-in screen, for tests: a
// fresh working directory made current before the file layer first reads
// it, the program's path pointing into that directory (so the settings file
// is "<work>/prog.ini" and never the test program's own), and an application
// of the test's class initialised and created on it.
#include "framework/FXQuenmarApp.h"
#include "graphics/testsupport/screen_fixture.h"
#include "tools/testsupport/temp_dir.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fwtest {

// The program path that FXQRegistry::fileName reads, for this process.
void set_program_path(const std::u16string& path);

class app_env {
public:
    // A stand-in screen of the standard layout ("16", "8", ...) and size.
    explicit app_env(const std::string& layout = "16", uint32_t width = 320, uint32_t height = 240);
    ~app_env();
    app_env(const app_env&) = delete;
    app_env& operator=(const app_env&) = delete;

    const std::string& work() const { return work_.path(); }
    std::string file(const std::string& name) const { return work_.file(name); }
    // Where the settings of an application started here are kept.
    std::string settings_file() const { return work_.file("prog.ini"); }
    // The stand-in frame buffer, for screenshots and pixels.
    fbdev_standin& screen() { return *screen_->device; }

    // An application of class App, initialised (screen opened, settings
    // read) and created.
    template <class App, class... Args>
    std::unique_ptr<App> start(Args&&... args) {
        auto app = std::make_unique<App>(std::forward<Args>(args)...);
        int argc = 1;
        char name[] = "prog";
        char* argv[] = {name, nullptr};
        app->init(argc, argv);
        app->create();
        return app;
    }

private:
    testsupport::temp_dir work_;
    std::string old_cwd_;
    std::unique_ptr<grtest::standin_screen> screen_;
};

}  // namespace fwtest
