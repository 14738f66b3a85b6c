#pragma once
// What the editor's tests share: the permission object, a scripted stand-in
// for the application's services, and a cache of image disks in a temporary
// directory.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unicode/fmtable.h>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_ui.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace editor_test {

// The locale and time zone the date and time texts of the tests are written
// for: en_GB, UTC. Call before sve_init, which makes the calendar.
void use_en_gb_in_utc();

// The editor the test started.
inline sve_editor& the_editor() { return *sve_running_editor(); }

// sve_exit for the tests: keeps the count of changes the editor freed
// unasked, which every test must end with at none.
void stop_editor();
// Changes freed unasked since the test began, by stopped editors and the
// running one.
uint32_t unasked_changes_freed();
void reset_unasked_changes_freed();

// Allows editing only while asked to and while every disk the test named is
// an image under the test's temporary directory or a loop device the test
// attached.
class test_specimen : public sve_specimen {
public:
    explicit test_specimen(std::string root) : root_(std::move(root)) {}
    bool canEdit() override;
    bool isStandalone() override { return standalone; }
    // A disk of the test: an image file path or the test's own loop device.
    void add_disk(const std::string& path) { disks_.push_back(path); }

    bool edit = true;
    bool standalone = false;

private:
    std::string root_;
    std::vector<std::string> disks_;
};

// Records every call it gets and answers from a script; can set the running
// operation's cancel flag at a chosen progress step.
class scripted_ui : public sve_ui {
public:
    struct call {
        std::string what;  // "messageBox", "progressStart", "askSave", ...
        std::string text;  // the text or title, UTF-8
        std::vector<int64_t> numbers;
    };

    scripted_ui();
    ~scripted_ui() override;
    scripted_ui(const scripted_ui&) = delete;
    scripted_ui& operator=(const scripted_ui&) = delete;

    // The next answers of messageBox or askSave; once used up, 0 and 2.
    void script(const std::string& what, const std::vector<int64_t>& answers);
    // Sets the cancel flag given to progressStart on the k-th step.
    void cancel_at_step(int k) { cancel_step_ = k; }

    const std::vector<call>& calls() const { return calls_; }
    std::vector<call> calls_of(const std::string& what) const;
    void clear() { calls_.clear(); }

    FXuint messageBox(FXWindow* owner, FXuint kind, const FXWString& text, FXuint buttons) override;
    void progressStart(FXWindow* owner, const FXWString& title, FXuchar* cancel) override;
    void progressStep(FXint step) override;
    void progressMessage(FXlong count) override;
    void progressEnd() override;
    FXint askSave(FXWindow* owner, sve_sector* sector) override;
    // Recorded as askSave of the list form: 0, then the sectors' numbers.
    FXint askSaveList(FXWindow* owner, const std::vector<sve_sector*>& sectors) override;
    FXTimer* addTimeout(FXint ms, FXObject* target, FXSelector selector) override;
    FXTimer* removeTimeout(FXTimer* timer) override;
    FXChore* addChore(FXObject* target, FXSelector selector) override;
    FXChore* removeChore(FXChore* chore) override;
    icu::Collator* collator() override;

private:
    int64_t answer(const std::string& what, int64_t fallback);

    sve_ui* before_;
    std::vector<call> calls_;
    std::map<std::string, std::deque<int64_t>> answers_;
    FXuchar* cancel_ = nullptr;
    int steps_ = 0;
    int cancel_step_ = -1;
    std::unique_ptr<icu::Collator> collator_;
};

std::string utf8(const icu::UnicodeString& text);

// What the editor shows for message n of the loaded table with these
// arguments, filled as the editor fills them: a test names the message and
// its arguments, not the wording. Numbers are formatted for the locale
// (16065 reads "16,065"); a number the editor shows as plain digits is
// given as a text. A message the table lacks fails the test.
std::string expected_text(uint32_t n, std::initializer_list<icu::Formattable> arguments = {});
std::u16string expected_text16(uint32_t n, std::initializer_list<icu::Formattable> arguments = {});
// The program's name as a window title begins, with the read-only word when
// the window does not edit.
icu::UnicodeString program_title(bool read_only);

// A file of the test named as the editor takes names: relative to the
// process's current directory.
FXWString name_of(const std::string& path);
// The number of lines of a tool's output.
size_t lines(const std::string& text);

// A zeroed image of `sectors` sectors in a temporary directory, behind a
// fault disk that logs every raw call; the editor is started with a test
// permission object that allows editing, the scripted services are in
// place and the cache is open.
struct editor_rig {
    explicit editor_rig(uint64_t sectors = 2048);
    ~editor_rig();

    // Another image disk of the rig (not behind a fault disk).
    testsupport::image_disk& second_disk();
    // The image's bytes.
    std::string image_bytes() const;

    testsupport::temp_dir dir;
    std::string image;
    std::unique_ptr<testsupport::image_disk> inner;
    std::unique_ptr<testsupport::fault_disk> disk;
    std::unique_ptr<testsupport::image_disk> other;
    std::unique_ptr<test_specimen> specimen;
    scripted_ui ui;
    sve_editor* editor = nullptr;
};

// Standard output of a program run in a directory, with its exit status.
struct tool_output {
    int status;
    std::string out;
};
tool_output run_tool(const std::vector<std::string>& argv);

}  // namespace editor_test
