#pragma once
// A small browser over numbered items for the tests: items are equal by
// number, numbers below 10 are containers, and the tree is fixed:
// 0 holds 1, 2 and 3; 1 holds 11 and 12; 2 holds 21; 3 holds nothing.
// A recording object stands in for views and targets.
#include "views/FXQBrowser.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace toy {

class Item : public FXQBrowserItem {
public:
    explicit Item(int n) : number(n) {}
    int number;
    FXint equals(const FXQBrowserItem* other) const override {
        auto* o = dynamic_cast<const Item*>(other);
        return o && o->number == number ? 1 : 0;
    }
    FXQBrowserItem* clone() const override { return new Item(*this); }
    FXbool isContainer() const override { return number < 10; }
};

inline int num(const void* p) { return p ? static_cast<const Item*>(p)->number : -1; }

inline const std::map<int, std::vector<int>>& tree() {
    static const std::map<int, std::vector<int>> t = {{0, {1, 2, 3}}, {1, {11, 12}}, {2, {21}}, {3, {}}};
    return t;
}

class Iterator : public FXQBrowser::iterator {
public:
    explicit Iterator(std::vector<int> children) : kids(std::move(children)) { reset(); }
    void reset() override {
        pos = 0;
        load();
    }
    void next() override {
        ++pos;
        load();
    }
    FXbool isValid() override { return pos < kids.size(); }
    const FXQBrowserItem* current() override { return &here; }
    const FXQBrowserItem* currentItem() override { return &here; }

private:
    void load() { here.number = pos < kids.size() ? kids[pos] : -1; }
    std::vector<int> kids;
    std::size_t pos = 0;
    Item here{-1};
};

class Browser : public FXQBrowser {
public:
    explicit Browser(FXApp* app = nullptr) : FXQBrowser(app) {}
    iterator* createIterator(const FXQBrowserItem* parent) override {
        auto it = tree().find(num(parent));
        return it == tree().end() ? nullptr : new Iterator(it->second);
    }
    FXWString getItemText(const FXQBrowserItem* item) override {
        return FXWString(icu::UnicodeString::fromUTF8("item " + std::to_string(num(item))));
    }
    int iterators = 0;
    using FXQBrowser::setTopItem;
};

// One received message: its type, identifier and the item number of its
// data (-1 for none; the raw value for change bits).
struct Heard {
    FXuint type;
    FXuint id;
    long data;
    bool operator==(const Heard&) const = default;
};

class Recorder : public FXObject {
    FXDECLARE(Recorder)
public:
    std::vector<Heard> heard;
    FXint answer = 1;  // what every message is answered with
    FXWString text;  // the last text a set-string command carried
    FXQDocument* doc = nullptr;
    void attach(FXQDocument* d) {
        doc = d;
        d->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
    }
    void detach() { doc->handle(this, FXSEL(SEL_DESTROY, 0), nullptr); }
    // Items arrive as items; change bits as numbers.
    FXint onAny(FXObject*, FXSelector sel, void* ptr) {
        const FXuint type = FXSELTYPE(sel);
        long data = type == SEL_CHANGED && FXSELID(sel) == FXQDocument::ID_NOTIFY
                        ? static_cast<long>(reinterpret_cast<std::uintptr_t>(ptr))
                    : type == SEL_SELECTED || type == SEL_DESELECTED || type == SEL_CHANGED
                        ? num(ptr)
                        : (ptr ? -3 : -1);
        if (type == SEL_COMMAND && ptr) text = *static_cast<const FXWString*>(ptr);
        heard.push_back({type, FXSELID(sel), data});
        return answer;
    }
};

}  // namespace toy
