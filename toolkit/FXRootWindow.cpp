#include "toolkit/FXRootWindow.h"

FXIMPLEMENT(FXRootWindow, FXWindow, NULL, 0)

FXRootWindow::FXRootWindow(FXApp* a, FXVisual* vis) : FXWindow(a, vis) {}

FXbool FXRootWindow::doesSaveUnder() const { return TRUE; }
