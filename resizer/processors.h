#pragma once

namespace resizer {

// Registers the processor of every row of the kind table, then enables the
// engine. Programs call this once before they use the engine; the model's
// da_init calls it.
void RegisterAllProcessors();

// Registers the raw-sector processor of kind 0 again (a start of the model
// restores it after a test or a caller replaced it). Defined in fsnone/.
void RegisterNoFSProcessor();

}  // namespace resizer
