#include "framework/FXQWizardPage.h"

FXIMPLEMENT(FXQWizardPage, FXObject, NULL, 0)
