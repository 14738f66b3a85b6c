// What a program that shows texts does before main and at exit: choose its
// file-name code page, fill the message table from its message file (a
// missing or damaged file stops the program with one line saying why), read
// the two start-up images; at exit free them and close the resource archive.
// Compiled once per program with PROGRAM_MESSAGES naming its profile.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/resources/resource_opener.h"
#include "files/text/name_conversion.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifndef PROGRAM_MESSAGES
#error "PROGRAM_MESSAGES must name the program's message profile"
#endif

namespace {

// Kept until the process ends: the table's texts live in it.
constinit message_texts* program_texts = nullptr;

[[noreturn]] void refuse(const char* file, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", file, why.c_str());
    std::abort();
}

struct program_startup {
    program_startup() {
        const message_profile& profile = PROGRAM_MESSAGES;
        program_message_profile = &profile;
        set_name_converter_name(profile.name_code_page);
        std::unique_ptr<si_file> file(resource_opener(profile.file_name));
        if (!file) refuse(profile.file_name, "message file not found");
        std::string fault;
        program_texts = new message_texts;
        if (!load_message_file(*file, profile.count, *program_texts, fault)) refuse(profile.file_name, fault);
        message_table = program_texts->entries.data();
        load_startup_images();
    }
    ~program_startup() {
        free_startup_images();
        close_resource_archive();
    }
};

// Before every initialiser of default priority: those may read texts.
__attribute__((init_priority(200))) program_startup startup;

}  // namespace
