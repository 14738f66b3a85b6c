#include "framework/FXQuenmarApp.h"

#include "files/layer/credentials_hook.h"
#include "files/resources/resource_opener.h"
#include "files/text/formatting.h"
#include "framework/FXQRegistry.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXPNGImage.h"

FXIMPLEMENT(FXQuenmarApp, FXApp, NULL, 0)

FXQuenmarApp* FXQuenmarApp::currentApp = NULL;

namespace {

// The file layer's question for a network share, handed to the running
// application.
bool credentialsTrampoline(i_dir* directory, const char16_t* user) {
    FXWString name(user ? user : u"");
    return FXQuenmarApp::currentApp && FXQuenmarApp::currentApp->askShareCredentials(directory, name);
}

// A missing option word asks for blending against the background.
FXuint cacheOptions(FXuint opts) { return opts ? opts : FXuint(IMAGE_OPAQUE); }

// The cached object of the key, else the one make answers, entered under
// the key unless it is none (a missing resource is asked for again).
template <class Key, class Object, class Make>
Object* cached(std::map<Key, Object*>& cache, const Key& key, Make make) {
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    Object* made = make();
    if (made) cache[key] = made;
    return made;
}

}  // namespace

FXQuenmarApp::FXQuenmarApp() : FXQuenmarApp(FXWString(), FXWString()) {}

FXQuenmarApp::FXQuenmarApp(const FXWString& name, const FXWString& vendor, const FXWString&)
    : FXApp(name, vendor), savedCredentialsHook(NULL), previousApp(NULL), hooksInstalled(FALSE) {}

FXQuenmarApp::~FXQuenmarApp() {
    // An application destroyed without destroy() must not stay reachable
    // through the hooks.
    if (hooksInstalled) FXQuenmarApp::restoreHooks();
    // Every window goes before the images it drew with.
    if (root) {
        FXWindow* w = static_cast<FXWindow*>(root);
        w->destroy();
        delete w;
        root = NULL;
        if (activeWindow == w) activeWindow = NULL;
    }
    // The main icon came from the icon cache, which frees it below.
    mainIcon = NULL;
    for (auto& [data, image] : imagesByData) FXApp::releaseImage(image);
    for (auto& [name, image] : imagesByName) FXApp::releaseImage(image);
    for (auto& [data, icon] : iconsByData) FXApp::releaseImage(icon);
    for (auto& [name, icon] : iconsByName) FXApp::releaseImage(icon);
    imagesByData.clear();
    imagesByName.clear();
    iconsByData.clear();
    iconsByName.clear();
}

void FXQuenmarApp::create() {
    init_formatting();
    FXApp::create();
    installHooks();
}

void FXQuenmarApp::destroy() {
    restoreHooks();
    FXApp::destroy();
    free_formatting();
}

FXRegistry* FXQuenmarApp::createRegistry() { return new FXQRegistry(getAppName(), getVendorName()); }

FXImage* FXQuenmarApp::createImage(const void* data, FXuint size, FXuint opts, FXbool byName) {
    opts = cacheOptions(opts);
    if (!byName) return cached(imagesByData, data, [&] { return FXApp::createImage(data, size, opts); });
    if (!data) return NULL;
    const char* name = static_cast<const char*>(data);
    return cached(imagesByName, std::string(name), [&]() -> FXImage* {
        std::uint32_t length = 0;
        std::unique_ptr<std::uint8_t[]> bytes = read_resource(name, &length);
        return bytes ? new FXPNGImage(this, bytes.get(), length, opts, 1, 1) : NULL;
    });
}

FXIcon* FXQuenmarApp::createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName) {
    opts = cacheOptions(opts);
    if (!byName) return cached(iconsByData, data, [&] { return FXApp::createIcon(data, size, opts, clr); });
    if (!data) return NULL;
    const char* name = static_cast<const char*>(data);
    return cached(iconsByName, std::string(name), [&]() -> FXIcon* {
        std::uint32_t length = 0;
        std::unique_ptr<std::uint8_t[]> bytes = read_resource(name, &length);
        return bytes ? new FXPNGIcon(this, bytes.get(), length, clr, opts, 1, 1) : NULL;
    });
}

void FXQuenmarApp::releaseImage(FXImage*) {}

void FXQuenmarApp::installHooks() {
    previousApp = currentApp;
    currentApp = this;
    savedCredentialsHook = get_credentials_hook();
    set_credentials_hook(credentialsTrampoline);
    hooksInstalled = TRUE;
}

void FXQuenmarApp::restoreHooks() {
    set_credentials_hook(savedCredentialsHook);
    currentApp = previousApp;
    hooksInstalled = FALSE;
}

FXlong FXQuenmarApp::contextValue() { return 0; }

FXWString FXQuenmarApp::getTitle() { return FXWString(); }

FXbool fileNameHook(FXWindow*, FXWString&, const FXWString&, FXbool) { return FALSE; }
