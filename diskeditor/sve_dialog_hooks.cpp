/*
 * Defines two dialog hooks, unset at first, and a zero count.
 */
#include "diskeditor/sve_dialog_hooks.h"

sve_search_dialog_runner sve_search_dialog = nullptr;
sve_open_dialog_maker sve_open_new_dialog = nullptr;
int32_t sve_open_dialogs = 0;
