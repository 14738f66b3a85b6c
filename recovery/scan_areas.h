#pragma once
#include <vector>

#include "diskmodel/diskmodel.h"
#include "recovery/scan_area.h"

// Every unallocated region of every disk of the local computer, disks and
// regions in the model's sorted order. Selects the local computer and
// leaves the sort parameters on the last disk.
std::vector<scan_area> collectScanAreas(model_port& model = model_port::current());
