/*
 * Moves a run of bytes between the disk and a file, one sector at a time through a buffer of one
 * sector. sector_walk splits the run into parts and carries the progress, while each file transfer
 * is checked for both errors and short counts. Writing to a file reads through the cache; reading
 * from one pastes into a cached sector when the run stays inside it and otherwise writes sectors
 * directly.
 */
#include "diskeditor/sve_file_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/sve_bulk.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_services.h"
#include "diskeditor/sve_specimen.h"
#include "diskmodel/disks/disk.h"
#include "files/posix/current_dir.h"
#include "files/posix/posix_dir.h"
#include "files/posix/posix_path.h"
#include "files/text/name_conversion.h"

namespace {

// Deletes through the base class, so one deleter serves each file type; this needs a virtual
// destructor in file_object.
struct file_closer {
    void operator()(file_object* file) const { delete file; }
};
template <typename File>
using file_ptr = std::unique_ptr<File, file_closer>;

void notice(const sve_editor& editor, uint32_t message) {
    owner_info_box(editor, FXWString(sve_text(message)));
}

// A name may be written when it names nothing yet or, links followed, a
// regular file: "save to file" must never become a raw write of a device.
bool names_nothing_or_regular_file(const char16_t* name) {
    auto* dir = dynamic_cast<posix_dir*>(current_dir());
    auto bytes = name_to_bytes(name);
    if (!dir || !bytes) return false;
    const std::string path = combine_posix_path(dir->native_path(), bytes.get());
    struct stat status {};
    // stat follows links, so a link to a device is judged as the device. Only ENOENT counts as a
    // free name; other failures, such as a denied path, refuse it.
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// The file opened for writing without truncation, else made; null when
// neither works or what was opened is not a regular file.
file_ptr<ro_file> open_for_writing(const char16_t* name) {
    // Checked before opening, since merely opening a pipe or device can block or have effects. The
    // opened file is checked again below because the name may lead elsewhere by then.
    if (!names_nothing_or_regular_file(name)) return nullptr;
    rio_dir* dir = current_dir();
    file_ptr<o_file> file(dir->open_write(name));
    if (!file) file.reset(dir->create(name));
    auto* posix = dynamic_cast<posix_file*>(file.get());
    if (!posix || !posix->is_regular()) return nullptr;
    // Ownership passes over only once the cast and the check succeeded; on the earlier return the
    // old pointer still deletes the file.
    file.release();
    return file_ptr<ro_file>(posix);
}

bool file_transfer_ok(const file_object& file, uint32_t done, uint32_t asked) {
    // A transfer can end without an error and still be short: 100 bytes done of 512 asked is a
    // failure.
    return file.error == fe_ok && done == asked;
}

}  // namespace

bool range_to_file(sve_editor& editor, const FXWString& name, const sve_position& start, uint32_t file_offset,
                   uint32_t count) {
    FXWString path(name);
    file_ptr<ro_file> file = open_for_writing(path.text());
    if (!file) {
        notice(editor, msg_file_open_error);
        return false;
    }
    stddisk* disk = start.disk;
    // The file is already open or made here, so a count of 0 still leaves an empty new file and
    // succeeds.
    if (count == 0) return true;
    if (!run_fits_disk(start, count)) return false;
    file->seek_set(file_offset);

    const uint32_t size = disk->sector_size;
    std::vector<uint8_t> buffer(size);
    // With 512-byte sectors, 600 bytes from offset 500 go in parts of 12, 512 and 76.
    sector_walk walk(editor, start, count, msg_file_title_to);
    for (; walk.more(); walk.advance()) {
        if (!cache_read(editor, disk, walk.sector(), buffer.data(), 1)) return false;
        uint32_t done = 0;
        file->write(buffer.data() + walk.offset(), walk.part(), done);
        if (!file_transfer_ok(*file, done, walk.part())) {
            walk.endProgress();
            notice(editor, msg_file_write_error);
            return false;
        }
    }
    return walk.finished();
}

bool range_from_file(sve_editor& editor, const FXWString& name, const sve_position& start,
                     uint32_t file_offset, uint32_t count) {
    stddisk* disk = start.disk;
    if (!sve_edit_allowed(editor, disk)) return false;
    FXWString path(name);
    file_ptr<si_file> file(current_dir()->open_file(path.text()));
    if (!file) return false;
    if (count == 0) return true;
    if (!run_fits_disk(start, count)) return false;
    // Only a file with random access is moved to file_offset; another kind is read from where it
    // opens.
    if (auto* seekable = dynamic_cast<raccess_file*>(file.get())) seekable->seek_set(file_offset);

    const uint32_t size = disk->sector_size;
    std::vector<uint8_t> buffer(size);
    // With 512-byte sectors, 412 bytes from offset 100 end at 511 and take this path, while 413
    // cross into the next sector. The buffer is large enough because such a run never exceeds one
    // sector.
    if (start.lastSectorOf(count) == start.sector) {
        uint32_t done = 0;
        file->read(buffer.data(), count, done);
        if (!file_transfer_ok(*file, done, count)) {
            notice(editor, msg_file_read_error);
            return false;
        }
        sve_sector* cached = cache_find(editor, start);
        if (!cached) return false;
        // Success is judged by the undo records: a paste that leaves their count unchanged answers
        // false.
        const uint32_t records = cached->undoCount();
        cached->paste(buffer.data(), count, start, start.offset, true);
        return cached->undoCount() != records;
    }

    sector_walk walk(editor, start, count, msg_file_title_from);
    for (; walk.more(); walk.advance()) {
        // A sector covered only in part is read first, so that its bytes outside the run are
        // written back unchanged. A whole one is overwritten entirely and needs no read.
        if (!walk.whole() && !cache_read(editor, disk, walk.sector(), buffer.data(), 1)) return false;
        uint32_t done = 0;
        file->read(buffer.data() + walk.offset(), walk.part(), done);
        if (!file_transfer_ok(*file, done, walk.part())) {
            walk.endProgress();
            notice(editor, msg_file_read_error);
            return false;
        }
        // Sectors written before a later failure or cancel stay written.
        if (!write_sector(editor, disk, walk.sector(), buffer.data())) return false;
    }
    return walk.finished();
}
