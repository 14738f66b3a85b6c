#pragma once

namespace resizer {

// Registers the processor of every kind the engine has, then enables the
// engine. Programs call this once before they use the engine; the model's
// da_init calls it. A new kind adds its register call to processors.cpp.
void RegisterAllProcessors();

// Registers the raw-sector processor of kind 0 again (a start of the model
// restores it after a test or a caller replaced it). Defined in fsnone/.
void RegisterNoFSProcessor();

}  // namespace resizer
