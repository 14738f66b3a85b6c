#pragma once
// The toolkit's hash dictionary: names mapped to data, each entry with a mark.
// Names are case-blind: a name is cut at its first 0 unit and upper-cased in
// the default locale before it is hashed, compared or stored.
//
// The table is open-addressed, a power of two of slots (4 at first). A name's
// home slot is (hash x 13) mod size and its probe step ((hash x 17) mod
// (size - 1)) | 1, so every slot lies on every probe path. Iteration follows
// slot order, and the settings file is written in that order: the layout
// rules below decide the bytes of every settings file and must not change.
//   - an insertion takes the first deleted slot on its path, else the empty
//     slot that ended the search;
//   - after an insertion the table is rebuilt when entries x 100 >= size x 80,
//     after a removal when entries x 100 <= size x 10;
//   - a rebuild re-inserts the live entries in their old slot order.
#include "toolkit/FXObject.h"
#include "toolkit/FXWString.h"

struct FXDictEntry {
    FXWString key;  // upper case
    void* data;
    FXint hash;  // the key's hash; EMPTY or DELETED for a free slot
    FXbool mark;
};

class FXDict : public FXObject {
    FXDECLARE(FXDict)
public:
    FXDict();
    FXDict(const FXDict&) = delete;
    FXDict& operator=(const FXDict&) = delete;
    // Deletes the entries with this class's deleteData: a class that owns its
    // data must clear itself in its own destructor.
    ~FXDict() override;

protected:
    // What an insertion or a replacement stores for the data it is given,
    // and how stored data is released. Here the pointer itself, and nothing.
    virtual void* createData(const void* ptr);
    virtual void deleteData(void* ptr);

public:
    // Rebuilds the table for m entries: m raised to 4, the size halved while
    // m is below a quarter of it, then doubled while half of it is below m.
    void size(FXint m);
    FXint size() const { return total; }
    // Live entries.
    FXint no() const { return number; }

    // Adds the name with createData(ptr) and the mark; an existing entry is
    // left as it is. Answers the entry's data.
    void* insert(const FXWString& ky, const void* ptr, FXbool mrk = FALSE);
    // As insert, except that an existing entry whose mark is not higher than
    // mrk gets createData(ptr) and mrk in place of its data and mark, so an
    // unmarked store never replaces a marked entry. Answers the entry's data.
    void* replace(const FXWString& ky, const void* ptr, FXbool mrk = FALSE);
    // Deletes the entry's data; answers NULL.
    void* remove(const FXWString& ky);
    // The entry's data, NULL when absent.
    void* find(const FXWString& ky) const;

    // Slot positions of live entries: first() and next() reach size() at the
    // end, last() and prev() -1.
    FXint first() const;
    FXint last() const;
    FXint next(FXint pos) const;
    FXint prev(FXint pos) const;
    const FXWString& key(FXint pos) const { return dict[pos].key; }
    void* data(FXint pos) const { return dict[pos].data; }
    FXbool mark(FXint pos) const { return dict[pos].mark; }

    // Deletes every entry; the table is as new.
    void clear();

    // Stream form: the entry count, then each entry's name and mark in slot
    // order. Data is not saved; a load inserts createData(NULL).
    void save(FXStream& store) const override;
    void load(FXStream& store) override;

    static constexpr FXint EMPTY = -1;
    static constexpr FXint DELETED = -2;

protected:
    FXDictEntry* dict;
    FXint total;   // slots
    FXint number;  // live entries
    FXint used;    // live and deleted slots

private:
    // The stored form of a name; an empty one is fatal for the operation.
    static FXWString keyOf(const FXWString& ky, const char* operation);
    // The slot holding the key, or -1.
    FXint locate(const FXWString& k, FXint h) const;
    void* store(const FXWString& ky, const void* ptr, FXbool mrk, bool replacing, const char* operation);
    void rebuild(FXint n);
};
