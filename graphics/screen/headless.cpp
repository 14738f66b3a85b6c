/*
 * Looks settings up in GR_HEADLESS afresh on each call and, before the device is opened, can swap
 * the device table for a file-backed one.
 */
#include "graphics/screen/headless.h"

#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/fbdev_standin.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

std::optional<std::string> gr_headless_setting(const std::string& key) {
    const char* env = std::getenv("GR_HEADLESS");
    if (!env) return std::nullopt;
    std::string settings = env;
    size_t at = 0;
    while (at <= settings.size()) {
        size_t end = settings.find(',', at);
        if (end == std::string::npos) end = settings.size();
        std::string item = settings.substr(at, end - at);
        size_t eq = item.find('=');
        // Splits at the first '=', so a value may hold more of them; of a repeated key the first
        // item wins.
        if (eq != std::string::npos && item.compare(0, eq, key) == 0) return item.substr(eq + 1);
        at = end + 1;
    }
    return std::nullopt;
}

bool gr_headless_prepare() {
    // A stand-in installed by the caller (a test) takes precedence.
    if (!gr_fb_ops_is_linux()) return true;
    auto file = gr_headless_setting("fb");
    if (!file) return true;
    static std::unique_ptr<fbdev_standin> screen;
    std::string error;
    screen = fbdev_standin::on_file(*file, error);
    if (!screen) {
        std::fprintf(stderr, "DURAZODU: GR_HEADLESS fb=%s: %s\n", file->c_str(), error.c_str());
        return false;
    }
    screen->install();
    return true;
}
