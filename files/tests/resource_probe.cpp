// A program with the full start-up of a program that shows texts. It prints
// what it was asked for, so that tests can check lookups made in a real
// process beside its own archive:
//   probe [--open-converter] [--run COMMAND] [--message N] [NAME]...
// First line: the start-up images' sizes or "null"; then "NAME: bytes" or
// "NAME: null" per name, "message N: text" (UTF-8) per message.
#include "files/messages/message_file.h"
#include "files/resources/resource_opener.h"
#include "files/text/name_conversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unicode/ustring.h>

namespace {

void print_size(const char* what, const std::uint8_t* data, std::uint32_t size) {
    if (data)
        std::printf("%s %u", what, size);
    else
        std::printf("%s null", what);
}

}  // namespace

int main(int argc, char** argv) {
    print_size("icon", startup_icon_data, startup_icon_size);
    print_size(" logo", startup_logo_data, startup_logo_size);
    std::printf("\n");
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--open-converter")) {
            open_name_converter();
        } else if (!std::strcmp(argv[i], "--run") && i + 1 < argc) {
            std::fflush(stdout);
            if (std::system(argv[++i]) != 0) return 2;
        } else if (!std::strcmp(argv[i], "--message") && i + 1 < argc) {
            int n = std::atoi(argv[++i]);
            char utf8[4096];
            UErrorCode status = U_ZERO_ERROR;
            int32_t length = 0;
            u_strToUTF8(utf8, sizeof utf8, &length, reinterpret_cast<const UChar*>(message_table[n]), -1,
                        &status);
            std::printf("message %d: %s\n", n, U_SUCCESS(status) ? utf8 : "<bad>");
        } else {
            std::uint32_t size = 0;
            auto data = read_resource(argv[i], &size);
            if (data)
                std::printf("%s: %.*s\n", argv[i], static_cast<int>(size),
                            reinterpret_cast<const char*>(data.get()));
            else
                std::printf("%s: null\n", argv[i]);
        }
    }
    return 0;
}
