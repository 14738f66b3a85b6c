#pragma once
#include <cstdint>
#include <string>

class stddisk;

// A disk a front end was given by name: a block device is opened as the
// machine's devices are (behind the device fence); anything else is an image
// file of `sector_size`-byte sectors. Either way the disk joins the local
// computer. Null when it cannot be opened; `why` then holds the reason when
// there is one beyond "cannot open".
stddisk* open_given_disk(const std::string& path, uint32_t sector_size, std::string& why);
