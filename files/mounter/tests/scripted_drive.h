#pragma once
// Floppies, CD-ROM drives and removable disks without hardware: start
// sectors by device path, media changes on request, and a log of the calls.
#include <map>
#include <string>
#include <vector>

#include "files/mounter/drive_operations.h"

namespace mounter_test {

class scripted_drive : public drive_operations {
public:
    std::map<std::string, uint64_t> starts;  // devices that open, with their start sector
    std::vector<std::string> calls;
    int media_changed = 0;  // CDROM_MEDIA_CHANGED's answer
    bool floppy_was_changed = false;

    scripted_drive() { set_drive_calls(this); }
    ~scripted_drive() override { set_drive_calls(nullptr); }
    scripted_drive(const scripted_drive&) = delete;
    scripted_drive& operator=(const scripted_drive&) = delete;

    int open_device(const char* path) override {
        calls.push_back(std::string("open ") + path);
        auto it = starts.find(path);
        if (it == starts.end()) return -1;
        paths_[next_fd_] = path;
        return next_fd_++;
    }
    void close_device(int fd) override {
        if (fd >= 0) calls.push_back("close " + paths_[fd]);
    }
    bool start_sector(int fd, uint64_t& start) override {
        start = starts[paths_[fd]];
        return true;
    }
    int clear_cd_options(int fd, int options) override {
        calls.push_back("clear options " + std::to_string(options) + " " + paths_[fd]);
        return 0;
    }
    int cd_media_changed(int fd) override {
        calls.push_back("media changed " + paths_[fd]);
        return media_changed;
    }
    bool floppy_changed(int fd) override {
        calls.push_back("floppy changed " + paths_[fd]);
        return floppy_was_changed;
    }
    int unlock_door(int fd) override {
        calls.push_back("unlock " + paths_[fd]);
        return 0;
    }

private:
    std::map<int, std::string> paths_;
    int next_fd_ = 100;
};

}  // namespace mounter_test
