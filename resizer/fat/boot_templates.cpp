// Our own boot code for FAT volumes, kept as annotated machine code. The
// first sector shows its family's texts, waits for a key and hands over to
// the next boot device; the 8.3 names it looks for are kept in its data so
// that the family is recognised again when the volume is read.
#include "resizer/fat/boot_templates.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"

namespace resizer::fat {

namespace {

using namespace std::string_view_literals;

constexpr uint16_t kLoadAddress = 0x7C00;

// Real mode at 0000:7C00. Offsets 13-14 receive the message's address.
constexpr uint8_t kShowAndRestart[] = {
    0xFA,              //  0 cli
    0x31, 0xC0,        //  1 xor  ax, ax
    0x8E, 0xD8,        //  3 mov  ds, ax
    0x8E, 0xD0,        //  5 mov  ss, ax
    0xBC, 0x00, 0x7C,  //  7 mov  sp, 7C00h
    0xFB,              // 10 sti
    0xFC,              // 11 cld
    0xBE, 0x00, 0x00,  // 12 mov  si, message
    0xAC,              // 15 next: lodsb
    0x84, 0xC0,        // 16 test al, al
    0x74, 0x09,        // 18 jz   wait
    0xB4, 0x0E,        // 20 mov  ah, 0Eh        teletype output
    0xBB, 0x07, 0x00,  // 22 mov  bx, 0007h      page 0, grey on black
    0xCD, 0x10,        // 25 int  10h
    0xEB, 0xF2,        // 27 jmp  next
    0x31, 0xC0,        // 29 wait: xor ax, ax
    0xCD, 0x16,        // 31 int  16h            wait for a key
    0xCD, 0x19,        // 33 int  19h            next boot device
};
constexpr size_t kMessageAddressAt = 13;

// The second stage, loaded anywhere: finds its message relative to itself.
// Offset 12 receives the distance from offset 9 to the message.
constexpr uint8_t kContinuation[] = {
    0xFA,              //  0 cli
    0x31, 0xC0,        //  1 xor  ax, ax
    0x8E, 0xD8,        //  3 mov  ds, ax
    0xFC,              //  5 cld
    0xE8, 0x00, 0x00,  //  6 call here
    0x5E,              //  9 here: pop si
    0x83, 0xC6, 0x00,  // 10 add  si, message - here
    0xAC,              // 13 next: lodsb
    0x84, 0xC0,        // 14 test al, al
    0x74, 0x09,        // 16 jz   wait
    0xB4, 0x0E,        // 18 mov  ah, 0Eh
    0xBB, 0x07, 0x00,  // 20 mov  bx, 0007h
    0xCD, 0x10,        // 23 int  10h
    0xEB, 0xF2,        // 25 jmp  next
    0x31, 0xC0,        // 27 wait: xor ax, ax
    0xCD, 0x16,        // 29 int  16h
    0xCD, 0x19,        // 31 int  19h
};
constexpr size_t kContinuationHere = 9;
constexpr size_t kContinuationDistanceAt = 12;

struct FirstSector {
    uint8_t jump[3];
    const char* oem;
    size_t code_at;                                 // where the jump lands
    std::string_view message;                       // shown, ends in a NUL
    std::initializer_list<std::string_view> names;  // 8.3 names and further texts
};

BootTemplate Build(const FirstSector& f) {
    BootTemplate s{};
    std::memcpy(s.data(), f.jump, 3);
    std::memcpy(s.data() + 3, f.oem, 8);
    std::memcpy(s.data() + f.code_at, kShowAndRestart, sizeof kShowAndRestart);
    size_t at = f.code_at + sizeof kShowAndRestart;
    put_le16(s.data() + f.code_at + kMessageAddressAt, static_cast<uint16_t>(kLoadAddress + at));
    std::memcpy(s.data() + at, f.message.data(), f.message.size());
    at += f.message.size();
    for (std::string_view name : f.names) {
        std::memcpy(s.data() + at, name.data(), name.size());
        at += name.size();
    }
    put_le16(s.data() + 510, kBootSignature);
    return s;
}

BootTemplate BuildContinuation(std::string_view message) {
    BootTemplate s{};
    std::memcpy(s.data(), kContinuation, sizeof kContinuation);
    size_t at = sizeof kContinuation;
    s[kContinuationDistanceAt] = static_cast<uint8_t>(at - kContinuationHere);
    std::memcpy(s.data() + at, message.data(), message.size());
    put_le16(s.data() + 510, kBootSignature);
    return s;
}

// Landing points: after the FAT12/16 parameter block (62), after the FAT32
// one (90), and where the short jumps of each family point.
constexpr size_t kAfterFat32Block = 90;

constexpr std::string_view kNonSystem = "\r\nNon-system disk, press any key...\r\n\0"sv;
constexpr std::string_view kLoaderFile = "TAVINOX SYS"sv;
constexpr std::string_view kWin9xMessage =
    "\r\nInvalid system disk\r\nDisk I/O error\r\nReplace the disk, and then press any key\r\n\0"sv;
constexpr std::string_view kNtMessage =
    "\r\nNTLDR is missing\r\nDisk error\r\nPress any key to restart\r\n\0"sv;

}  // namespace

const BootTemplate& LoaderTemplate() {
    // E9 with a 16-bit displacement from the end of the jump.
    static const BootTemplate t =
        Build({{0xE9, kAfterFat32Block - 3, 0x00}, "TAVINOX0", kAfterFat32Block, kNonSystem, {kLoaderFile}});
    return t;
}

const BootTemplate& Fat16LoaderTemplate() {
    static const BootTemplate t = Build({{0xEB, 0x42, 0x90}, "TAVINOX0", 0x44, kNonSystem, {kLoaderFile}});
    return t;
}

const BootTemplate& Fat32LoaderTemplate() {
    static const BootTemplate t = Build({{0xEB, 0x5E, 0x90}, "TAVINOX0", 0x60, kNonSystem, {kLoaderFile}});
    return t;
}

const BootTemplate* OsTemplate(uint32_t os_type, bool fat32) {
    static const BootTemplate win9x16 =
        Build({{0xEB, 0x3C, 0x90}, "MSWIN4.1", 0x3E, kWin9xMessage, {"IO      SYSMSDOS   SYS"}});
    static const BootTemplate nt16 =
        Build({{0xEB, 0x3C, 0x90}, "MSWIN4.1", 0x3E, kNtMessage, {"NTLDR      "}});
    static const BootTemplate pts16 =
        Build({{0xEB, 0x42, 0x90}, "PTSDOS70", 0x44, kNonSystem, {"PTSDOS  SYS"}});
    static const BootTemplate win9x32 =
        Build({{0xEB, 0x58, 0x90}, "MSWIN4.1", 0x5A, kWin9xMessage, {"IO      SYSMSDOS   SYSWINBOOT SYS"}});
    static const BootTemplate nt32 =
        Build({{0xEB, 0x58, 0x90}, "MSWIN4.1", 0x5A, kNtMessage, {"NTLDR      "}});
    static const BootTemplate pts32 =
        Build({{0xEB, 0x5E, 0x90}, "PTSDOS70", 0x60, kNonSystem, {"PTSDOS  SYS"}});
    switch (os_type) {
    case 1: return fat32 ? &win9x32 : &win9x16;
    case 2: return fat32 ? &nt32 : &nt16;
    case 3: return fat32 ? &pts32 : &pts16;
    default: return nullptr;
    }
}

const BootTemplate& Fat32ContinuationTemplate() {
    static const BootTemplate t = BuildContinuation("\r\nDisk I/O error\r\n\0"sv);
    return t;
}

const BootTemplate& Fat32NtContinuationTemplate() {
    static const BootTemplate t = BuildContinuation("\r\nDisk error\r\n\0"sv);
    return t;
}

}  // namespace resizer::fat
