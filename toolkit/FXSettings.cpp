/*
 * Keeps settings as text in a two-level dictionary, sections that hold entries, and converts typed
 * values on the way in and out. Reads go through lookup(), which checks the names and leaves the
 * store as it is; the typed writes go through store(), which makes the section, marks the entry
 * and raises the modified flag. The file operations wrap C streams behind an opaque handle word,
 * and the text reader and writer reach files through them. Once raised, the flag stays up until
 * setModified() lowers it.
 */
#include "toolkit/FXSettings.h"

#include "toolkit/fox/fxcolornames.h"
#include "toolkit/fxmessages.h"
#include "toolkit/fxwfiles.h"
#include "toolkit/fxwidechar.h"

#include <climits>
#include <cstdio>

namespace {

// Names were C texts: a name that starts with a 0 unit is empty too.
bool emptyName(const FXWString& name) { return name.isEmpty() || name.charAt(0) == 0; }

void checkSection(const char* operation, const FXWString& section) {
    if (emptyName(section)) fxerror("FXSettings::%s: NULL section argument.\n", operation);
}

void checkNames(const char* operation, const FXWString& section, const FXWString& key) {
    checkSection(operation, section);
    if (emptyName(key)) fxerror("FXSettings::%s: NULL key argument.\n", operation);
}

FILE* stream(void** handle) { return static_cast<FILE*>(*handle); }

}  // namespace

FXSettings::FXSettings() : modified(FALSE) {}

// The sections must go while this class is still alive: once its destructor has ended, virtual
// calls made by the base no longer reach the deleteData() that knows the section type. The
// qualified clear() also leaves the modified flag alone.
FXSettings::~FXSettings() { FXDict::clear(); }

void* FXSettings::createData(const void*) { return new FXStringDict; }

void FXSettings::deleteData(void* ptr) { delete static_cast<FXStringDict*>(ptr); }

void* FXSettings::openRead(void** handle, const FXWString& filename) {
    *handle = fxfopen(filename, FXWString(u"r"));
    return *handle;
}

void* FXSettings::openWrite(void** handle, const FXWString& filename) {
    *handle = fxfopen(filename, FXWString(u"w"));
    return *handle;
}

FXbool FXSettings::readLine(FXchar* buffer, FXint size, void** handle) {
    if (!*handle || size <= 0) return FALSE;
    // fgets stops after size - 1 bytes, so a longer line comes back in pieces, one with each call.
    return std::fgets(buffer, size, stream(handle)) != NULL;
}

// A null handle is skipped, as fclose must not be given one. The handle is then zeroed, so a
// second call does nothing.
void FXSettings::closeFile(void** handle, FXbool) {
    if (*handle) std::fclose(stream(handle));
    *handle = NULL;
}

FXbool FXSettings::writeText(const FXchar* text, void** handle) {
    return *handle && std::fputs(text, stream(handle)) >= 0;
}

FXbool FXSettings::writeLineEnd(void** handle) { return *handle && std::fputc('\n', stream(handle)) != EOF; }

const FXwchar* FXSettings::lookup(const char* operation, const FXWString& section, const FXWString& key) {
    checkNames(operation, section, key);
    // find() and not insert(): asking for a missing section must not create it.
    FXStringDict* group = find(section);
    return group ? group->find(key) : NULL;
}

FXWString FXSettings::readStringEntry(const FXWString& section, const FXWString& key, const FXWString& def) {
    const FXwchar* value = lookup("readStringEntry", section, key);
    return value ? FXWString(value) : def;
}

// The values are read with the C library's long conversions, 64 bits here;
// out-of-range values saturate at the 32-bit ends as a 32-bit long would.
FXint FXSettings::readIntEntry(const FXWString& section, const FXWString& key, FXint def) {
    const FXwchar* value = lookup("readIntEntry", section, key);
    if (!value) return def;
    FXbool ok = FALSE;
    long n = FXWString(value).toLong(0, &ok);
    if (!ok) return def;
    // With a 64-bit long, 3000000000 converts without error but exceeds FXint, so it reads as
    // 2147483647.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return FXint(n);
}

FXuint FXSettings::readUnsignedEntry(const FXWString& section, const FXWString& key, FXuint def) {
    const FXwchar* value = lookup("readUnsignedEntry", section, key);
    if (!value) return def;
    FXbool ok = FALSE;
    unsigned long n = FXWString(value).toULong(0, &ok);
    if (!ok) return def;
    return n > UINT_MAX ? UINT_MAX : FXuint(n);
}

FXdouble FXSettings::readRealEntry(const FXWString& section, const FXWString& key, FXdouble def) {
    const FXwchar* value = lookup("readRealEntry", section, key);
    FXdouble d = 0.0;
    // Unlike the integer reads, this takes a leading number and ignores what follows, so "1.5 cm"
    // gives 1.5. Text that does not start with a number gives the default.
    if (value && fxswscanf(value, L"%lf", &d) == 1) return d;
    return def;
}

FXColor FXSettings::readColorEntry(const FXWString& section, const FXWString& key, FXColor def) {
    const FXwchar* value = lookup("readColorEntry", section, key);
    return value ? fxcolorfromname(FXWString(value)) : def;
}

FXbool FXSettings::store(const char* operation, const FXWString& section, const FXWString& key,
                         const FXWString& val) {
    checkNames(operation, section, key);
    FXStringDict* group = insert(section);
    if (!group) return FALSE;
    // TRUE marks the entry, without which unparseFile() would leave it out.
    group->replace(key, val.text(), TRUE);
    modified = TRUE;
    return TRUE;
}

FXbool FXSettings::writeStringEntry(const FXWString& section, const FXWString& key, const FXWString& val) {
    return store("writeStringEntry", section, key, val);
}

FXbool FXSettings::writeIntEntry(const FXWString& section, const FXWString& key, FXint val) {
    return store("writeIntEntry", section, key, FXWString().format(L"%d", val));
}

FXbool FXSettings::writeUnsignedEntry(const FXWString& section, const FXWString& key, FXuint val) {
    return store("writeUnsignedEntry", section, key, FXWString().format(L"%u", val));
}

// Sixteen significant digits keep the text short: 0.1 is stored as 0.1, where seventeen would give
// 0.10000000000000001.
FXbool FXSettings::writeRealEntry(const FXWString& section, const FXWString& key, FXdouble val) {
    return store("writeRealEntry", section, key, FXWString().format(L"%.16g", val));
}

FXbool FXSettings::writeColorEntry(const FXWString& section, const FXWString& key, FXColor val) {
    return store("writeColorEntry", section, key, fxnamefromcolor(val));
}

FXbool FXSettings::deleteEntry(const FXWString& section, const FXWString& key) {
    checkNames("deleteEntry", section, key);
    FXStringDict* group = insert(section);
    if (!group) return FALSE;
    group->remove(key);
    modified = TRUE;
    return TRUE;
}

FXbool FXSettings::deleteSection(const FXWString& section) {
    checkSection("deleteSection", section);
    remove(section);
    modified = TRUE;
    return TRUE;
}

FXbool FXSettings::clear() {
    // Qualified, as a plain clear() would call this method again without end.
    FXDict::clear();
    modified = TRUE;
    return TRUE;
}

FXbool FXSettings::existingSection(const FXWString& section) {
    checkSection("existingSection", section);
    return find(section) != NULL;
}

FXbool FXSettings::existingEntry(const FXWString& section, const FXWString& key) {
    return lookup("existingEntry", section, key) != NULL;
}
