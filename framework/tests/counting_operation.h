#pragma once
// A user operation that counts its objects and runs, with a given weight
// and title.
#include <string>

#include "framework/FXQUserDAOperation.h"

struct counting_operation : FXQUserDAOperation {
    static inline int live = 0;
    static inline int runs = 0;

    explicit counting_operation(FXuint work = 0, std::u16string name = u"", bool succeeds = true)
        : work(work), name(std::move(name)), succeeds(succeeds) {
        ++live;
    }
    ~counting_operation() override { --live; }

    FXuint weight() override { return work; }
    void describe(FXWString& title) override { title = icu::UnicodeString(name.data(), int32_t(name.size())); }
    bool execute() override {
        ++runs;
        return succeeds;
    }

    FXuint work;
    std::u16string name;
    bool succeeds;
};
