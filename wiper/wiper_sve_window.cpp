/*
 * Registers the viewer's class with the toolkit, without message handlers.
 */
#include "wiper/wiper_sve_window.h"

FXIMPLEMENT(wiper_sve_window, fx_sve_window, nullptr, 0)
