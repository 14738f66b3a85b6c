#pragma once
// The program's one file-system object: files by DOS path ("C:\dir\name",
// "\" and "/" both separate), each opened as "\??\" + path. It opens,
// creates, deletes and renames files; listing and directories are not
// supported (14).

#include "bootexec/ntfiles/nt_file.h"
#include "files/layer/dir.h"

class file_system : public rio_dir {
public:
    // Made on first use, destroyed at exit.
    static file_system& instance();

    // Reading shares the file with other readers; writing shares nothing.
    si_file* open_file(const char16_t* path) override;
    ro_file* open_write(const char16_t* path) override;
    rio_file* open_rw(const char16_t* path) override;
    // Replaces a file that is there; 10 when it cannot.
    o_file* create(const char16_t* path) override;
    // 8 when it fails, for a delete as for a rename.
    void remove(const char16_t* path) override;
    void rename(const char16_t* old_path, const char16_t* new_path) override;

    si_file* open_file(iterator* entry) override;
    rio_dir* open_dir(const char16_t* path) override;
    i_dir* open_dir(iterator* entry) override;
    rio_dir* open_parent(const char16_t*& path) override;
    iterator* entries() override;
    iterator* find(const char16_t* name) override;
    iterator* find(const identifier* id) override;
    iterator* self_entry() override;
    std::uint32_t relation(i_dir* other) override;
    std::int32_t compare(const identifier* a, const identifier* b) override;
    void make_dir(const char16_t* path) override;
    void remove_dir(const char16_t* path) override;
    ro_file* open_write(iterator* entry) override;
    rio_file* open_rw(iterator* entry) override;

private:
    file_system() = default;
    nt_file* open(const char16_t* path, ACCESS_MASK access, ULONG disposition, file_error_code failure);
    void unsupported() { error = fe_unsupported; }
};
