#pragma once

// Runs once before the first use of ICU: ICU's data directory becomes the one
// named by ICU_DATA, else the current directory. ICU's common data is linked
// in, so nothing needs to be there; data files placed there are found.
void prepare_icu();
