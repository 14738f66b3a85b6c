// The application's start and end: formatting, the toolkit's resources and
// the hooks in their order, the settings written by the toolkit's destroy,
// and the process-wide hooks put back exactly as they were found.
#include "files/layer/credentials_hook.h"
#include "files/text/formatting.h"
#include "framework/FXQRegistry.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXMetaClass.h"
#include "toolkit/FXRootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One log for the application and its registry, so that their calls can be compared in order. It
// is global, and each test that reads it clears it first.
std::vector<std::string> events;

// Logs before the real write, so the entry appears whatever the write returns.
class RecordingRegistry : public FXQRegistry {
public:
    using FXQRegistry::FXQRegistry;
    FXbool write() override {
        events.push_back("write");
        return FXQRegistry::write();
    }
};

// Each hook override logs its call together with the state found at that moment, then lets the
// base class do the work. The marks prove the order: "formats" means number formatting is
// available, "created" that the root window has a handle and "registry" that the registry still
// exists.
class RecordingApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    FXRegistry* createRegistry() override { return new RecordingRegistry(getAppName(), getVendorName()); }
    void installHooks() override {
        events.push_back(std::string("install") + (plain_number_format() ? " formats" : "") +
                         (static_cast<FXWindow*>(getRootWindow())->id() ? " created" : ""));
        FXQuenmarApp::installHooks();
    }
    void restoreHooks() override {
        events.push_back(std::string("restore") + (plain_number_format() ? " formats" : "") +
                         (getRegistry() ? " registry" : ""));
        FXQuenmarApp::restoreHooks();
    }
    // The " dir" mark appears only with a directory, and the base class's answer is passed on
    // unchanged.
    FXbool askShareCredentials(i_dir* directory, const FXWString& user) override {
        std::string text;
        user.toUTF8String(text);
        events.push_back("ask " + text + (directory ? " dir" : ""));
        return FXQuenmarApp::askShareCredentials(directory, user);
    }
};

TEST(AppHooks, CreateAndDestroyKeepTheirOrder) {
    fwtest::app_env env;
    events.clear();
    auto app = env.start<RecordingApp>(u"prog");
    // Starting the application installs the hooks once, after formatting is set up and the root
    // window has its handle.
    EXPECT_EQ(events, std::vector<std::string>{"install formats created"});
    EXPECT_EQ(FXQuenmarApp::currentApp, app.get());
    // Something to write, so that the write reaches the file.
    app->reg().writeStringEntry(u"SETTINGS", u"k", u"v");
    app->destroy();
    // The hooks go back while formatting and the registry still exist, and the settings are
    // written after that; the two checks below find both gone.
    EXPECT_EQ(events, (std::vector<std::string>{"install formats created", "restore formats registry", "write"}));
    EXPECT_EQ(plain_number_format(), nullptr) << "formatting is released last";
    EXPECT_EQ(app->getRegistry(), nullptr);
    EXPECT_EQ(FXQuenmarApp::currentApp, nullptr);
}

// Only the address matters: the test compares it with the hook in place before, during and after
// the application's life.
bool test_hook(i_dir*, const char16_t*) { return true; }

TEST(AppHooks, HooksArePutBackAsTheyWereFound) {
    // The toolkit allows one application object at a time, so what came
    // before stands in for an enclosing application.
    static char before_app;
    // A distinct non-null address that can only be compared. There is no application behind it, so
    // nothing may call through it.
    FXQuenmarApp* const outer = reinterpret_cast<FXQuenmarApp*>(&before_app);
    // An earlier hook with destroy and deletion, no earlier hook at all, and deletion alone, where
    // the destructor has to do the restoring.
    struct {
        credentials_fn hook;
        bool destroy;
    } cases[] = {{test_hook, true}, {nullptr, true}, {test_hook, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hook ? "test hook" : "no hook") + (c.destroy ? ", destroyed" : ", deleted"));
        fwtest::app_env env;
        events.clear();
        // Both process-wide values must be in place before the start, because the application
        // takes note of what it finds when it installs its own.
        set_credentials_hook(c.hook);
        FXQuenmarApp::currentApp = outer;
        auto app = env.start<RecordingApp>(u"prog");
        EXPECT_EQ(FXQuenmarApp::currentApp, app.get());
        credentials_fn installed = get_credentials_hook();
        ASSERT_NE(installed, nullptr);
        EXPECT_NE(installed, c.hook);

        // The trampoline hands a missing user name over as an empty text.
        EXPECT_FALSE(installed(nullptr, nullptr));
        EXPECT_FALSE(installed(nullptr, u"guest"));
        // The last two entries belong to the two calls above. The null user leaves "ask " with
        // nothing after it, and neither has the directory mark.
        EXPECT_EQ(events.back(), "ask guest");
        EXPECT_EQ(events[events.size() - 2], "ask ");

        // After destroy the hooks are already back, and the deletion that follows must leave them
        // so; the checks run after both steps.
        if (c.destroy) app->destroy();
        app.reset();
        EXPECT_EQ(FXQuenmarApp::currentApp, outer);
        EXPECT_EQ(get_credentials_hook(), c.hook);
    }
    FXQuenmarApp::currentApp = nullptr;
    set_credentials_hook(nullptr);
}

TEST(AppHooks, MetaclassMakesAnApplicationWithoutNames) {
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("FXQuenmarApp");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getBaseClass(), &FXApp::metaClass);
    // The metaclass makes the object through the default constructor and returns it as an
    // FXObject, hence the cast. It is never initialised or created, so deletion has to work from
    // that bare state.
    FXObject* made = meta->makeInstance();
    auto* app = dynamic_cast<FXQuenmarApp*>(made);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->getAppName().isEmpty());
    EXPECT_TRUE(app->getVendorName().isEmpty());
    EXPECT_EQ(app->contextValue(), 0);
    EXPECT_TRUE(app->getTitle().isEmpty());
    delete made;
}

}  // namespace
