#pragma once
#include <optional>
#include <string>

// GR_HEADLESS runs the layer without the console's devices: comma-separated
// key=value settings. fb=FILE puts the screen on a frame-buffer file (made
// by fbshot --new) instead of the device; gpmctl=PATH and gpmdata=PATH name
// the mouse daemon's control socket and packet stream.

// The value of one setting, or nothing when GR_HEADLESS does not name it.
std::optional<std::string> gr_headless_setting(const std::string& key);

// When fb=FILE is set and the device table is still the Linux one, puts a
// stand-in over FILE in its place (once per process). False, with a
// message, when the file cannot serve as a screen.
bool gr_headless_prepare();
