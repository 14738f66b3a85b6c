// The work of the wiper wizard's Next on an algorithm of the user's own:
// the number of passes, the pass editor, and loading and saving algorithm
// files through the file browser.
#include <algorithm>
#include <memory>
#include <string>
#include <unicode/msgfmt.h>
#include <vector>

#include "files/layer/dir.h"
#include "files/layer/file.h"
#include "files/mounter/mounter_dir.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/display_messages.h"
#include "framework/text_markup.h"
#include "toolkit/FXButton.h"
#include "toolkit/fxcodepage.h"
#include "views/FXQFileBrowser.h"
#include "wiper/FXWiperWizard.h"
#include "wiper/algorithm_list.h"
#include "wiper/algorithm_pattern_field.h"
#include "wiper/code_page_text.h"
#include "wiper/wiper_file_preview.h"
#include "wiper/wiper_wizard_texts.h"

using namespace wiper_text;

namespace {

// Builds, edits, loads and saves the user's own algorithm. The page controls write into
// wizardData, and onNextPage calls these methods as such a page is left or entered: applyPassCount
// creates and sizes the algorithm, setUpEditor copies the selected passes into the editor's
// fields, applyEditor writes them back. They share currentAlgorithm, a raw pointer that
// applyPassCount and loadAlgorithmFile set to an object owned by customAlgorithms. Loading and
// saving answer 1 to go on, 0 to refuse the step, or a negated page number for an error page.
constexpr char kPatternName[] = "NONAME";
constexpr int kMaxRandomLength = 512;

// The text as 8-bit text in the code page.
std::string encoded(const FXWString& text, const char* codePage) {
    FXchar* raw = nullptr;
    // The array belongs to the caller and is freed with delete[]; a null result becomes an empty
    // string, since std::string must not be built from null.
    fxencodealloc(&raw, text.text(), codePage);
    std::string out = raw ? raw : "";
    delete[] raw;
    return out;
}

// Message n with the name as its argument, escaped: names come from the
// disk and are never read as markup.
FXWString formatWithName(std::uint32_t n, const FXWString& name) {
    FXWString pattern = displayString(n);
    UErrorCode status = U_ZERO_ERROR;
    icu::Formattable args[] = {icu::Formattable(markupEscape(name))};
    icu::UnicodeString out;
    icu::MessageFormat::format(pattern, args, 1, out, status);
    // If formatting fails the unformatted text is returned, so the user still gets a message,
    // though without the name.
    return U_SUCCESS(status) ? FXWString(out) : pattern;
}

// The kind the editor shows for a pass: 3 verify, else its pattern's kind.
int editorKind(WPass* pass) {
    // A pass without a pattern counts as verify too, so any result but 3 guarantees a non-null
    // pattern(); setUpEditor relies on that.
    if (pass->kind() == WPassKind::Verify || !pass->pattern()) return 3;
    return int(pass->pattern()->kind());
}

WPass* rowPass(AlgorithmList* list, FXint row) {
    auto* item = dynamic_cast<AlgorithmListItem*>(list->retrieveItem(row));
    return item ? item->pass : nullptr;
}

}  // namespace

// The custom algorithm is made on first need; fewer passes are cut, more
// are appended as writes of the byte 00.
void FXWiperWizard::applyPassCount() {
    WiperWizardData& d = wizardData;
    if (!d.currentAlgorithm) {
        const std::string name = encoded(displayString(custom_name), d.fileAlgorithms.codePage());
        auto algorithm = std::make_unique<WAlgorithm>(0, name.c_str(), &patternRandom);
        // The raw pointer is taken before the move, which empties the unique_ptr and gives the
        // algorithm to the list.
        d.currentAlgorithm = algorithm.get();
        d.customAlgorithms.appendAlgorithm(std::move(algorithm));
    }
    WAlgorithm* algorithm = d.currentAlgorithm;
    if (algorithm->passCount() > d.passCount) algorithm->removePassesFrom(d.passCount);
    if (algorithm->passCount() < d.passCount) {
        // The appended passes share this one pattern. With 3 passes and a count of 5, passes 4 and
        // 5 are added, both pointing to it.
        std::unique_ptr<WPattern> zero = algorithm->patternFromNumber(0, nullptr);
        WPattern* pattern = zero.get();
        algorithm->addPattern(std::move(zero));
        while (algorithm->passCount() < d.passCount) {
            auto pass = std::make_unique<WPass>(algorithm->passCount() + 1, WPassKind::Write);
            pass->setPattern(pattern, 1);
            algorithm->addPass(std::move(pass));
        }
    }
}

// Opens the editor on what the selected passes share: their kind, their
// fixed bytes, the first one's length.
FXbool FXWiperWizard::setUpEditor() {
    WiperWizardData& d = wizardData;
    AlgorithmList* list = d.passList ? d.passList->list() : nullptr;
    if (!list) return FALSE;
    FXint row = list->nextSelectedItem(-1);
    WPass* first = row >= 0 ? rowPass(list, row) : nullptr;
    if (!first) return FALSE;
    // The first row has no earlier pass to complement or verify, so onUpdPage disables those two
    // choices when this is false.
    d.complementAllowed = row != 0;
    int kind = editorKind(first);
    const int length = kind == 3 ? 0 : first->pattern()->length();
    std::vector<std::uint8_t> bytes;
    bool common = kind == 0;
    if (common) {
        const std::uint8_t* data = pattern_data(*first->pattern());
        bytes.assign(data, data + length);
    }
    std::vector<std::int32_t> numbers{first->number()};
    while ((row = list->nextSelectedItem(row)) >= 0) {
        WPass* pass = rowPass(list, row);
        if (!pass) continue;
        const int other = editorKind(pass);
        // Mixed kinds give -1: a fixed pass (0) and a random one (1) share no choice, and Next
        // stays disabled until the user picks one.
        if (other != kind) kind = -1;
        if (common) {
            // The order of the tests matters: kind is still 0 only if this pass is fixed too and
            // so has a pattern, and equal lengths keep std::equal within its data.
            common = kind == 0 && pass->pattern()->length() == length &&
                     std::equal(bytes.begin(), bytes.end(), pattern_data(*pass->pattern()));
        }
        numbers.push_back(pass->number());
    }
    if (common) bytes_to_hex_text(d.patternText, bytes.data(), int(bytes.size()));
    d.selectedPassNumbers = std::move(numbers);
    d.passKind = kind;
    d.randomLength = length;
    return TRUE;
}

// Gives every edited pass the chosen kind and a pattern of its own, run
// once.
void FXWiperWizard::applyEditor() {
    WiperWizardData& d = wizardData;
    WAlgorithm* algorithm = d.currentAlgorithm;
    if (!algorithm) return;
    for (std::int32_t number : d.selectedPassNumbers) {
        // The editor keeps pass numbers, not pointers, so each pass is looked up again and a
        // number without a pass is skipped.
        WPass* pass = algorithm->getPass(number);
        if (!pass) continue;
        switch (d.passKind) {
        case 3: pass->setKind(WPassKind::Verify); break;
        case 0: {
            // Two hex digits make a byte and an odd last digit needs one as well: 3 digits give (3
            // + 1) / 2 = 2 bytes. Empty text gives 0, which is raised to 1.
            const int n = std::max(1, (d.patternText.length() + 1) / 2);
            std::vector<std::uint8_t> bytes(std::size_t(n) + 1, 0);
            hex_text_to_bytes(d.patternText, bytes.data());
            auto made = algorithm->newPattern(kPatternName, n, nullptr);
            made->setData(bytes.data(), n);
            WPattern* pattern = made.get();
            algorithm->addPattern(std::move(made));
            pass->setKind(WPassKind::Write);
            pass->setPattern(pattern, 1);
            break;
        }
        case 1: {
            pass->setKind(WPassKind::Write);
            // setUpEditor stores length 0 when the first selected pass is a verify; the clamp
            // turns that into 1.
            auto made = algorithm->randomPattern(std::clamp(d.randomLength, 1, kMaxRandomLength), nullptr);
            WPattern* pattern = made.get();
            algorithm->addPattern(std::move(made));
            pass->setPattern(pattern, 1);
            break;
        }
        case 2: {
            pass->setKind(WPassKind::Write);
            WPass* source = nullptr;
            // Finds the nearest earlier pass that is not a verify. For pass 4 after one write and
            // two verifies, k = 3 and k = 2 reset source to null and k = 1 ends the search; with
            // verifies alone before it, source stays null.
            for (int k = number - 1; k >= 1; --k) {
                source = algorithm->getPass(k);
                if (!source || source->kind() != WPassKind::Verify) break;
                source = nullptr;
            }
            if (source && source->pattern()) {
                WPattern* from = source->pattern();
                auto made = algorithm->newPattern(kPatternName, from->length(), nullptr);
                made->setSource(from);
                WPattern* pattern = made.get();
                algorithm->addPattern(std::move(made));
                pass->setPattern(pattern, 1);
            } else if (pass->pattern()) {
                pass->setPattern(pass->pattern(), 1);
            }
            break;
        }
        default: break;
        }
    }
}

// A name given without extension gets the algorithm files' one.
void FXWiperWizard::completeExtension() {
    FXQFileBrowser* files = wizardData.fileBrowser;
    FXQFileBrowserItem* item = files ? files->getCurrentItem() : nullptr;
    if (!item) return;
    if (item->exists() && !item->isFile()) return;
    const FXWString name = item->getName();
    if (name.isEmpty() || !item->getExtension().isEmpty()) return;
    i_dir* dir = item->getContainingDirectory();
    if (!dir) dir = files->getCurrentDirectory(FALSE);
    // Loading calls this before it opens the file and saving before the overwrite question, so
    // both work with the final name.
    FXQFileBrowserItem named(dir, name + FXWString(u".") + displayString(file_extension));
    files->setCurrentItem(&named, FALSE);
}

FXint FXWiperWizard::loadAlgorithmFile() {
    WiperWizardData& d = wizardData;
    FXQFileBrowser* files = d.fileBrowser;
    if (!files || !files->getCurrentItem()) return 1;
    completeExtension();
    // Fetched again because completeExtension may have set another current item.
    FXQFileBrowserItem* item = files->getCurrentItem();
    const FXWString name = item->getName();
    i_dir* dir = item->getDirectory();
    // The file is opened through a directory object of its own, not the browser's. Being declared
    // later, the file is destroyed before that directory.
    std::unique_ptr<i_dir> copy(dir ? dir->open_dir(u".") : nullptr);
    std::unique_ptr<si_file> file(copy ? copy->open_file(name.text()) : nullptr);
    if (!file) {
        messageBox(this, 0, formatWithName(cannot_open, name), FXWString(), 0, FXWString());
        return 0;
    }
    d.customAlgorithms.clear();
    // The old algorithm may have gone with the list, so the pointer must not outlive it. After a
    // failed load it stays null, and applyPassCount would make a new algorithm.
    d.currentAlgorithm = nullptr;
    const bool loaded = d.customAlgorithms.load(*file, &patternRandom);
    WAlgorithm* first = d.customAlgorithms.algorithmAt(0);
    if (!loaded || !first || !first->isValid()) return -PAGE_LOAD_ERROR;
    d.currentAlgorithm = first;
    const char* codePage = d.customAlgorithms.codePage();
    d.algorithmName = code_page_text(first->name(), codePage);
    d.algorithmDescription = code_page_text(first->description(), codePage);
    if (d.descriptionView) d.descriptionView->setText(d.algorithmDescription);
    files->refresh();
    return 1;
}

// Keeps a chosen file; else the first of "wipe.alg", "wipe1.alg", ...
// that does not exist yet.
void FXWiperWizard::proposeFileName() {
    FXQFileBrowser* files = wizardData.fileBrowser;
    if (!files) return;
    FXQFileBrowserItem* item = files->getCurrentItem();
    if (!(item && item->isFile() && !item->getName().isEmpty())) {
        const FXWString base = displayString(file_base_name);
        const FXWString extension = FXWString(u".") + displayString(file_extension);
        // A typed name that does not exist yet ends the loop before its first round and is kept.
        // Otherwise each round makes its candidate current and the condition tests that one.
        for (int k = 0; !files->getCurrentItem() || files->getCurrentItem()->exists(); ++k) {
            i_dir* dir = files->getCurrentDirectory(FALSE);
            if (!dir) break;
            FXWString name = base;
            if (k > 0) name += FXWString(icu::UnicodeString::fromUTF8(std::to_string(k)));
            name += extension;
            FXQFileBrowserItem candidate(dir, name);
            candidate.setFlags(FXQFileBrowserItem::TYPED);
            files->setCurrentItem(&candidate, TRUE);
        }
    }
    // The page is passed explicitly because currentPage still names the page being left while
    // onNextPage runs.
    updateFileNext(PAGE_SAVE);
}

FXint FXWiperWizard::saveAlgorithmFile() {
    WiperWizardData& d = wizardData;
    FXQFileBrowser* files = d.fileBrowser;
    if (!files || !d.currentAlgorithm) return -PAGE_SAVE_ERROR;
    const char* codePage = d.customAlgorithms.codePage();
    // Name and description are stored in the list's code page, the one loadAlgorithmFile decodes
    // them with.
    d.currentAlgorithm->setName(encoded(d.algorithmName, codePage).c_str());
    d.currentAlgorithm->setDescription(encoded(d.algorithmDescription, codePage).c_str());
    completeExtension();
    if (!files->confirmWrite(this)) return 0;
    FXQFileBrowserItem* item = files->getCurrentItem();
    i_dir* dir = item ? item->getDirectory() : nullptr;
    if (!dir) dir = item ? item->getLocation() : nullptr;
    std::unique_ptr<i_dir> copy(dir ? dir->open_dir(u".") : nullptr);
    auto* writable = dynamic_cast<o_dir*>(copy.get());
    // A directory that is no o_dir cannot create files and leads to the error page. A null item is
    // never dereferenced here, as it leaves writable null too.
    std::unique_ptr<o_file> file(writable ? writable->create(item->ownName().text()) : nullptr);
    if (!file) return -PAGE_SAVE_ERROR;
    d.customAlgorithms.save(*file);
    file->flush();
    // Read after the flush and before the reset destroys the file, but acted on further down, so
    // that the directory is released after a failed write as well.
    const bool good = file->error == 0;
    file.reset();
    item->refresh();
    // The drive that holds the directory lets go of it, so that the file
    // reaches the disk; other directories do not know the request.
    std::uint32_t request[4] = {request_unmount, 0, 0, 0};
    copy->command(request);
    copy->error = 0;
    if (!good) return -PAGE_SAVE_ERROR;
    files->refresh();
    return 1;
}

// Next on the file pages follows the current item: a file to load, a
// file or new name to save to.
FXint FXWiperWizard::onFileBrowserChanged(FXObject*, FXSelector, void*) {
    updateFileNext(currentPage);
    return 0;
}

void FXWiperWizard::updateFileNext(FXint page) {
    if (!nextButton || (page != PAGE_LOAD && page != PAGE_SAVE)) return;
    FXQFileBrowser* files = wizardData.fileBrowser;
    FXQFileBrowserItem* item = files ? files->getCurrentItem() : nullptr;
    FXbool enable = FALSE;
    if (page == PAGE_LOAD) {
        // A file with no flag above the low 16 bits may be loaded; once a higher bit is set,
        // ITEM_ALGORITHM must be among them.
        const FXuint flags = item ? item->getFlags() : 0;
        enable = item && item->isFile() &&
                 ((flags & ~0xFFFFu) == 0 || (flags & FXQWiperFilePreview::ITEM_ALGORITHM) != 0);
    } else {
        // Allows overwriting a file or naming a new one; an existing directory is neither.
        enable = item && (item->isFile() || !item->exists());
    }
    if (enable)
        nextButton->enable();
    else
        nextButton->disable();
}
