#pragma once
// The wiper's application in the test process on the stand-in screen, with
// the program's own message file and resource archive, over image files or
// the test's loop devices. Modal loops are acted on with when_modal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diskeditor/sve_editor.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/resources/resource_opener.h"
#include "files/tests/memory_file.h"
#include "files/text/formatting.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/WiperApplication.h"
#include "tools/testsupport/tool_path.h"

namespace program_test {

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped message file as the program's table while it exists.
class shipped_messages {
public:
    shipped_messages() {
        saved_table = message_table;
        saved_profile = program_message_profile;
        memory_file file(file_text(testsupport::beside_program(SCOURWELL_MESSAGES)));
        std::string fault;
        loaded = load_message_file(file, scourwell_messages.count, texts, fault);
        EXPECT_TRUE(loaded) << fault;
        message_table = texts.entries.data();
        program_message_profile = &scourwell_messages;
        formatting_testing::forget_label_code_pages();
        init_formatting();
    }
    ~shipped_messages() {
        free_formatting();
        formatting_testing::forget_label_code_pages();
        message_table = saved_table;
        program_message_profile = saved_profile;
    }
    shipped_messages(const shipped_messages&) = delete;
    shipped_messages& operator=(const shipped_messages&) = delete;

    std::u16string text(std::uint32_t n) const {
        const char16_t* t = n < texts.entries.size() ? texts.entries[n] : nullptr;
        return t ? std::u16string(t) : std::u16string();
    }

    message_texts texts;
    bool loaded = false;

private:
    const char16_t* const* saved_table = nullptr;
    const message_profile* saved_profile = nullptr;
};

// Runs the action once the application's modal window is a T (a nested
// loop of another kind is left alone), then stops.
class when_modal_timer : public FXObject {
public:
    FXApp* app = nullptr;
    std::function<bool(FXWindow*)> matches;
    std::function<void(FXWindow*)> action;
    bool ran = false;
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) != SEL_TIMEOUT) return 0;
        FXWindow* w = app->getModalWindow();
        if (!w || !matches(w)) {
            app->addTimeout(5, this);
            return 1;
        }
        ran = true;
        action(w);
        return 1;
    }
};

template <class T>
std::unique_ptr<when_modal_timer> when_modal(FXApp* app, std::function<void(T*)> action) {
    auto t = std::make_unique<when_modal_timer>();
    t->app = app;
    t->matches = [](FXWindow* w) { return dynamic_cast<T*>(w) != nullptr; };
    t->action = [action](FXWindow* w) { action(dynamic_cast<T*>(w)); };
    app->addTimeout(5, t.get());
    return t;
}

// The application with its wait-cursor count in reach.
class TestWiperApp : public WiperApplication {
public:
    FXuint waits() const { return waitCount; }
    void setWaits(FXuint n) { waitCount = n; }
};

class WiperProgramTest : public testing::Test {
protected:
    testsupport::temp_dir dir;
    std::unique_ptr<shipped_messages> messages;
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<TestWiperApp> app;
    wiper_sve_specimen permissions;
    FXint screenWidth = 800, screenHeight = 600;  // the stand-in screen's size

    // The application as main makes it, over the disks given, up to its
    // wizard, with the program's archive beside the test program (the
    // build puts it there); local_methods, when given, is the
    // "algoritm.ini" of the current directory.
    void start(const std::vector<std::string>& disks, const std::string& local_methods = "") {
        tktest::use_shipped_font();
        messages = std::make_unique<shipped_messages>();
        env = std::make_unique<fwtest::app_env>("32", screenWidth, screenHeight);
        close_resource_archive();
        if (!local_methods.empty()) std::ofstream(env->file("algoritm.ini"), std::ios::binary) << local_methods;
        bios_map_testing::reset();
        set_device_discovery(local_fixture::image_setting(disks));
        app = std::make_unique<TestWiperApp>();
        da_init();
        sve_init(app.get(), &permissions);
        int argc = 1;
        char name[] = "prog";
        char* argv[] = {name, nullptr};
        app->init(argc, argv);
        app->create();
        app->closeSplash();
        ASSERT_FALSE(app->hasModelStartFailed());
        settle();
    }

    void stop() {
        if (app) {
            app->destroy();
            app.reset();
            da_stop();
            deleteAllUserOperations();
            set_device_discovery(std::nullopt);
        }
        env.reset();
        close_resource_archive();
        messages.reset();
    }

    void TearDown() override { stop(); }

    void settle() {
        for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
    }

    std::string picture(const std::string& name) {
        return grtest::save_screenshot(env->screen(), "." + name);
    }
};

}  // namespace program_test
