#include "bootexec/loader/script_loader.h"

#include <cstring>
#include <new>

#include "bootexec/loader/boot_settings.h"
#include "bootexec/loader/letter_reapply.h"
#include "bootexec/loader/letter_record.h"
#include "bootexec/loader/script_parser.h"
#include "bootexec/ntfiles/file_system.h"
#include "bootexec/ntfiles/image_path.h"
#include "platform/nt/nt_string.h"
#include "diskmodel/diskmodel.h"

namespace {

// The driver option that the script run starts the machine's disks with.
constexpr uint32_t script_run_start = 4;

nt_string with_extension(const char* extension) {
    nt_string path = base_path();
    path.append(extension);
    return path;
}

// Reads the record; a file that does not hold 196 bytes is a file error
// and leaves the state at 1, the state that re-applies nothing on error.
load_result read_record(nt_string& path, letter_state_record& record) {
    std::memset(&record, 0, sizeof record);
    record.state = letters_reapply;
    file_system& fs = file_system::instance();
    si_file* f = fs.open_file(path.wide());
    if (!f) return load_open_error;
    letter_state_record read;
    uint32_t done = 0;
    f->read(&read, sizeof read, done);
    bool whole = f->error == 0 && done == sizeof read;
    delete f;
    if (!whole) return load_file_error;
    record = read;
    return load_ok;
}

bool write_record(nt_string& path, const letter_state_record& record) {
    o_file* f = file_system::instance().create(path.wide());
    if (!f) return false;
    uint32_t done = 0;
    f->write(&record, sizeof record, done);
    bool ok = f->error == 0 && done == sizeof record;
    delete f;
    return ok;
}

// The whole script with a zero byte after it; null on error (with the
// result). The file is deleted once opened, whatever the read gave.
char* read_script_text(nt_string& path, load_result& r) {
    file_system& fs = file_system::instance();
    si_file* f = fs.open_file(path.wide());
    if (!f) {
        r = load_open_error;
        return nullptr;
    }
    uint64_t size = f->size();
    char* text = nullptr;
    if (f->error == 0 && size < 0x7FFFFFFF) text = new (std::nothrow) char[size + 1];
    uint32_t done = 0;
    if (text) f->read(text, uint32_t(size), done);
    if (!text || f->error != 0 || done != size) {
        delete[] text;
        text = nullptr;
        r = load_file_error;
    } else {
        text[size] = 0;
    }
    delete f;
    fs.remove(path.wide());
    return text;
}

}  // namespace

load_result load_script(uint8_t* restart_flag, uint8_t* skip_run_flag,
                        const resizer::EngineMessage** detail) {
    da_init();
    forget_trace_sector();
    nt_string record_path = with_extension(".let");
    nt_string script_path = with_extension(".scr");
    file_system& fs = file_system::instance();
    bool power_off = *restart_flag != 0;
    *restart_flag = 0;
    *skip_run_flag = 0;
    load_result r = load_ok;
    letter_state_record record;

    si_file* existing = power_off ? fs.open_file(record_path.wide()) : nullptr;
    if (power_off && !existing) {
        // The run ends in a power-off, not in a second start: the record
        // only asks the next start to clean up.
        da_set(api_no_sync, 1);
        record = build_letter_record(letters_clean_up);
        if (!write_record(record_path, record)) r = load_file_error;
    } else {
        delete existing;
        r = read_record(record_path, record);
        da_set(api_no_sync, record.state == letters_run_script ? 1 : 0);
        if (record.state != letters_run_script) {
            restore_boot_settings();
            if (record.state == letters_clean_up)
                *skip_run_flag = 1;
            else if (record.state == letters_reapply && r == load_ok)
                reapply_letters(record);
            fs.remove(record_path.wide());
            return r;
        }
    }

    // The script is read (and deleted) even after a failed record write.
    load_result read = load_ok;
    char* text = read_script_text(script_path, read);
    if (read != load_ok) r = read;
    if (r == load_ok) {
        patch_boot_status(image_path());
        da_start(script_run_start);
        *restart_flag = 1;
        if (!da_get(api_cancel_flag))
            r = parse_script(text, detail, reinterpret_cast<const uint8_t*>(&record));
    }
    delete[] text;

    if (r == load_ok && !da_get(api_cancel_flag)) {
        if (!power_off) volumes_changed_hook_set(letter_record_hook);
    } else if (*restart_flag) {
        write_letter_record(letters_clean_up);
    } else {
        restore_boot_settings();
        fs.remove(record_path.wide());
    }
    return r;
}
