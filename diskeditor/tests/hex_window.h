#pragma once
// An editor switcher in a bare top window on the headless screen, over
// image disks that stand as the local computer's disks of the model: the
// tests of the hex view and of the switcher share it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_hex.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/tests/editor_test_support.h"
#include "toolkit/FXEvent.h"
#include "toolkit/testsupport/headless_app.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace editor_test {

// Image files (sparse, zeroed) as the local computer's disks, each behind a
// fault disk; the model runs while this lives.
struct model_disks {
    // prepare writes the images' first contents before the model reads them.
    explicit model_disks(const std::vector<uint64_t>& sizes,
                         const std::function<void(model_disks&)>& prepare = nullptr);
    ~model_disks();
    model_disks(const model_disks&) = delete;
    model_disks& operator=(const model_disks&) = delete;

    // The global number of the disk at this place of the computer (from 1).
    static uint32_t number(uint32_t position);
    // Writes bytes into image i at a byte offset.
    void poke(size_t i, uint64_t offset, const std::vector<uint8_t>& bytes) const;

    testsupport::temp_dir dir;
    std::vector<std::string> images;
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<testsupport::fault_disk*> faults;
};

// The headless application on the manual clock with the editor started,
// the model's disks, and top windows holding one switcher each.
class editor_screen {
public:
    explicit editor_screen(const std::vector<uint64_t>& sizes = {2048}, uint32_t width = 900, uint32_t height = 700,
                           const std::function<void(model_disks&)>& prepare = nullptr);
    ~editor_screen();

    // A top window with a switcher on disk 1 of the model, made and shown,
    // `columns` characters wide and `lines` text lines high.
    sve_switcher* open(uint32_t first, uint32_t count, uint32_t sector, uint32_t offset, FXint columns = 72,
                       FXint lines = 40, int32_t initial_view = 0, sve_switcher_owner* owner = nullptr,
                       const char16_t* state_key = nullptr);
    // Destroys (saving the state) and deletes the top window of a switcher.
    void close(sve_switcher* s);
    // Resizes the top window so that its view is `columns` characters wide.
    void resize(sve_switcher* s, FXint columns, FXint lines);

    fx_sve_hex* hex(sve_switcher* s) const { return dynamic_cast<fx_sve_hex*>(s->view); }
    // A key press sent to the view: the handler's answer.
    FXint key(sve_switcher* s, FXint code, FXuint state = 0, const char16_t* text = u"");
    // A screen pixel at a point of a window.
    uint32_t pixel(FXWindow* w, FXint x, FXint y);
    // Runs the loop, its chores included, until nothing is left to do
    // without the clock moving.
    void idle();

    // The programs' own font, loaded before the application starts.
    struct shipped_font {
        shipped_font();
    } font;
    tktest::headless_app h;
    tktest::manual_clock clock;
    model_disks disks;
    test_specimen specimen;
    sve_editor* editor = nullptr;

private:
    std::vector<FXShell*> shells_;
};

}  // namespace editor_test
