#pragma once
// The program's own heap: the blocks behind malloc and operator new in the
// native image. Blocks are aligned to 16 bytes, as operator new promises on
// i686; sizes and counts that overflow give no block.

#include <cstddef>

void* heap_allocate(std::size_t size);
// count * size bytes, zeroed.
void* heap_allocate_zeroed(std::size_t count, std::size_t size);
// The block grown or shrunk to size, its contents kept up to the smaller
// size; null block allocates; size 0 frees and gives null. When no larger
// block can be had the answer is null and the old block stays the caller's.
void* heap_resize(void* block, std::size_t size);
void heap_release(void* block);
