#pragma once
// A directory that passes everything to the one it wraps except what it is
// told to refuse: looking entries up by name (as a place that needs a login
// first, error 15) or telling its space. What it opens refuses the same.
#include "files/layer/dir.h"

#include <memory>

class refusing_dir : public i_dir {
public:
    struct refusals {
        bool find = false;
        bool space = false;
    };
    refusing_dir(i_dir* inner, refusals r) : inner_(inner), refuse_(r) {}

    si_file* open_file(const char16_t* name) override { return inner_->open_file(name); }
    si_file* open_file(iterator* entry) override { return inner_->open_file(entry); }
    i_dir* open_dir(const char16_t* name) override { return wrap(inner_->open_dir(name)); }
    i_dir* open_dir(iterator* entry) override { return wrap(inner_->open_dir(entry)); }
    i_dir* open_parent(const char16_t*& path) override { return wrap(inner_->open_parent(path)); }
    iterator* entries() override { return inner_->entries(); }
    iterator* find(const char16_t* name) override {
        if (!refuse_.find) return inner_->find(name);
        error = fe_no_credentials;
        return nullptr;
    }
    iterator* find(const identifier* id) override { return inner_->find(id); }
    iterator* self_entry() override { return inner_->self_entry(); }
    const char16_t* path() override { return inner_->path(); }
    std::uint32_t relation(i_dir* other) override {
        auto* o = dynamic_cast<refusing_dir*>(other);
        return inner_->relation(o ? o->inner_.get() : other);
    }
    std::int32_t compare(const identifier* a, const identifier* b) override { return inner_->compare(a, b); }
    std::uint32_t kind() override { return inner_->kind(); }
    void space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override {
        if (refuse_.space) {
            error = fe_read;
            return;
        }
        inner_->space(total, free, available);
        error = inner_->error;
    }
    void label(char16_t* buffer, std::uint32_t size) override { inner_->label(buffer, size); }

private:
    i_dir* wrap(i_dir* d) { return d ? new refusing_dir(d, refuse_) : nullptr; }
    std::unique_ptr<i_dir> inner_;
    refusals refuse_;
};
