// The keyword table and the pieces of script reading that the boot-time
// reader shares: tokens, numbers and label buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "diskmodel/api/keyword_table.h"
#include "diskmodel/api/script_tokens.h"

namespace {

// Every name of the API with its code, as the code list gives them.
const char* const code_list =
    "0 unknown 2 active 3 clear_flags 4 computer_archive 5 computer_local 6 context 7 copy 8 copy_create "
    "9 create 10 delete 11 flush 12 next_disk 13 next_full 14 open_local 16 backup_discard 17 check "
    "18 close_computer 19 disk_check 20 flag 21 flush_resizes 22 next_sort 23 push_sort 27 clear_disk "
    "28 computer 29 copy_disk 30 copy_mbr 31 current 32 cur_disk 33 disk_num 34 disk_data 35 find_interior "
    "36 hidden 37 holder 38 id 39 label 40 lba_flag 41 letter 42 op_mark 43 open_archive 44 path 45 pop "
    "46 push 47 sup_index 48 type 49 user_data 50 user_property 51 wipe 53 index 55 clone 56 format 57 disk "
    "58 target 59 begin 60 bigend 61 block 62 block128 63 boot 64 fats 65 fs 66 inode_bytes 67 nofit "
    "68 opt_ext2_filetype 69 opt_ext2_large_file 70 opt_ext2_sparse_super 71 primary 72 root_entries 73 size "
    "74 undelete 78 archive_speed 79 backup_close 80 backup_commit 81 backup_disk 82 backup_op_mode "
    "83 backup_params 84 backup_part 85 backup_speed 86 backup_target 87 cancel_flag 88 check_archive "
    "89 consistency 90 discard_redo 91 disk_lock 92 disk_next 93 error 94 lock 95 no_relock 96 no_sync "
    "97 op_mode 98 op_next 99 op_part 100 original 101 sort_advanced 102 sort_computer 103 sort_descending "
    "104 sort_disk 105 sort_letters 106 sort_method 107 sort_number 108 sort_numbers 109 sort_skipfree "
    "110 stack_mark 111 store_resizes 112 tmp 113 trace_disk 114 trace_sector 118 adv_boot 119 archive_index "
    "120 blocks 121 blocks_bad 122 blocks_free 123 can_create 124 can_mount 125 can_set_letter 127 "
    "context_op "
    "128 desired_block 129 desired_fats 130 desired_fs 131 desired_inode 132 desired_opt_ext2_filetype "
    "133 desired_opt_ext2_large_file 134 desired_opt_ext2_sparse_super 135 desired_root 136 devs_blk "
    "137 devs_char 138 dirs 139 disk_bios_edd 140 disk_bios_ext 141 disk_bios_hdd 142 disk_bios_num "
    "143 disk_counter_read 144 disk_counter_write 145 disk_flag 146 disk_has_bios_num 147 disk_iface_type "
    "148 disk_iface_host 149 disk_iface_bus 150 disk_iface_target 151 disk_is_bios_ext 152 disk_is_copied "
    "153 disk_is_mbr_ext 154 disk_is_read_write 155 disk_model 156 disk_msdos_size1 157 disk_nt_serial "
    "158 disk_object 159 disk_size1 160 disk_speed 161 disk_sysname 162 disk_unsup 163 disks 164 fat "
    "165 fat_type 166 fifos 167 files 168 free 169 free_begin 170 free_letters 171 free_size 172 fs_error "
    "173 fs_error_text 174 fs_len 175 fs_size 176 fs_warnings 177 full_begin 178 full_size 179 history_len "
    "180 inode 181 inodes 182 inodes_free 183 is_context 184 is_context_filled 185 is_creatable "
    "186 is_creatable_log 187 is_creatable_pri 188 is_free 189 is_free_known 190 is_fs_archive 191 is_mbr "
    "192 is_partition 193 is_primary_locked 194 is_table 195 is_volume 196 journal 197 letter_flags "
    "198 links_hard 199 links_sym 200 linux_ide 201 max_cyl 202 max_cyl_pts 203 max_head 204 max_sect "
    "205 maximum 206 minimum 207 need_reboot_after 208 need_reboot_before 209 number 210 op_code "
    "211 op_duration 212 op_len 213 opt_ext2_ext_attr 214 os_letters 215 parameter 216 resizer_error "
    "217 resizer_error_text 218 root_used 219 safe_shrink_size 220 sector_size 221 sernum 222 sockets "
    "223 sort_size 224 stack_len 225 struct_errs 227 useful 229 vol_write_counter 232 commit";

// Checks the table from two directions. The walk proves its order and length, and the code list
// proves that the names and codes agree with find_keyword. Code 0 is both the code of "unknown"
// and the answer for a name that is not found.
TEST(KeywordTable, SortedCompleteAndExact) {
    const keyword_entry* t = keyword_table();
    uint32_t n = 0;
    // The table ends at an entry whose name is null, so n counts the names before it and the table
    // needs no stored length.
    for (; t[n].name; ++n)
        if (n > 0) {
            // Strictly less rules out duplicates as well as misplaced names. The order is by
            // bytes, so '_' (0x5F) comes before lower-case letters: "cur_disk" must stand before
            // "current".
            EXPECT_LT(std::strcmp(t[n - 1].name, t[n].name), 0) << t[n].name;
        }
    EXPECT_EQ(n, keyword_count);
    // The loop has left n on the terminating entry, which must carry code 0 as well as a null
    // name.
    EXPECT_EQ(t[n].code, 0u);

    std::istringstream list(code_list);
    uint32_t code;
    std::string name;
    uint32_t listed = 0;
    // Reads pairs of a code and a name until extraction fails at the end of the list. Each piece
    // of the literal but the last ends in a space, because otherwise a name would run into the
    // next code. The codes have gaps (51 is followed by 53), so the pairs are counted separately.
    while (list >> code >> name) {
        EXPECT_EQ(find_keyword(t, name.c_str()), code) << name;
        ++listed;
    }
    // A name missing from the list lowers this count, and a name missing from the table lowers the
    // count of the walk, so an omission on either side differs from keyword_count.
    EXPECT_EQ(listed, keyword_count);

    // Only the exact name matches: a capital, a trailing space, a shortened name and the empty
    // name all give 0. "sort_number" is the beginning of "sort_numbers", yet each must get its own
    // code, 107 and 108.
    struct Row {
        const char* name;
        uint32_t code;
    } rows[] = {
        {"unknown", 0}, {"commit", 232},       {"Commit", 0},        {"cur_disk ", 0},   {"cur_dis", 0},
        {"", 0},        {"sort_numbers", 108}, {"sort_number", 107}, {"useful_high", 0},
    };
    // The quotes in the failure message make the trailing space and the empty name visible.
    for (const Row& r : rows) EXPECT_EQ(find_keyword(t, r.name), r.code) << '"' << r.name << '"';
}

// Spaces, tabs, line ends and '=' separate tokens, and a run of them counts as one separator, so
// "cur_disk==1" has no empty token in the middle.
TEST(ScriptTokens, TokensLabelsAndNumbers) {
    struct Row {
        std::string text;
        // With true, '#' ends the current token and hides the rest of its line; with false it is
        // an ordinary character, so "a#b" stays one token.
        bool comments;
        std::vector<std::string> tokens;
        std::vector<uint32_t> lines;
    } rows[] = {
        {"cur_disk=1", false, {"cur_disk", "1"}, {1, 1}},
        {"cur_disk = 1", false, {"cur_disk", "1"}, {1, 1}},
        {" cur_disk\t1\n", false, {"cur_disk", "1"}, {1, 1}},
        {"cur_disk==1", false, {"cur_disk", "1"}, {1, 1}},
        {"a # b c\nd", true, {"a", "d"}, {1, 2}},
        {"a#b\n\nc", true, {"a", "c"}, {1, 3}},
        {"a#b", false, {"a#b"}, {1}},
        {std::string(300, 'x'), false, {std::string(255, 'x'), std::string(45, 'x')}, {1, 1}},
        {"", false, {}, {}},
    };
    // The row of 300 letters shows the longest token: 255 characters are delivered first, and the
    // remaining 45 follow as a token of their own rather than being lost.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        script_tokenizer t(r.text.c_str(), r.comments);
        std::vector<std::string> got;
        std::vector<uint32_t> lines;
        while (t.next()) {
            got.push_back(t.token());
            lines.push_back(t.line());
        }
        EXPECT_EQ(got, r.tokens);
        EXPECT_EQ(lines, r.lines);
    }

    // Numbers follow the C prefixes: "0x10" is hexadecimal and "010" octal, giving 16 and 8.
    // Reading stops at the first character that is no digit, and text without digits gives 0.
    // Values too large for 32 bits stop at 0xFFFFFFFF instead of wrapping, so 0x100000000 does not
    // become 0.
    struct Number {
        const char* text;
        uint32_t value;
    } numbers[] = {{"0x10", 16},
                   {"010", 8},
                   {"12abc", 12},
                   {"abc", 0},
                   {"4294967295", 0xFFFFFFFF},
                   {"0x100000000", 0xFFFFFFFF},
                   {"99999999999", 0xFFFFFFFF}};
    for (const Number& n : numbers) EXPECT_EQ(script_number(n.text), n.value) << n.text;

    // The letters a to p stand for the values 0 to 15, two letters to a byte with the high half
    // first: "ab" is 0x01. A single last letter fills the low half, so "ppp" gives FF 0F. Any
    // other character ends the label, as in "pa-p", which gives F0. Of 130 letters, 128 fill 64
    // bytes and the last two are dropped.
    struct Label {
        std::string letters;
        std::vector<uint8_t> bytes;  // the rest is zero
    } labels[] = {{"qq", {}},
                  {"ab", {0x01}},
                  {"ppp", {0xFF, 0x0F}},
                  {"pa-p", {0xF0}},
                  {std::string(130, 'b'), std::vector<uint8_t>(64, 0x11)}};
    for (const Label& l : labels) {
        uint8_t buffer[label_buffer_size];
        // The buffer starts as 0xEE so that a byte script_label leaves unwritten differs from the
        // zero expected there.
        std::memset(buffer, 0xEE, sizeof buffer);
        script_label(l.letters.c_str(), buffer);
        std::vector<uint8_t> expected = l.bytes;
        expected.resize(label_buffer_size, 0);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + label_buffer_size), expected) << l.letters;
    }
}

}  // namespace
