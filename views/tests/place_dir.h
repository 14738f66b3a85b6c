/*
 * Serves a fixed list of places from memory through the directory interfaces, with no disk access.
 * Iteration and lookup both yield cursors, which are positions in that list, and a cursor can give
 * an identifier that later leads back to the same position. Opening a place builds a new directory
 * from its name and label, with an empty list of its own. Directories, cursors and identifiers are
 * handed out as raw new objects that this class keeps no pointer to.
 */
#pragma once
// A directory of drive letters and network places for the tests: entries of
// any kind with labels, opened as further such directories, with a settable
// error for creating files.
#include "files/layer/dir.h"

#include <cstring>
#include <string>
#include <vector>

class place_dir : public i_dir, public o_dir {
public:
    struct place {
        std::u16string name;
        std::uint32_t kind;
        std::u16string label;  // what the place opened as a directory reports
    };

    place_dir(std::u16string path, std::vector<place> places, std::u16string label = u"")
        : path_(std::move(path)), places_(std::move(places)), label_(std::move(label)) {}

    std::uint32_t create_error = 0;  // 0: creating works

    // Holds just a position, so it stays usable after its cursor is gone and also matches a copy
    // of the directory, whose list has the same order.
    class id : public i_dir::identifier {
    public:
        explicit id(std::size_t n) : index(n) {}
        identifier* clone() const override { return new id(index); }
        std::size_t index;
    };

    class cursor : public i_dir::iterator {
    public:
        // Keeps a reference to the directory, which must therefore outlive the cursor.
        cursor(const place_dir& d, std::size_t n) : dir_(d), n_(n) { settle(); }
        void next() override {
            // Stops advancing once past the end, so repeated calls leave the position at the list
            // size.
            if (error == 0) ++n_;
            settle();
        }
        i_dir::identifier* identifier() override { return error ? nullptr : new id(n_); }
        const char16_t* name() override { return error ? nullptr : dir_.places_[n_].name.c_str(); }
        std::uint64_t size() override { return 0; }
        std::uint64_t allocated() override { return 0; }
        std::uint32_t kind() override { return error ? 0 : dir_.places_[n_].kind; }
        const place& at() const { return dir_.places_[n_]; }

    private:
        // Must run after each change of position, since the accessors test error before indexing.
        // With three places, positions 0 to 2 give 0 and position 3 gives 2.
        void settle() { error = n_ < dir_.places_.size() ? 0 : 2; }
        const place_dir& dir_;
        std::size_t n_;
    };

    // i_dir
    si_file* open_file(const char16_t*) override { return nullptr; }
    si_file* open_file(iterator*) override { return nullptr; }
    place_dir* open_dir(const char16_t* name) override {
        if (std::u16string(name) == u".") return copy();
        for (std::size_t n = 0; n < places_.size(); ++n)
            if (places_[n].name == name) return child(places_[n]);
        return nullptr;
    }
    i_dir* open_dir(iterator* entry) override {
        auto* c = dynamic_cast<cursor*>(entry);
        return c && c->error == 0 ? child(c->at()) : nullptr;
    }
    place_dir* open_parent(const char16_t*&) override { return copy(); }
    iterator* entries() override { return new cursor(*this, 0); }
    // The cursor starts at the first match and can go on from there to the places after it.
    iterator* find(const char16_t* name) override {
        for (std::size_t n = 0; n < places_.size(); ++n)
            if (places_[n].name == name) return new cursor(*this, n);
        return nullptr;
    }
    iterator* find(const identifier* i) override {
        auto* p = dynamic_cast<const id*>(i);
        return p && p->index < places_.size() ? new cursor(*this, p->index) : nullptr;
    }
    iterator* self_entry() override { return nullptr; }
    const char16_t* path() override { return path_.c_str(); }
    // Compares paths alone, so a copy of this directory gives 0 even though it is another object.
    std::uint32_t relation(i_dir* other) override {
        auto* o = dynamic_cast<place_dir*>(other);
        return o && o->path_ == path_ ? 0 : 2;
    }
    std::int32_t compare(const identifier* a, const identifier* b) override {
        auto* x = dynamic_cast<const id*>(a);
        auto* y = dynamic_cast<const id*>(b);
        return x && y ? (x->index < y->index ? -1 : x->index > y->index) : -1;
    }
    void label(char16_t* buffer, std::uint32_t size) override {
        // Leaves room for the terminator: with size 4, "Backup" is cut to "Bac" plus the null. The
        // size counts char16_t units and must be at least 1.
        std::u16string text = label_.substr(0, size - 1);
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        error = 0;
    }

    // o_dir
    o_file* open_write(const char16_t*) override { return nullptr; }
    o_file* create(const char16_t*) override { return nullptr; }
    // Returns null either way, so the outcome is read from error: a create_error of 5 gives 5, and
    // 0 gives 14.
    o_file* create_new(const char16_t*) override {
        i_dir::error = create_error ? create_error : 14;
        return nullptr;
    }
    void remove(const char16_t*) override {}
    void rename(const char16_t*, const char16_t*) override {}
    void make_dir(const char16_t*) override {}
    void remove_dir(const char16_t*) override {}

private:
    place_dir* copy() const {
        auto* d = new place_dir(path_, places_, label_);
        // The constructor doesn't take this setting, so it is carried over by hand; later changes
        // to either object don't reach the other.
        d->create_error = create_error;
        return d;
    }
    place_dir* child(const place& p) const {
        // The trailing slash lets paths nest by plain appending: "x/" and "a" give "x/a/".
        auto* d = new place_dir(path_ + p.name + u"/", {}, p.label);
        d->create_error = create_error;
        return d;
    }

    std::u16string path_;
    std::vector<place> places_;
    std::u16string label_;
};
