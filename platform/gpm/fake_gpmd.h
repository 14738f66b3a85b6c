#pragma once
// A stand-in GPM daemon for tests: a listening local socket where the
// control socket belongs and a FIFO where the repeater stream belongs, in a
// directory of the caller's, with the FIFO's write end held open so that the
// reader never sees the stream end. Packets are written from a small script
// language, one command a line:
//   move DX DY      movement, DY upward positive as the stream carries it;
//                   beyond one byte it is spread over both halves
//   press B         B is left, middle or right; a packet with no movement
//   release B
//   raw HEX...      the bytes as given, e.g. "raw 87 01 00 02 00"
//   split           the next packet goes out in two writes: its first 3
//                   bytes, then the last 2 together with the packet after it
//   flood           packets of alternating movement as fast as the reader
//                   takes them, until stop_flood (the program: until its
//                   input ends)
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class fake_gpmd {
public:
    // Makes "gpmctl" and "gpmdata" in dir; ok() tells whether it worked.
    explicit fake_gpmd(const std::string& dir);
    ~fake_gpmd();
    fake_gpmd(const fake_gpmd&) = delete;
    fake_gpmd& operator=(const fake_gpmd&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::string control_path() const { return dir_ + "/gpmctl"; }
    std::string data_path() const { return dir_ + "/gpmdata"; }

    // One script line; false with a reason for a line it does not know.
    bool command(const std::string& line, std::string& error);
    // Several lines; stops at the first bad one (which fails the result).
    bool script(const std::vector<std::string>& lines, std::string& error);
    // Writes bytes to the stream as they are.
    void write_bytes(const std::vector<uint8_t>& bytes);

    void start_flood();
    void stop_flood();
    // The buttons as byte 0 carries them (bits 0-2, clear while down).
    uint8_t buttons() const { return buttons_; }

private:
    void packet(int32_t dx, int32_t dy);

    std::string dir_, error_;
    int listener_ = -1;
    int fifo_ = -1;
    uint8_t buttons_ = 7;
    bool split_next_ = false;
    std::vector<uint8_t> held_;  // the tail of a split packet
    std::atomic<bool> flooding_{false};
    std::thread flood_;
    int flood_stop_[2] = {-1, -1};
};
