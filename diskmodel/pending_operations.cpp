#include "diskmodel/pending_operations.h"

// No operation is queued anywhere yet.
void clear_pending_operations() {}
