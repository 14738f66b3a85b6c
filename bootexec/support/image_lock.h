#pragma once
// Keeps the program's own image in memory: a program that repartitions the
// disk its page file lives on must never page its code back in.

// Locks every section of non-zero size of the image the process block names.
// A lock refused for want of working-set quota is retried once after both
// working-set bounds grew by the section's size; other failures are ignored.
void lock_image_in_memory();
