// The text readers' fuzz entry points over seeds of each format and a fixed
// number of seeded mutations of each. Under the sanitizers a crash, a read
// outside a buffer or undefined behaviour fails the run; so does a fault an
// entry point reports (a write that does not read back, a value taken
// outside its range).
#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "diskeditor/fat_datetime_text.h"
#include "platform/ntnative/registry_store.h"
#include "tools/fuzz/targets/text_readers.h"
#include "tools/testsupport/byte_mutation.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace std::string_literals;

using entry_point = std::string (*)(const std::uint8_t*, std::size_t);

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::uint32_t> kInteresting = {0, 1, 2, 0x7F, 0x80, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                                 0xFFFFFFFF};

// Each seed as it is, then the mutations, each of a seed in turn.
void run(entry_point entry, const std::vector<std::string>& seeds, int mutations) {
    const auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    for (const std::string& seed : seeds) {
        ASSERT_FALSE(seed.empty());
        EXPECT_EQ(entry(bytes(seed), seed.size()), "") << seed;
    }
    std::mt19937 rng(152);
    for (int i = 0; i < mutations; ++i) {
        const std::string mutant = testsupport::mutate_bytes(seeds[i % seeds.size()], rng, kInteresting);
        const std::string fault = entry(bytes(mutant), mutant.size());
        ASSERT_EQ(fault, "") << "mutation " << i;
    }
}

std::string utf16(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

TEST(TextReaderFuzz, SettingsText) {
    run(fuzzing::fuzz_settings_text,
        {"[SETTINGS]\nfont=\"fixed,120\"\nwidth=640\nratio=1.5\ncolor=#ff00aa\n; note\n",
         "# top\r\n[a b.c]\r\nx-y=bare\r\nq=\"\\x41\\u263A\\t\\\"\"\r\n[A B.C]\r\nX-Y=again\r\n",
         "[Desktop]\nbasecolor=gray80\nsize=-2147483648\nhex=0x7fffffff\noctal=0777\nlast=\n"},
        1500);
}

TEST(TextReaderFuzz, RegistryText) {
    const std::vector<std::string> seeds = {
        "[\\Registry\\Machine]\n[\\Registry\\Machine\\System]\n"
        "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager]\n"
        "BootExecute = multi_sz:\"autocheck autochk *\",\"bootstep\"\n"
        "Count = dword:0x00000002\nBlob = binary:01 02 ff\n@ = sz:\"the unnamed value\"\n",
        "[\\Registry\\Machine\\Software]\n\"odd name\" = expand_sz:\"%SystemRoot%\\\\x \\u263a\"\n"
        "Raw = hex(7):61 00 00 00\n",
    };
    for (const std::string& seed : seeds) {
        ntnative::registry_store store;
        int line = 0;
        EXPECT_TRUE(store.parse(seed, &line)) << "line " << line;
    }
    run(fuzzing::fuzz_registry_text, seeds, 1500);
}

TEST(TextReaderFuzz, FontFile) {
    run(fuzzing::fuzz_font_file, {read_file(testsupport::beside_program(QUENCODE_FONT))}, 60);
}

TEST(TextReaderFuzz, LayoutFile) {
    run(fuzzing::fuzz_layout_file, {read_file(testsupport::beside_program(KEYBOARD_LAYOUTS))}, 300);
}

TEST(TextReaderFuzz, FormText) {
    // The editor's own date and time texts are among the seeds.
    fuzzing::fuzz_form_text(nullptr, 0);
    sve_date_formats formats;
    std::string date, time;
    fat_date_text(formats, 0x2A21).toUTF8String(date);
    fat_time_text(formats, 0x6B5E).toUTF8String(time);
    const std::u16string typed = u"12345\0 0x1F \0 10h\0 0FFFFFFFFh\0 4294967296\0 1023\0 254\0 63\0 -1\0 \0"s;
    const std::u16string more = u"0\0 0\0 1\0 Q\u00e9\u263a.TXT\0 a long name text\0"s;
    run(fuzzing::fuzz_form_text,
        {utf16(typed),
         utf16(icu::UnicodeString::fromUTF8(date).getTerminatedBuffer() + std::u16string(1, u'\0') +
               icu::UnicodeString::fromUTF8(time).getTerminatedBuffer()),
         utf16(more)},
        1500);
}

}  // namespace
