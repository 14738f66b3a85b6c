#pragma once
// Moved to the shared test support.
#include "tools/testsupport/devfs_tree.h"
