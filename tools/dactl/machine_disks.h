#pragma once
// The disks a dactl run works on, as one build of the model reaches them:
// dactl opens image files and block devices as the Linux programs do;
// dactl-nt reaches the disks of a simulated machine through the snapshot
// driver, as the boot-time executor does. Everything else of dactl is
// shared.
#include <cstdint>

namespace machine_disks {

extern const char* const program;
// The disk arguments, for the usage's first line and its option list.
extern const char* const usage_synopsis;
extern const char* const usage_options;

// Takes the disk argument at argv[i] (moving i past its value): 1 taken,
// 0 not a disk argument, -1 refused (said on standard error).
int take_argument(int argc, char** argv, int& i);
// The disk arguments make sense together; false said on standard error.
bool arguments_agree();
// Sets up what the model's start will find; false said on standard error.
bool prepare();
// The sector size that progress amounts count in.
uint32_t unit_bytes();
// Starts the model on these disks (da_init done).
void start_model(uint32_t options);
// The number of disks the arguments named, 0 when they named none.
uint32_t expected_disks();
// After the model stopped.
void finish();

}  // namespace machine_disks
