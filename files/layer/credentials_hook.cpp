/*
 * Keeps one process-wide hook pointer, null until set; a later set replaces it.
 */
#include "files/layer/credentials_hook.h"

namespace {

constinit credentials_fn installed_hook = nullptr;

}  // namespace

void set_credentials_hook(credentials_fn hook) { installed_hook = hook; }

credentials_fn get_credentials_hook() { return installed_hook; }
