// The application's image and icon caches: one object per data pointer or
// resource name, a missing resource cached as nothing, and every cached
// object freed by the application's destructor after the windows, in the
// order of the four caches.
#include "files/resources/resource_opener.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers should check the
// size.
std::vector<FXuchar> picture(const std::string& name) {
    std::ifstream in(testsupport::beside_program(ARTWORK_DIR) + "/" + name + ".png", std::ios::binary);
    return std::vector<FXuchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a picture under the path by which the application will look it up. copy_file throws if the
// target already exists, so each name can be used once per environment.
void copy_picture(const std::string& name, const std::string& to) {
    std::filesystem::copy_file(testsupport::beside_program(ARTWORK_DIR) + "/" + name + ".png", to);
}

TEST(AppCaches, EachRequestAnswersItsCachedObject) {
    fwtest::app_env env;
    copy_picture("rgba", env.file("a.png"));
    auto app = env.start<FXQuenmarApp>(u"prog");
    // The address of these bytes is the cache key, so the vector must not be changed or
    // reallocated between the requests.
    std::vector<FXuchar> d = picture("rgb");
    ASSERT_FALSE(d.empty());

    // By data: one object per pointer, whatever the later options.
    FXImage* image = app->createImage(d.data(), FXuint(d.size()), 0);
    ASSERT_NE(image, nullptr);
    // IMAGE_OWNED says who frees the pixels, not how the image is drawn, so it is masked out of
    // the comparison.
    EXPECT_EQ(image->getOptions() & ~FXuint(IMAGE_OWNED), FXuint(IMAGE_OPAQUE)) << "options 0 become opaque";
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(app->createImage(d.data(), FXuint(d.size()), 0), image);
    EXPECT_EQ(app->createImage(d.data(), FXuint(d.size()), IMAGE_ALPHA), image);
    FXIcon* icon = app->createIcon(d.data(), FXuint(d.size()), 0, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(static_cast<FXImage*>(icon), image) << "icons have a cache of their own";
    EXPECT_EQ(app->createIcon(d.data(), FXuint(d.size()), 0, 0), icon);

    // By name: an image and an icon of one name are two objects.
    FXImage* named = app->createImage("a.png", 0, 0, TRUE);
    FXIcon* namedIcon = app->createIcon("a.png", 0, 0, 0, TRUE);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(namedIcon, nullptr);
    // The icon is converted to its FXImage base so that both pointers have one type and the
    // addresses can be compared.
    EXPECT_NE(static_cast<FXImage*>(namedIcon), named);
    EXPECT_NE(named, image);
    EXPECT_EQ(named->getWidth(), 5);
    EXPECT_EQ(named->getHeight(), 3);
    EXPECT_EQ(named->getOptions() & ~FXuint(IMAGE_OWNED), FXuint(IMAGE_OPAQUE));
    EXPECT_EQ(app->createImage("a.png", 0, 0, TRUE), named);
    EXPECT_EQ(app->createIcon("a.png", 0, 0, 0, TRUE), namedIcon);

    // A missing resource is not cached: the next request reads again.
    EXPECT_EQ(app->createImage("none.png", 0, 0, TRUE), nullptr);
    EXPECT_EQ(app->createIcon("none.png", 0, 0, 0, TRUE), nullptr);
    // The file now appears under the name that has just failed, and both the image and the icon
    // request must find it.
    copy_picture("rgb", env.file("none.png"));
    FXImage* late = app->createImage("none.png", 0, 0, TRUE);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getWidth(), 5);
    EXPECT_NE(app->createIcon("none.png", 0, 0, 0, TRUE), nullptr);
    // An empty resource answers none too.
    std::ofstream(env.file("empty.png")).close();
    EXPECT_EQ(app->createImage("empty.png", 0, 0, TRUE), nullptr);

    // Releasing is left to the application: the image stays usable.
    named->create();
    app->releaseImage(named);
    EXPECT_EQ(app->createImage("a.png", 0, 0, TRUE), named);
    // The handle made by create is still there, so releaseImage neither destroyed nor deleted the
    // image.
    EXPECT_NE(named->id(), nullptr);
    EXPECT_EQ(named->getWidth(), 5);
    // An icon can go through the same call because FXIcon derives from FXImage; it too must stay
    // in its cache.
    app->releaseImage(icon);
    EXPECT_EQ(app->createIcon(d.data(), FXuint(d.size()), 0, 0), icon);
    EXPECT_EQ(icon->getWidth(), 5);

    app->destroy();
}

// Who went when: windows and cached objects log their end.
std::vector<std::string> ends;

// A 1 by 1 image without pixel data that logs its tag when it is deleted, which makes the order of
// deletion visible in ends.
class LoggedImage : public FXImage {
public:
    LoggedImage(FXApp* a, std::string tag) : FXImage(a, NULL, 0, 1, 1), tag(std::move(tag)) {}
    ~LoggedImage() override { ends.push_back(tag); }
    std::string tag;
};

// The counterpart for the icon caches. It derives from FXIcon and not from LoggedImage, so each
// object logs exactly one entry.
class LoggedIcon : public FXIcon {
public:
    LoggedIcon(FXApp* a, std::string tag) : FXIcon(a, NULL, 0, 0, 1, 1), tag(std::move(tag)) {}
    ~LoggedIcon() override { ends.push_back(tag); }
    std::string tag;
};

class LoggedWindow : public FXWindow {
public:
    explicit LoggedWindow(FXWindow* parent) : FXWindow(parent) {}
    ~LoggedWindow() override { ends.push_back("window"); }
};

// A subclass can fill the four cache maps directly, without real pictures. The planted objects
// then belong to the application, whose destructor has to delete them.
class PlantingApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    // Two entries in each cache, planted out of key order.
    void plant(const void* lo, const void* hi) {
        // The higher key goes in first, hi before lo and "b.png" before "a.png", so deletion in
        // order of insertion would give a different log from deletion in key order.
        imagesByData[hi] = new LoggedImage(this, "image data 2");
        imagesByData[lo] = new LoggedImage(this, "image data 1");
        imagesByName["b.png"] = new LoggedImage(this, "image name 2");
        imagesByName["a.png"] = new LoggedImage(this, "image name 1");
        iconsByData[hi] = new LoggedIcon(this, "icon data 2");
        iconsByData[lo] = new LoggedIcon(this, "icon data 1");
        iconsByName["b.png"] = new LoggedIcon(this, "icon name 2");
        iconsByName["a.png"] = new LoggedIcon(this, "icon name 1");
    }
};

TEST(AppCaches, DestructorEndsWindowsFirstThenTheCachesInTurn) {
    fwtest::app_env env;
    for (bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "destroy, then delete" : "delete alone");
        // The log is global, so without this the second round would still hold the entries of the
        // first.
        ends.clear();
        auto app = env.start<PlantingApp>(u"prog");
        // Two elements of one array, so the first address is certain to be the lower key. Only the
        // addresses matter; the bytes serve no other purpose.
        static const char keys[2] = {};
        app->plant(&keys[0], &keys[1]);
        // The window is a child of the root window and is not deleted here; it has to end together
        // with the application.
        auto* window = new LoggedWindow(static_cast<FXWindow*>(app->getRootWindow()));
        window->create();
        if (destroyFirst) app->destroy();
        app.reset();
        // Nine entries: the window, then two from each cache in key order. Comparing the whole
        // vector also catches an object that is deleted twice or not at all.
        EXPECT_EQ(ends, (std::vector<std::string>{"window", "image data 1", "image data 2", "image name 1",
                                                  "image name 2", "icon data 1", "icon data 2", "icon name 1",
                                                  "icon name 2"}));
    }
}

TEST(AppCaches, StartupIconBelongsToTheCacheAndIsFreedOnce) {
    fwtest::app_env env;
    std::vector<FXuchar> d = picture("rgba");
    // Set before the application starts, since its main icon is made from these globals. The
    // vector lives outside the loop, so both rounds use the same pointer.
    startup_icon_data = d.data();
    startup_icon_size = std::uint32_t(d.size());
    for (bool destroyFirst : {true, false}) {
        auto app = env.start<FXQuenmarApp>(u"prog");
        ASSERT_NE(app->getMainIcon(), nullptr);
        // The same data pointer leads to the main icon itself, which shows that the startup icon
        // was entered in the cache and not made beside it.
        EXPECT_EQ(app->createIcon(d.data(), FXuint(d.size()), 8, 0), app->getMainIcon());
        if (destroyFirst) app->destroy();
        app.reset();  // the sanitizer reports a second release
    }
    // The globals outlive this test but the vector does not; left set, they would point a later
    // application at freed memory.
    startup_icon_data = nullptr;
    startup_icon_size = 0;
}

}  // namespace
