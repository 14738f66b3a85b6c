#pragma once

// Registers every processor the engine has (kind 0 first), then enables
// the engine. Each processor adds its register call to register.cpp.
void register_processors();
