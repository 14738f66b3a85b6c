#pragma once
// A symbolic-link object of the system, such as a drive letter's, and its
// target, read once and kept.

#include "platform/nt/nt_string.h"

class symbolic_link {
public:
    explicit symbolic_link(const nt_string& name);
    ~symbolic_link();
    symbolic_link(const symbolic_link&) = delete;
    symbolic_link& operator=(const symbolic_link&) = delete;

    // Opens the link for reading unless it is open.
    NTSTATUS open();
    // The target: asked of the system the first time (its length first, then
    // the text), then from the kept copy. The handle is closed after asking.
    NTSTATUS query_target(nt_string& out);

private:
    HANDLE handle_ = nullptr;
    nt_string name_;
    nt_string target_;
    bool cached_ = false;
};
