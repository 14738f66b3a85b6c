#pragma once
#include "files/layer/dir.h"

// The credentials hook: called when a network host or share needs a user
// name and a password, with the directory of that host or share and the
// user name asked for (null when none). The hook shows the question and,
// when the user confirms, sends the directory a credentials request before
// answering true. Installed by the GUI application; none by default.
using credentials_fn = bool (*)(i_dir* directory, const char16_t* user);
void set_credentials_hook(credentials_fn hook);
credentials_fn get_credentials_hook();
