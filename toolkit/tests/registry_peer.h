#pragma once
// A class registered from another translation unit's static initialisers.
#include "toolkit/FXMetaClass.h"

const FXMetaClass* registryPeerClass();
