#include "toolkit/FXScrollbarLong.h"

FXIMPLEMENT(FXScrollbarLong, FXWindow, FXScrollbarLong::messageMap, ARRAYNUMBER(FXScrollbarLong::messageMap))
