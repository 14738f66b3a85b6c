// Prints the program's own path as the file layer reads it, byte for byte.
#include "files/posix/current_dir.h"

#include <cstdio>
#include <cstring>

int main() {
    const char* p = program_path();
    std::fwrite(p, 1, std::strlen(p), stdout);
    return 0;
}
