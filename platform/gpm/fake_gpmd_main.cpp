// fake-gpmd DIR: a stand-in GPM daemon in DIR (DIR/gpmctl, DIR/gpmdata)
// for tests. Prints "ready" once both are there, then runs the script
// commands it reads, one a line (see fake_gpmd.h), until its input ends.
// Exit status: 0 at the end of input, 1 on a bad command, 2 when the
// socket or the stream cannot be made.
#include "platform/gpm/fake_gpmd.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake-gpmd DIR\n");
        return 2;
    }
    fake_gpmd daemon(argv[1]);
    if (!daemon.ok()) {
        std::fprintf(stderr, "fake-gpmd: %s\n", daemon.error().c_str());
        return 2;
    }
    std::cout << "ready" << std::endl;
    std::string line, error;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!daemon.command(line, error)) {
            std::fprintf(stderr, "fake-gpmd: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
