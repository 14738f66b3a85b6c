/*
 * Supplies the base registry's parser and writer with file access through overridden hooks, and
 * makes a rewrite all or nothing. write() sets the temporary name before it calls unparseFile,
 * because openWrite opens that name and ignores the one it is given. The hooks report back through
 * tempMade and writeFailed, which write() reads once unparseFile has returned, to choose between
 * renaming the temporary file and removing it.
 */
#include "framework/FXQRegistry.h"

#include "files/posix/current_dir.h"
#include "files/resources/resource_opener.h"

#include <memory>

const char16_t* (*FXQRegistry::programPath)() = program_path_wide;

namespace {

// The handle holds a file pointer as void*, so the cast back must name the type that openRead or
// openWrite stored; closeFile chooses by its reading flag.
i_file* inputOf(void** handle) { return static_cast<i_file*>(*handle); }
o_file* outputOf(void** handle) { return static_cast<o_file*>(*handle); }

// The temporary file's name beside the settings file.
FXWString temporaryName(const FXWString& filename) { return filename + u"~new"; }

}  // namespace

FXQRegistry::FXQRegistry(const FXWString& akey, const FXWString& vkey)
    : FXRegistry(akey, vkey), tempMade(FALSE), writeFailed(FALSE) {}

FXWString FXQRegistry::fileName() {
    const char16_t* path = programPath ? programPath() : nullptr;
    FXWString name(path ? path : u"");
    // Stops one past the last '.', or at 0 without one. For "/a/prog.bin" it stops at 8, the name
    // is cut to 7 characters and the result is "/a/prog.ini".
    FXint dot = name.length();
    while (dot > 0 && name.charAt(dot - 1) != u'.') --dot;
    name.truncate(dot > 0 ? dot - 1 : 0);
    return name + u".ini";
}

FXbool FXQRegistry::read() {
    // Marked, so that the rewrite at exit keeps every entry read here.
    return parseFile(fileName(), TRUE);
}

FXbool FXQRegistry::write() {
    FXWString target = fileName();
    tempName = temporaryName(target);
    tempMade = FALSE;
    writeFailed = FALSE;
    FXbool opened = unparseFile(target);
    // No temporary file means either that opening it failed or that it was never asked for; the
    // result of unparseFile decides which.
    if (!tempMade) {
        // No section, nothing opened: the old file stays.
        if (!opened) return FALSE;
        modified = FALSE;
        return TRUE;
    }
    rio_dir* dir = current_dir();
    // The target has not been touched yet, so dropping the temporary file is all the undoing
    // needed.
    if (!opened || writeFailed) {
        dir->remove(tempName.text());
        return FALSE;
    }
    dir->rename(tempName.text(), target.text());
    if (dir->error != fe_ok) {
        dir->remove(tempName.text());
        return FALSE;
    }
    modified = FALSE;
    return TRUE;
}

void* FXQRegistry::openRead(void** handle, const FXWString& filename) {
    *handle = static_cast<i_file*>(current_dir()->open_file(filename.text()));
    return *handle;
}

void* FXQRegistry::openWrite(void** handle, const FXWString&) {
    *handle = static_cast<o_file*>(current_dir()->create(tempName.text()));
    if (*handle) tempMade = TRUE;
    return *handle;
}

FXbool FXQRegistry::readLine(FXchar* buffer, FXint size, void** handle) {
    if (size <= 0 || !*handle) return FALSE;
    i_file* file = inputOf(handle);
    FXint kept = 0;
    FXbool got = FALSE;
    // One byte is kept for the closing 0: with size 4, "abcdef" arrives as "abc" and then "def".
    while (kept < size - 1) {
        FXchar c;
        std::uint32_t done = 0;
        file->read(&c, 1, done);
        if (file->error != fe_ok) break;
        if (done == 0) {
            file->error = fe_end;
            break;
        }
        // Set for a line feed too, so an empty line gives TRUE with an empty buffer, unlike the
        // end of the file.
        got = TRUE;
        if (c == '\n') break;
        if (c == '\r') continue;
        buffer[kept++] = c;
    }
    buffer[kept] = 0;
    return got;
}

void FXQRegistry::closeFile(void** handle, FXbool reading) {
    if (!*handle) return;
    if (reading) {
        delete inputOf(handle);
    } else {
        // On the disk before it may replace the old file.
        o_file* file = outputOf(handle);
        file->flush();
        if (file->error != fe_ok) writeFailed = TRUE;
        delete file;
    }
    *handle = NULL;
}

FXbool FXQRegistry::writeBytes(const void* bytes, FXuint count, void** handle) {
    if (!*handle) {
        writeFailed = TRUE;
        return FALSE;
    }
    o_file* file = outputOf(handle);
    const FXchar* p = static_cast<const FXchar*>(bytes);
    // A short count is no error by itself: the rest is offered again until
    // the file takes nothing more.
    while (count > 0) {
        std::uint32_t done = 0;
        file->write(p, count, done);
        // Zero bytes taken without an error also counts as failure, or the loop would never end.
        if (file->error != fe_ok || done == 0) {
            writeFailed = TRUE;
            return FALSE;
        }
        p += done;
        count -= done;
    }
    return TRUE;
}

FXbool FXQRegistry::writeText(const FXchar* text, void** handle) {
    FXuint count = 0;
    while (text[count]) ++count;
    return writeBytes(text, count, handle);
}

FXbool FXQRegistry::writeLineEnd(void** handle) { return writeBytes("\n", 1, handle); }
