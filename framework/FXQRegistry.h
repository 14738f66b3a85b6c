#pragma once
// The programs' settings store: the toolkit's registry kept in one file
// beside the program, named by the program's path up to its last '.' with
// ".ini" appended (the last '.' anywhere in the path; a path without one
// gives ".ini" in the current directory). Read once at start-up with every
// entry marked, so that the rewrite keeps what the run did not touch, and
// written back whole through a temporary file in the same directory that
// replaces the old file only when every byte was written.
#include "toolkit/FXRegistry.h"

class FXQRegistry : public FXRegistry {
public:
    FXQRegistry(const FXWString& akey = FXWString(), const FXWString& vkey = FXWString());

    // TRUE when the settings file could be opened.
    FXbool read() override;
    // TRUE when the file was replaced, or there was nothing to write; on
    // failure the old file stays as it was. Clears the modified flag on
    // success.
    FXbool write() override;

    // The settings file's name, computed anew from the program's path.
    static FXWString fileName();
    // The program's own path with bytes 0x80..0xFF marked; program_path_wide
    // unless a test sets it.
    static const char16_t* (*programPath)();

protected:
    // Reading and writing go through the file layer, relative names to the
    // process's current directory. openWrite opens the temporary file.
    void* openRead(void** handle, const FXWString& filename) override;
    void* openWrite(void** handle, const FXWString& filename) override;
    // One line, byte by byte: a line feed ends it and is dropped, carriage
    // returns are dropped, at most size - 1 bytes; the rest of a longer line
    // is the next line. TRUE when at least one byte was read.
    FXbool readLine(FXchar* buffer, FXint size, void** handle) override;
    void closeFile(void** handle, FXbool reading) override;
    FXbool writeText(const FXchar* text, void** handle) override;
    FXbool writeLineEnd(void** handle) override;

private:
    FXbool writeBytes(const void* bytes, FXuint count, void** handle);

    // The state of one write: the temporary file's name, whether it was
    // made, and whether any byte failed to reach it.
    FXWString tempName;
    FXbool tempMade;
    FXbool writeFailed;
};
