#pragma once
#include "diskmodel/linux/image_disk.h"

namespace testsupport {

// Tests reach the model's image-file disk under the name they always used.
using ::image_disk;

}  // namespace testsupport
