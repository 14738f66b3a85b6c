/*
 * Builds what the editor window tests stand on: disk images wrapped in fault-injecting disks,
 * served to the disk model through a replaced device discovery, and a screen that starts the
 * editor on them. The disks must exist before the specimen and the editor, which are set up from
 * them. Windows are opened inside shells that the screen owns until they are closed or the screen
 * goes. Opening, resizing and key input end by draining the event loop, so a test sees a settled
 * state.
 */
#include "diskeditor/tests/hex_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "diskeditor/sve_editor.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXShell.h"
#include "toolkit/tests/shipped_font.h"

namespace editor_test {

model_disks::model_disks(const std::vector<uint64_t>& sizes, const std::function<void(model_disks&)>& prepare) {
    for (size_t i = 0; i < sizes.size(); ++i) {
        images.push_back(dir.file("disk" + std::to_string(i) + ".img"));
        testsupport::image_disk::create(images.back(), sizes[i]);
    }
    // Runs once the images have their full size and before the model starts, so whatever it writes
    // is already on the disks when they are opened.
    if (prepare) prepare(*this);
    // Sized before discovery runs, because the callback stores by index; an image that was never
    // opened keeps a null entry.
    faults.assign(images.size(), nullptr);
    bios_map_testing::reset();
    device_discovery s;
    s.disks = images;
    // The callback captures this, so the object must stay at its address for as long as the model
    // may open disks.
    s.open_disk = [this](const std::string& path) -> stddisk* {
        auto image = testsupport::image_disk::open(path);
        if (!image) return nullptr;
        // A path that is not among the images ends with i at images.size(); such a disk is still
        // opened, but gets no slot in faults.
        size_t i = 0;
        while (i < images.size() && images[i] != path) ++i;
        auto* f = new testsupport::fault_disk(*image);
        if (i < faults.size()) faults[i] = f;
        // The fault disk is built on this image, so inner keeps the image alive while the fault
        // disk sits in the computer's list.
        inner.push_back(std::move(image));
        f->present = true;
        disk_list_push_back(*local_computer::instance(), f);
        return f;
    };
    set_device_discovery(s);
    da_init();
    da_start(start_record);
    da_set(api_tmp, 0);
}

model_disks::~model_disks() {
    context_reset(false, 0, false);
    da_stop();
}

// Positions count from 1. Selecting one makes it the API's current disk, a side effect that stays
// after the call.
uint32_t model_disks::number(uint32_t position) {
    da_set(api_disk_num, position);
    return uint32_t(da_get(api_cur_disk));
}

// Writes to the image file directly, past the model and the fault disk. i counts from 0, offset is
// in bytes. A failed ASSERT leaves only this function, and the calling test runs on.
void model_disks::poke(size_t i, uint64_t offset, const std::vector<uint8_t>& bytes) const {
    int fd = ::open(images[i].c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), off_t(offset)), ssize_t(bytes.size()));
    ::close(fd);
}

editor_screen::shipped_font::shipped_font() { tktest::use_shipped_font(); }

editor_screen::editor_screen(const std::vector<uint64_t>& sizes, uint32_t width, uint32_t height,
                             const std::function<void(model_disks&)>& prepare)
    : h({"32", width, height}), disks(sizes, prepare), specimen(disks.dir.path()) {
    for (const std::string& image : disks.images) specimen.add_disk(image);
    editor = &sve_init(&h.app(), &specimen);
}

editor_screen::~editor_screen() {
    // Deleting a shell also deletes the switcher in it, so this comes before the editor that the
    // switchers refer to is stopped.
    for (FXShell* shell : shells_) delete shell;
    editor_test::stop_editor();
}

sve_switcher* editor_screen::open(uint32_t first, uint32_t count, uint32_t sector, uint32_t offset, FXint columns,
                                  FXint lines, int32_t initial_view, sve_switcher_owner* owner,
                                  const char16_t* state_key) {
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    shells_.push_back(shell);
    auto* s = new sve_switcher(*editor, initial_view, shell, model_disks::number(1), first, count, sector,
                               offset, owner);
    if (state_key) s->setStateKey(state_key);
    resize(s, columns, lines);
    tktest::bring_up(*shell);
    idle();
    return s;
}

// Turns a grid of text cells into pixels. With a character width of 8, a bar of 15 and a border of
// 2, 80 columns need 80 * 8 + 15 + 4 = 659 pixels.
void editor_screen::resize(sve_switcher* s, FXint columns, FXint lines) {
    FXShell* shell = static_cast<FXShell*>(s->getParent());
    // A window may open in a structure form, whose bar is the view's own.
    fx_sve_hex* view = hex(s);
    const FXint bar = view ? view->verticalScrollbar()->getDefaultWidth() : s->viewScrollbarWidth();
    const FXint border = 2 * s->getBorderWidth();
    const FXint w = columns * editor->char_width + bar + border;
    const FXint ht = lines * editor->line_height + border;
    shell->resize(w, ht);
    s->position(0, 0, w, ht);
    shell->layout();
    s->layout();
    idle();
}

// The shell leaves shells_ so that the destructor does not delete it a second time; s goes with
// its shell and must not be used afterwards.
void editor_screen::close(sve_switcher* s) {
    FXShell* shell = static_cast<FXShell*>(s->getParent());
    shell->destroy();
    std::erase(shells_, shell);
    delete shell;
}

// Hands the key straight to the hex view, without focus or the event queue, so the switcher must
// be showing a hex view.
FXint editor_screen::key(sve_switcher* s, FXint code, FXuint state, const char16_t* text) {
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    ev.state = state;
    ev.text = FXWString(text);
    fx_sve_hex* view = hex(s);
    const FXint r = view->handle(view, FXSEL(SEL_KEYPRESS, 0), &ev);
    idle();
    return r;
}

// The fixed number of passes keeps a chore that adds itself again from hanging the test.
void editor_screen::idle() {
    // A pass that does not wait runs one chore; a chore may add another.
    for (int i = 0; i < 50; ++i) {
        h.run_until_idle();
        GrEvent ev;
        if (h.app().getNextEvent(ev, FALSE)) h.app().dispatchEvent(ev);
    }
    h.run_until_idle();
}

uint32_t editor_screen::pixel(FXWindow* w, FXint x, FXint y) {
    FXint rx = 0, ry = 0;
    w->translateCoordinatesTo(rx, ry, w->getRoot(), x, y);
    return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
}

}  // namespace editor_test
