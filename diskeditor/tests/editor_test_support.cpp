/*
 * Sets up what the editor tests share: the message table, a check after each test, a recording
 * interface and a rig that starts an editor on a disk image. The messages are put in place during
 * static initialisation, before code that reads them. An editor_rig then creates the image, names
 * it to the specimen and starts the editor, while its scripted_ui notes the calls made and gives
 * the answers queued by the test. Tearing down closes the lists first and then stops the editor,
 * whose count of changes freed unasked is saved so that the check can still see it.
 */
#include "diskeditor/tests/editor_test_support.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_list.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/posix/current_dir.h"
#include "files/posix/posix_dir.h"
#include "files/tests/memory_file.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace editor_test {

// Fixes the locale and time zone so that formatted numbers and times do not depend on the machine.
// ICU takes ownership of the zone passed to adoptDefault().
void use_en_gb_in_utc() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_GB"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
}

namespace {

// The program's message file is loaded before the library's initialisers
// run, as the program's start-up loads it, so the tests see the texts a
// user sees; the tests' own file holds only the code-page lists the tests
// need (one with a name no converter knows, and a first page whose text
// pane differs from the hex digits).
message_texts load_messages(const std::string& relative) {
    const std::string path = testsupport::beside_program(relative);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    memory_file file(bytes);
    std::string fault;
    message_texts texts;
    // This runs before main(), when there is no test to fail, so a bad file is reported and ends
    // the program.
    if (!load_message_file(file, scourwell_messages.count, texts, fault)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
        std::abort();
    }
    return texts;
}

// Lays the tests' own messages over the program's. A number whose own entry is null or empty keeps
// the program's text. Both files are loaded with the same count, so one index serves both.
struct test_messages {
    test_messages() : program(load_messages(SCOURWELL_MESSAGES)), own(load_messages(EDITOR_TEST_MESSAGES)) {
        entries = program.entries;
        for (std::size_t n = 0; n < entries.size(); ++n)
            if (own.entries[n] && own.entries[n][0] != 0) entries[n] = own.entries[n];
        // The global table points into this vector, and the entries point into the two loaded
        // texts, so the object must last for the whole run and the vector must not grow after
        // this.
        message_table = entries.data();
        program_message_profile = &scourwell_messages;
    }
    message_texts program, own;
    std::vector<const char16_t*> entries;
};
__attribute__((init_priority(200))) test_messages messages;

// No editor test may leave a list change refused: a refusal means one walker
// tried to change a list another walker was on. Tests that provoke one on
// purpose reset the count.
// Nor may one end with the editor's cache freed while it held changes that
// no save question named: those changes were lost unasked.
class refusal_watch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { editor_test::reset_unasked_changes_freed(); }
    // By now the test's fixture has been destroyed, so an editor it owned is already stopped;
    // unasked_changes_freed() still includes that editor's count.
    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(sve_list_testing::refused_removals(), 0u) << "a list removal was refused";
        EXPECT_EQ(editor_test::unasked_changes_freed(), 0u)
            << "the editor's cache was freed holding changes nobody was asked about";
        editor_test::reset_unasked_changes_freed();
    }
};
struct watch_installer {
    // The listener list takes ownership of the new object.
    watch_installer() { testing::UnitTest::GetInstance()->listeners().Append(new refusal_watch); }
};
watch_installer install_watch;

// Major number 7 is the loop driver on Linux. A path that cannot be read counts as no loop device.
bool is_loop_device(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && major(st.st_rdev) == 7;
}

}  // namespace

// Allows editing only when the switch is on and each disk is either a loop device or a regular
// file below the test's directory. With the root /tmp/t, /tmp/t/disk.img gives the relative path
// disk.img and passes; /tmp/other.img gives ../other.img and is refused.
bool test_specimen::canEdit() {
    if (!edit) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are resolved before they are compared, so a link inside the directory that leads
    // out of it is judged by its target.
    const fs::path root = fs::weakly_canonical(root_, ec);
    if (ec || root.empty()) return false;
    for (const std::string& d : disks_) {
        // A loop device only skips its own checks; the disks after it are still looked at.
        if (is_loop_device(d)) continue;
        const fs::path p = fs::weakly_canonical(d, ec);
        if (ec || !fs::is_regular_file(p)) return false;
        auto rel = p.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") return false;
    }
    return true;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::u16string expected_text16(uint32_t n, std::initializer_list<icu::Formattable> arguments) {
    // Without this, a missing message would give an empty expectation, which an empty text on the
    // screen would match.
    if (sve_text(n)[0] == 0) ADD_FAILURE() << "message " << n << " has no text";
    const icu::UnicodeString text = sve_format(n, arguments.begin(), int32_t(arguments.size()));
    return std::u16string(text.getBuffer(), size_t(text.length()));
}

std::string expected_text(uint32_t n, std::initializer_list<icu::Formattable> arguments) {
    const std::u16string text = expected_text16(n, arguments);
    return utf8(icu::UnicodeString(text.data(), int32_t(text.size())));
}

icu::UnicodeString program_title(bool read_only) {
    icu::UnicodeString title(sve_text(308));
    if (read_only) title.append(u' ').append(sve_text(1178));
    return title;
}

// Gives the path as seen from the current directory, which has to be a posix_dir: with /tmp/t
// current, /tmp/t/disk.img becomes disk.img. The paths are compared as text and links are not
// resolved.
FXWString name_of(const std::string& path) {
    auto* dir = dynamic_cast<posix_dir*>(current_dir());
    const std::string relative = std::filesystem::path(path).lexically_relative(dir->native_path()).string();
    return FXWString(icu::UnicodeString::fromUTF8(relative));
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1.
size_t lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// Takes the place of the current interface and remembers it for the destructor. Nested recorders
// must therefore end in reverse order.
scripted_ui::scripted_ui() : before_(sve_set_ui(this)) {}
scripted_ui::~scripted_ui() { sve_set_ui(before_); }

void scripted_ui::script(const std::string& what, const std::vector<int64_t>& answers) {
    answers_[what].insert(answers_[what].end(), answers.begin(), answers.end());
}

std::vector<scripted_ui::call> scripted_ui::calls_of(const std::string& what) const {
    std::vector<call> out;
    for (const call& c : calls_)
        if (c.what == what) out.push_back(c);
    return out;
}

// Takes the oldest queued answer, or the fallback once the queue is empty: after
// script("messageBox", {4}) the first box answers 4 and the next 0.
int64_t scripted_ui::answer(const std::string& what, int64_t fallback) {
    auto& queue = answers_[what];
    if (queue.empty()) return fallback;
    int64_t a = queue.front();
    queue.pop_front();
    return a;
}

FXuint scripted_ui::messageBox(FXWindow*, FXuint kind, const FXWString& text, FXuint buttons) {
    calls_.push_back({"messageBox", utf8(text), {kind, buttons}});
    return FXuint(answer("messageBox", 0));
}

void scripted_ui::progressStart(FXWindow*, const FXWString& title, FXuchar* cancel) {
    calls_.push_back({"progressStart", utf8(title), {}});
    cancel_ = cancel;
    steps_ = 0;
}

void scripted_ui::progressStep(FXint step) {
    calls_.push_back({"progressStep", "", {step}});
    // Counts calls, not the size of the steps: with cancel_step_ at 3, the third call sets the
    // operation's flag.
    if (++steps_ == cancel_step_ && cancel_) *cancel_ = 1;
}

void scripted_ui::progressMessage(FXlong count) { calls_.push_back({"progressMessage", "", {count}}); }

void scripted_ui::progressEnd() {
    calls_.push_back({"progressEnd", "", {}});
    // The flag belongs to the operation that has just ended, so later steps must not write to it.
    cancel_ = nullptr;
}

// Shares its name and its answer queue with askSaveList(), so one script serves both; the fallback
// is 2. The number tells whether a sector was given.
FXint scripted_ui::askSave(FXWindow*, sve_sector* sector) {
    calls_.push_back({"askSave", "", {sector ? 1 : 0}});
    return FXint(answer("askSave", 2));
}

FXint scripted_ui::askSaveList(FXWindow*, const std::vector<sve_sector*>& sectors) {
    // The numbers start with a 0, followed by the sectors: for sectors 5 and 9 they are 0, 5, 9.
    call c{"askSave", "", {0}};
    for (const sve_sector* s : sectors) c.numbers.push_back(s->number);
    calls_.push_back(c);
    return FXint(answer("askSave", 2));
}

// Handles that only stand for a pending record: never dereferenced.
namespace {
char timer_token, chore_token;
}

// No timer is started, so the selector does not arrive by itself; the caller only gets a handle
// that is not null.
FXTimer* scripted_ui::addTimeout(FXint ms, FXObject*, FXSelector selector) {
    calls_.push_back({"addTimeout", "", {ms, selector}});
    return reinterpret_cast<FXTimer*>(&timer_token);
}

// A caller that stores the result clears its handle this way.
FXTimer* scripted_ui::removeTimeout(FXTimer*) {
    calls_.push_back({"removeTimeout", "", {}});
    return nullptr;
}

FXChore* scripted_ui::addChore(FXObject*, FXSelector selector) {
    calls_.push_back({"addChore", "", {selector}});
    return reinterpret_cast<FXChore*>(&chore_token);
}

FXChore* scripted_ui::removeChore(FXChore*) {
    calls_.push_back({"removeChore", "", {}});
    return nullptr;
}

// Made on first use and kept by this object, so the pointer ends with the recorder. Each request
// is recorded, not just the first.
icu::Collator* scripted_ui::collator() {
    calls_.push_back({"collator", "", {}});
    if (!collator_) {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(status));
    }
    return collator_.get();
}

// The order matters: the image must exist before the fault disk wraps it, and the specimen must
// know it before the editor starts. The last step drops the calls recorded during start-up, so a
// test sees only its own.
editor_rig::editor_rig(uint64_t sectors) {
    image = dir.file("disk.img");
    inner = testsupport::image_disk::create(image, sectors);
    disk = std::make_unique<testsupport::fault_disk>(*inner);
    specimen = std::make_unique<test_specimen>(dir.path());
    specimen->add_disk(image);
    editor = &sve_init(nullptr, specimen.get());
    sve_lists_open(*editor);
    ui.clear();
}

// The lists need the editor, so they are closed before it stops. The specimen and disks are
// members and outlive this body.
editor_rig::~editor_rig() {
    sve_lists_close(*editor);
    stop_editor();
}

// Created on the first call with as many sectors as the first disk; later calls return the same
// one.
testsupport::image_disk& editor_rig::second_disk() {
    if (!other) {
        const std::string path = dir.file("other.img");
        other = testsupport::image_disk::create(path, inner->sectors());
        specimen->add_disk(path);
    }
    return *other;
}

// Reads the image file itself and goes around the fault disk, so it shows what was really written.
std::string editor_rig::image_bytes() const {
    std::ifstream in(image, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

tool_output run_tool(const std::vector<std::string>& argv) {
    auto r = testsupport::run_command(argv);
    return {r.status, r.out};
}

namespace {
// Changes freed unasked by the editors stopped since the test began.
uint32_t stopped_editors_unasked = 0;
}  // namespace

void stop_editor() {
    // The count has to be read before sve_exit(), as it belongs to the editor that ends there.
    if (const sve_editor* editor = sve_running_editor())
        stopped_editors_unasked += editor->unasked_changes_freed;
    sve_exit();
}

// Adds the stopped editors to the running one: two stopped with 1 and 2 and a running one with 0
// give 3.
uint32_t unasked_changes_freed() {
    const sve_editor* editor = sve_running_editor();
    return stopped_editors_unasked + (editor ? editor->unasked_changes_freed : 0);
}

// Clears both parts of that sum, or the rest would be charged to the next test.
void reset_unasked_changes_freed() {
    stopped_editors_unasked = 0;
    if (sve_editor* editor = sve_running_editor()) editor->unasked_changes_freed = 0;
}

}  // namespace editor_test
