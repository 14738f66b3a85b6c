/*
 * Keeps named entries in one array of slots and finds them by double hashing. Each operation on a
 * name first normalises it with keyOf, hashes the result and walks the probe path from home by
 * step. Removal leaves a DELETED slot behind, so number counts live entries while used also counts
 * those leftovers; store and remove watch the two counts and rebuild the table when it gets too
 * full, too sparse or clogged. Subclasses change what is stored through createData and deleteData,
 * which a rebuild does not call.
 */
#include "toolkit/fox/FXDict.h"

#include "toolkit/fxmessages.h"
#include "toolkit/fxnumbers.h"

#include <utility>

namespace {

constexpr FXint DEF_HASH_SIZE = 4;
constexpr FXint MAX_LOAD = 80;  // percent
constexpr FXint MIN_LOAD = 10;

// Unsigned arithmetic lets the product wrap harmlessly and keeps the slot from being negative.
FXuint home(FXint h, FXint n) { return (FXuint(h) * 13u) % FXuint(n); }
// The step is odd and the size a power of two, so they share no factor and the path visits every
// slot. Hash 10 in 4 slots has home 130 % 4 = 2 and step (170 % 3) | 1 = 3, giving 2, 1, 0, 3.
FXuint step(FXint h, FXint n) { return ((FXuint(h) * 17u) % FXuint(n - 1)) | 1u; }

FXDictEntry* freshTable(FXint n) {
    FXDictEntry* t = new FXDictEntry[n];
    for (FXint i = 0; i < n; ++i) {
        t[i].data = NULL;
        t[i].hash = FXDict::EMPTY;
        t[i].mark = FALSE;
    }
    return t;
}

}  // namespace

FXIMPLEMENT(FXDict, FXObject, NULL, 0)

FXDict::FXDict() : dict(freshTable(DEF_HASH_SIZE)), total(DEF_HASH_SIZE), number(0), used(0) {}

FXDict::~FXDict() {
    clear();
    delete[] dict;
}

void* FXDict::createData(const void* ptr) { return const_cast<void*>(ptr); }

void FXDict::deleteData(void*) {}

FXWString FXDict::keyOf(const FXWString& ky, const char* operation) {
    FXWString k(ky);
    FXint zero = k.indexOf(static_cast<FXwchar>(0));
    // Cut before the test for emptiness, so a name that begins with a 0 unit counts as empty too.
    if (zero >= 0) k.truncate(zero);
    if (k.isEmpty()) fxerror("FXDict::%s: NULL key argument.\n", operation);
    k.toUpper();
    return k;
}

FXint FXDict::locate(const FXWString& k, FXint h) const {
    FXuint p = home(h, total), x = step(h, total);
    // A free slot always remains (see store), so the search ends.
    while (dict[p].hash != EMPTY) {
        // A DELETED slot does not end the walk, because the name may have been stored further
        // along while that slot was taken.
        if (dict[p].hash == h && dict[p].key == k) return FXint(p);
        p = (p + x) % FXuint(total);
    }
    return -1;
}

void FXDict::rebuild(FXint n) {
    FXDictEntry* t = freshTable(n);
    for (FXint i = 0; i < total; ++i) {
        FXint h = dict[i].hash;
        // EMPTY and DELETED are both negative, so this skips every free slot; live entries rely on
        // a hash of 0 or more.
        if (h < 0) continue;
        FXuint p = home(h, n), x = step(h, n);
        while (t[p].hash != EMPTY) p = (p + x) % FXuint(n);
        t[p].key = std::move(dict[i].key);
        t[p].data = dict[i].data;
        t[p].hash = h;
        t[p].mark = dict[i].mark;
    }
    delete[] dict;
    dict = t;
    total = n;
    // Deleted slots were not carried over, so only live ones count now.
    used = number;
}

void FXDict::size(FXint m) {
    if (m < DEF_HASH_SIZE) m = DEF_HASH_SIZE;
    // With m at least 4 the result has at least 8 slots. A fourth entry in 4 slots gives 8, a
    // seventh in 8 gives 16, and removing the only entry of a 4-slot table also gives 8.
    FXint n = total;
    while ((n >> 2) > m) n >>= 1;
    while ((n >> 1) < m) n <<= 1;
    rebuild(n);
}

void* FXDict::store(const FXWString& ky, const void* ptr, FXbool mrk, bool replacing, const char* operation) {
    FXWString k = keyOf(ky, operation);
    FXint h = FXint(fxstrhash(k.text()));
    FXuint p = home(h, total), x = step(h, total);
    FXint slot = -1;
    while (dict[p].hash != EMPTY) {
        // Only remembered here: the name may still lie further on, and stopping now would store it
        // twice.
        if (slot < 0 && dict[p].hash == DELETED) slot = FXint(p);
        if (dict[p].hash == h && dict[p].key == k) {
            FXDictEntry& e = dict[p];
            if (replacing && e.mark <= mrk) {
                // The new data first: ptr may be the old data itself.
                void* old = e.data;
                e.data = createData(ptr);
                e.mark = mrk;
                deleteData(old);
            }
            return e.data;
        }
        p = (p + x) % FXuint(total);
    }
    if (slot < 0) {
        slot = FXint(p);
        // A reused deleted slot is already counted in used; only an empty one adds to it.
        ++used;
    }
    FXDictEntry& e = dict[slot];
    e.key = std::move(k);
    e.hash = h;
    e.mark = mrk;
    e.data = createData(ptr);
    // Kept now because a rebuild frees the array that e refers to.
    void* result = e.data;
    ++number;
    if (number * 100 >= total * MAX_LOAD)
        size(number);
    else if (used == total)
        // Deleted slots have taken the last empty one: searches would never
        // end. Clearing them keeps every slot of a live entry where it is
        // reached first.
        rebuild(total);
    return result;
}

void* FXDict::insert(const FXWString& ky, const void* ptr, FXbool mrk) {
    return store(ky, ptr, mrk, false, "insert");
}

void* FXDict::replace(const FXWString& ky, const void* ptr, FXbool mrk) {
    return store(ky, ptr, mrk, true, "replace");
}

void* FXDict::remove(const FXWString& ky) {
    FXWString k = keyOf(ky, "remove");
    FXint p = locate(k, FXint(fxstrhash(k.text())));
    if (p < 0) return NULL;
    FXDictEntry& e = dict[p];
    e.key.remove();
    // Marking it EMPTY would cut the path to names stored beyond this slot. For the same reason
    // used is not lowered.
    e.hash = DELETED;
    e.mark = FALSE;
    void* old = e.data;
    e.data = NULL;
    deleteData(old);
    --number;
    if (number * 100 <= total * MIN_LOAD) size(number);
    return NULL;
}

void* FXDict::find(const FXWString& ky) const {
    FXWString k = keyOf(ky, "find");
    FXint p = locate(k, FXint(fxstrhash(k.text())));
    // NULL can also mean an entry whose data is NULL.
    return p < 0 ? NULL : dict[p].data;
}

FXint FXDict::first() const { return next(-1); }

FXint FXDict::last() const { return prev(total); }

// A position holds only until a rebuild, which an insertion or a removal can trigger.
FXint FXDict::next(FXint pos) const {
    while (++pos < total)
        if (dict[pos].hash >= 0) break;
    return pos;
}

FXint FXDict::prev(FXint pos) const {
    while (--pos >= 0)
        if (dict[pos].hash >= 0) break;
    return pos;
}

void FXDict::clear() {
    // deleteData may reach this dictionary again: empty the table first.
    FXDictEntry* old = dict;
    FXint n = total;
    dict = freshTable(DEF_HASH_SIZE);
    total = DEF_HASH_SIZE;
    number = 0;
    used = 0;
    for (FXint i = 0; i < n; ++i)
        if (old[i].hash >= 0) deleteData(old[i].data);
    delete[] old;
}

void FXDict::save(FXStream& store) const {
    store << number;
    for (FXint p = first(); p < total; p = next(p)) store << dict[p].key << dict[p].mark;
}

void FXDict::load(FXStream& store) {
    clear();
    FXint n = 0;
    store >> n;
    if (n < 0) {
        store.setError(FXStreamFormat);
        return;
    }
    for (FXint i = 0; i < n && store.status() == FXStreamOK; ++i) {
        FXWString k;
        FXbool m = FALSE;
        store >> k >> m;
        if (store.status() != FXStreamOK) break;
        FXint zero = k.indexOf(static_cast<FXwchar>(0));
        // Checked here because insert would treat such a name as fatal, while a bad stream should
        // only set an error. Entries already read stay.
        if (k.isEmpty() || zero == 0) {
            store.setError(FXStreamFormat);
            break;
        }
        insert(k, NULL, m);
    }
}
