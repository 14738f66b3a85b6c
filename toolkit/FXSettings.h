#pragma once
// The settings store: case-blind sections of named text entries, typed reads
// and writes with defaults, and the reader and writer of the settings text
// format. The store never touches a file itself: every access of the reader
// and the writer goes through the six file operations below, so that a
// subclass can keep its settings on any file layer. The defaults use the C
// library's streams.
//
// Text format, one line at most 1999 bytes:
//   [SECTION]            letters, digits, '_', '-', '.' and spaces, <= 200
//   NAME=value           letters, digits, '_', '-', '.', ' ', '/', '\', ':',
//                        <= 199; a bare value is printable ASCII up to the
//                        first blank; a quoted one takes C escapes, "\xHH"
//                        for a unit up to 0xFF and "\uHHHH" above it
//   # or ; comment
// Only marked entries are written: those the program stored, and those read
// with the mark on.
#include "toolkit/fox/FXDict.h"
#include "toolkit/fox/FXStringDict.h"

class FXSettings : public FXDict {
public:
    FXSettings();
    ~FXSettings() override;

protected:
    // A section is an FXStringDict made and deleted here.
    void* createData(const void* ptr) override;
    void deleteData(void* ptr) override;

    // The file operations. A handle is one opaque word, 0 for no file.
    // Stores the handle of the named file opened for reading, or 0, and
    // answers it.
    virtual void* openRead(void** handle, const FXWString& filename);
    // The same for writing, the file created or truncated.
    virtual void* openWrite(void** handle, const FXWString& filename);
    // The next line's bytes, at most size - 1 of them, then a 0 byte; TRUE
    // when a line (even an empty one) was read. The line end may stay.
    virtual FXbool readLine(FXchar* buffer, FXint size, void** handle);
    // Called once after every read that opened a file and after every write,
    // also with handle 0, which must then do nothing.
    virtual void closeFile(void** handle, FXbool reading);
    // The text's bytes verbatim, without its terminator.
    virtual FXbool writeText(const FXchar* text, void** handle);
    virtual FXbool writeLineEnd(void** handle);

public:
    // Merges one file into the store, every entry read with the mark given;
    // FALSE only when the file cannot be opened. Malformed lines are skipped
    // with a warning "file:line: message".
    FXbool parseFile(const FXWString& filename, FXbool mark);
    // Writes every section that holds marked entries, with those entries;
    // FALSE when the file cannot be opened for writing. A store without
    // sections leaves the file untouched.
    FXbool unparseFile(const FXWString& filename);

    // Sections by name or position; the section is made when missing.
    FXStringDict* insert(const FXWString& section) {
        return static_cast<FXStringDict*>(FXDict::insert(section, NULL));
    }
    FXStringDict* find(const FXWString& section) const {
        return static_cast<FXStringDict*>(FXDict::find(section));
    }
    FXStringDict* data(FXint pos) const { return static_cast<FXStringDict*>(dict[pos].data); }

    // Reads answer the default when the section or the entry is missing.
    // Section and entry names must not be empty: an empty one is fatal.
    FXWString readStringEntry(const FXWString& section, const FXWString& key, const FXWString& def);
    // Base 0 as in C ("0x" hexadecimal, a leading 0 octal); the default when
    // the text is not wholly a number. Values beyond the 32-bit range read as
    // its nearest end.
    FXint readIntEntry(const FXWString& section, const FXWString& key, FXint def);
    FXuint readUnsignedEntry(const FXWString& section, const FXWString& key, FXuint def);
    FXdouble readRealEntry(const FXWString& section, const FXWString& key, FXdouble def);
    // A colour name or "#" form; whatever it converts to.
    FXColor readColorEntry(const FXWString& section, const FXWString& key, FXColor def);

    // Writes store the text marked, make the section when missing and set
    // the modified flag.
    FXbool writeStringEntry(const FXWString& section, const FXWString& key, const FXWString& val);
    FXbool writeIntEntry(const FXWString& section, const FXWString& key, FXint val);
    FXbool writeUnsignedEntry(const FXWString& section, const FXWString& key, FXuint val);
    FXbool writeRealEntry(const FXWString& section, const FXWString& key, FXdouble val);
    FXbool writeColorEntry(const FXWString& section, const FXWString& key, FXColor val);

    // Removes the entry; a missing section is made, and stays empty.
    FXbool deleteEntry(const FXWString& section, const FXWString& key);
    FXbool deleteSection(const FXWString& section);
    // Removes everything; the store takes new entries afterwards.
    FXbool clear();

    FXbool existingSection(const FXWString& section);
    FXbool existingEntry(const FXWString& section, const FXWString& key);

    FXbool isModified() const { return modified; }
    void setModified(FXbool mdfy = TRUE) { modified = mdfy; }

protected:
    FXbool modified;

private:
    // The stored text or NULL; fatal for empty names.
    const FXwchar* lookup(const char* operation, const FXWString& section, const FXWString& key);
    FXbool store(const char* operation, const FXWString& section, const FXWString& key, const FXWString& val);
};
