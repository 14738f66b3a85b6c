#pragma once
// A directory that counts every call it passes on to the directory it wraps;
// directories it opens are wrapped too and count into the same counter.
// Given a log, it also notes the path of every directory that is listed,
// and refuses to list one path as a place that needs a login does.
#include "files/layer/dir.h"

#include <memory>
#include <string>
#include <vector>

struct dir_log {
    std::vector<std::u16string> listed;
    std::u16string locked;
};

class counting_dir : public i_dir {
public:
    counting_dir(i_dir* inner, int* calls, dir_log* log = nullptr) : inner_(inner), calls_(calls), log_(log) {}

    si_file* open_file(const char16_t* name) override { return ++*calls_, inner_->open_file(name); }
    si_file* open_file(iterator* entry) override { return ++*calls_, inner_->open_file(entry); }
    i_dir* open_dir(const char16_t* name) override { return ++*calls_, wrap(inner_->open_dir(name)); }
    i_dir* open_dir(iterator* entry) override { return ++*calls_, wrap(inner_->open_dir(entry)); }
    i_dir* open_parent(const char16_t*& path) override {
        return ++*calls_, wrap(inner_->open_parent(path));
    }
    iterator* entries() override {
        ++*calls_;
        if (log_) {
            const char16_t* p = inner_->path();
            log_->listed.push_back(p ? p : u"");
            if (!log_->locked.empty() && log_->locked == log_->listed.back()) {
                error = fe_no_credentials;
                return nullptr;
            }
        }
        error = 0;
        return inner_->entries();
    }
    iterator* find(const char16_t* name) override { return ++*calls_, inner_->find(name); }
    iterator* find(const identifier* id) override { return ++*calls_, inner_->find(id); }
    iterator* self_entry() override { return ++*calls_, inner_->self_entry(); }
    const char16_t* path() override { return ++*calls_, inner_->path(); }
    std::uint32_t relation(i_dir* other) override {
        auto* wrapped = dynamic_cast<counting_dir*>(other);
        return ++*calls_, inner_->relation(wrapped ? wrapped->inner_.get() : other);
    }
    std::int32_t compare(const identifier* a, const identifier* b) override {
        return ++*calls_, inner_->compare(a, b);
    }
    void space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override {
        ++*calls_;
        inner_->space(total, free, available);
        error = inner_->error;
    }

private:
    i_dir* wrap(i_dir* d) { return d ? new counting_dir(d, calls_, log_) : nullptr; }
    std::unique_ptr<i_dir> inner_;
    int* calls_;
    dir_log* log_;
};
