/*
 * Works on the registry and the boot volume through native NT calls, in two independent entry
 * points. One cuts a string out of a multi-string value and then moves a saved paging value back
 * to its live name; the other derives a path from the program's own and patches two bytes there.
 * Neither reports a result: a step that fails ends its own part quietly.
 */
#include "bootexec/loader/boot_settings.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/nt/nt_api.h"
#include "bootexec/ntfiles/file_system.h"
#include "platform/nt/nt_string.h"
#include "bootexec/support/registry_values.h"

namespace {

const char* const session_manager =
    "\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager";
const char* const machine = "\\Registry\\Machine\\";
const char* const memory_management =
    "System\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

// Removes the first string of a REG_MULTI_SZ list that equals `own`. The
// walk ends at the first empty string or at the end of the data, so a list
// that lacks its final terminator is never read past its length. Answers
// the new length in characters, or `count` when nothing matched.
ULONG remove_entry(WCHAR* list, ULONG count, const WCHAR* own, ULONG own_length) {
    ULONG at = 0;
    while (at < count && list[at] != 0) {
        ULONG end = at;
        while (end < count && list[end] != 0) ++end;
        ULONG length = end - at;
        ULONG size = end < count ? length + 1 : length;  // with its terminator when it has one
        // The length test comes first, so an entry that merely begins with `own` does not match
        // and memcmp stays inside both strings. The comparison is exact, case included.
        if (length == own_length && std::memcmp(list + at, own, length * sizeof(WCHAR)) == 0) {
            // With "ab", 0, "cd", 0, 0 (count 7) and own "ab", length is 2 and size 3; the 4
            // characters after the entry move to the front and 4 is returned, leaving "cd", 0, 0.
            std::memmove(list + at, list + at + size, (count - at - size) * sizeof(WCHAR));
            return count - size;
        }
        at += size;
    }
    return count;
}

void remove_own_boot_entry() {
    PEB* peb = nt_current_peb();
    if (!peb || !peb->ProcessParameters) return;
    const UNICODE_STRING& command = peb->ProcessParameters->CommandLine;
    nt_string key(session_manager);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, key.unicode(), OBJ_CASE_INSENSITIVE);
    HANDLE h = nullptr;
    if (!nt_success(ZwOpenKey(&h, KEY_QUERY_VALUE | KEY_SET_VALUE, &attributes))) return;
    nt_string name("BootExecute");
    ULONG size = 0;
    // A query without a buffer only asks for the size, so a "buffer too small" status is the
    // expected answer here, not a failure.
    NTSTATUS status = ZwQueryValueKey(h, name.unicode(), KeyValuePartialInformation, nullptr, 0, &size);
    constexpr ULONG fixed = offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data);
    if ((status == STATUS_BUFFER_TOO_SMALL || status == STATUS_BUFFER_OVERFLOW || nt_success(status)) &&
        size > fixed) {
        unsigned char* buffer = new (std::nothrow) unsigned char[size];
        ULONG returned = 0;
        if (buffer && nt_success(ZwQueryValueKey(h, name.unicode(), KeyValuePartialInformation, buffer, size,
                                                 &returned))) {
            KEY_VALUE_PARTIAL_INFORMATION header;
            std::memcpy(&header, buffer, fixed);
            // The length is held to what the buffer can contain, since remove_entry trusts the
            // count it gets.
            ULONG data_length = header.DataLength <= size - fixed ? header.DataLength : size - fixed;
            ULONG count = data_length / sizeof(WCHAR);
            WCHAR* list = reinterpret_cast<WCHAR*>(buffer + fixed);
            ULONG kept = remove_entry(list, count, command.Buffer, command.Length / sizeof(WCHAR));
            // A removed entry is at least one character long, so an equal count means that nothing
            // matched and the value is left unwritten.
            if (kept != count) {
                ZwSetValueKey(h, name.unicode(), 0, REG_MULTI_SZ, list, kept * sizeof(WCHAR));
                ZwFlushKey(h);
            }
        }
        delete[] buffer;
    }
    ZwClose(h);
}

}  // namespace

void restore_boot_settings() {
    remove_own_boot_entry();
    ULONG paging = 0;
    // Without a saved copy there is nothing to give back, and the live setting stays as it is.
    if (!nt_success(registry_read_value(machine, memory_management, "QuenmarDisablePagingExecutive",
                                        REG_DWORD, &paging, sizeof paging)))
        return;
    if (!nt_success(registry_write_value(machine, memory_management, "DisablePagingExecutive", REG_DWORD,
                                         &paging, sizeof paging)))
        return;
    // The copy goes last, after the write has succeeded; deleted earlier, a failed write would
    // lose the only record of the old setting.
    registry_delete_value(machine, memory_management, "QuenmarDisablePagingExecutive");
}

void patch_boot_status(const char16_t* image_path) {
    // The directory above the program's own: the path cut before its
    // second-last separator.
    ULONG n = 0;
    while (image_path[n]) ++n;
    ULONG seen = 0, cut = 0;
    // For "\dir\app\prog.exe" the walk from the end meets separators at 8 and 4, so cut is 4 and
    // the path becomes "\dir\bootstat.dat". The test before the decrement lets the unsigned index
    // reach 0.
    for (ULONG i = n; i-- > 0;) {
        if (image_path[i] == u'\\' || image_path[i] == u'/') {
            if (++seen == 2) {
                cut = i;
                break;
            }
        }
    }
    if (seen < 2) return;
    // A view of the first `cut` characters without a terminator; UNICODE_STRING counts bytes,
    // hence the doubling.
    UNICODE_STRING upper{static_cast<USHORT>(cut * 2), static_cast<USHORT>(cut * 2),
                         const_cast<WCHAR*>(image_path)};
    nt_string path(upper);
    path.append(u"\\bootstat.dat");
    file_system& fs = file_system::instance();
    ro_file* f = fs.open_write(path.wide());
    if (!f) return;
    static const uint8_t good[2] = {1, 1};
    uint32_t done = 0;
    // Nothing is written unless the seek landed on 10, because the two bytes would otherwise
    // overwrite another place in the file.
    if (f->seek_set(10) == 10) f->write(good, sizeof good, done);
    delete f;
}
