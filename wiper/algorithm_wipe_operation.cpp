/*
 * Turns the wipe of a disk, a holder or a free area into an operation that can be queued, listed
 * and run. The constructor reads the model's current object once, into a sector range and an item
 * with its figures; weight, describe and execute then work from that snapshot. execute hands the
 * range to an engine subclass that notes why it stopped, and passes that cause to the owner. The
 * helpers that move through the model push a mark first and pop back to it, so the constructor can
 * go on reading the same object after calling them.
 */
#include "wiper/algorithm_wipe_operation.h"

#include <cstring>
#include <vector>

#include <unicode/fmtable.h>
#include <unicode/msgfmt.h>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/display_messages.h"
#include "framework/text_markup.h"
#include "views/FXQDaBrowserItem.h"
#include "wiper/algorithm.h"
#include "wiper/da_wipe.h"

namespace {

// Lines of the pending-operation list.
enum : std::uint32_t {
    msg_wipe_disk_line = 982,
    msg_wipe_free_line = 983,
    msg_wipe_holder_line = 984,
};

// Keeps the low 32 bits as an unsigned number, so sector figures of 2^31 and more stay positive.
std::uint32_t get32(std::uint32_t code) { return static_cast<std::uint32_t>(da_get(code)); }

// The engine tied to the model, keeping why a run stopped.
class cause_keeping_wipe : public da_algorithm_wipe {
public:
    using da_algorithm_wipe::da_algorithm_wipe;

    // The base answer is passed on unchanged; a cancel replaces a cause noted earlier.
    bool cancelled() override {
        const bool stop = da_algorithm_wipe::cancelled();
        if (stop) cause = wipe_failed_cancel;
        return stop;
    }
    int onMismatch(std::uint32_t sector) override {
        const int answer = da_algorithm_wipe::onMismatch(sector);
        // Answers 2, 3 and 5 leave the cause alone; with another answer the mismatch counts as the
        // reason should the run fail.
        if (answer != 2 && answer != 3 && answer != 5) cause = wipe_failed_verify;
        return answer;
    }
    bool wipe_verify_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                           std::uint32_t length) override {
        verifying = true;
        const bool ok = da_algorithm_wipe::wipe_verify_range(first, count, pattern, length);
        verifying = false;
        // A cancel or a mismatch has already set its cause by the time the range returns, so a
        // failure without one is put down to reading.
        if (!ok && cause == 0) cause = wipe_failed_read;
        return ok;
    }

    int cause = 0;
    bool verifying = false;
};

// The begin and size of every holder of the current disk, the partition
// table included; nothing of the walk is recorded, and the selection is as
// it was afterwards.
std::vector<wipe_holder_extent> disk_holders() {
    // The mark is pushed before the two values, so that the single pop at the end takes back both.
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 1);
    da_set(api_push, api_holder);
    da_set(api_holder, 0);
    std::vector<wipe_holder_extent> holders;
    // The holder is tested after each step, so the zero set above does not end the walk early, and
    // a disk without holders gives an empty list.
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        holders.push_back({get32(api_begin), get32(api_size)});
    da_set(api_pop, api_stack_mark);
    return holders;
}

// A browser item of the model's current object (a disk, or a holder of its
// disk) with its figures read; nothing is recorded, and the selection is as
// it was afterwards.
std::unique_ptr<FXQDaBrowserItem> current_item(bool disk) {
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 1);
    std::unique_ptr<FXQDaBrowserItem> item;
    if (disk) {
        item = std::make_unique<FXQDaDisk>(nullptr);
    } else {
        const FXQDaDisk parent(nullptr);
        item = std::make_unique<FXQDaHolder>(&parent);
    }
    // Loading has to come before the pop, while api_tmp is still 1.
    item->load();
    da_set(api_pop, api_stack_mark);
    return item;
}

FXWString size_text(double bytes, int unit) {
    icu::UnicodeString out;
    format_size(out, bytes, unit, -1);
    return FXWString(out);
}

FXWString column_text(const FXQDaBrowserItem& item, FXint column) {
    FXWString out;
    item.getText(column, out);
    return out;
}

// The algorithm's name from its 8-bit form in its code page, escaped for
// the marked-up line.
FXWString algorithm_name(const WAlgorithm& algorithm) {
    const char* name = algorithm.name();
    const char* code_page = algorithm.codePage();
    if (code_page && !*code_page) code_page = nullptr;  // ICU's default
    return markupEscape(icu::UnicodeString(name, std::int32_t(std::strlen(name)), code_page));
}

// A message text that does not parse leaves its failure in status and out as it was; callers test
// status before they use out.
void format_pattern(std::uint32_t number, const icu::Formattable* arguments, std::int32_t count,
                    icu::UnicodeString& out, UErrorCode& status) {
    icu::MessageFormat format(displayString(number), icu::Locale::getDefault(), status);
    icu::FieldPosition ignore;
    if (U_SUCCESS(status)) format.format(arguments, count, out, ignore, status);
}

// Formattable has no unsigned form, so the value goes through signed 64 bits: sector 4294967295
// stays positive, which a signed 32-bit value would not allow.
icu::Formattable number(std::uint64_t v) { return icu::Formattable(std::int64_t(v)); }

}  // namespace

AlgorithmWipeOperation::AlgorithmWipeOperation(WAlgorithm* algorithm, wipe_target target, std::atomic<int>* error)
    : algorithm_(algorithm), target_(target), error_(error) {
    // With no holder selected, the reads that follow concern the disk itself. This change is made
    // outside any push and pop, so it remains after the constructor.
    if (target_ == wipe_target::disk) da_set(api_holder, 0);
    item_ = current_item(target_ == wipe_target::disk);
    disk_ = reinterpret_cast<stddisk*>(da_get(api_disk_object));
    const std::uint32_t last_sector = get32(api_disk_size1);
    if (target_ == wipe_target::disk) {
        range_ = whole_disk_wipe_range(last_sector);
        // The range is built from a 32-bit last sector and cannot show that the disk goes on
        // beyond it; the flag carries that to execute, which refuses the wipe.
        beyond_reach_ = disk_ && disk_->size_beyond_reach;
        return;
    }
    const std::uint32_t begin = get32(api_begin);
    const std::uint32_t size = get32(api_size);
    const bool free_area = target_ == wipe_target::free_area;
    // The other holders matter for a free area only, so a plain holder skips the walk.
    const std::vector<wipe_holder_extent> holders =
        free_area ? disk_holders() : std::vector<wipe_holder_extent>{};
    // api_max_sect is read after the walk and so depends on disk_holders having put the selection
    // back.
    range_ = holder_wipe_range(begin, size, free_area, holders, last_sector, get32(api_max_sect));
}

// Defined here because the header only declares FXQDaBrowserItem, and unique_ptr needs the
// complete type to delete it.
AlgorithmWipeOperation::~AlgorithmWipeOperation() = default;

// Without an algorithm the weight is 0, and execute refuses to run.
FXuint AlgorithmWipeOperation::weight() {
    return algorithm_ ? wipe_weight(algorithm_->totalPasses(), range_.count) : 0;
}

bool AlgorithmWipeOperation::execute() {
    // Stores the cause if the owner gave a place for it. Nothing is stored on success, so *error
    // then still holds what it held before.
    const auto fail = [this](int cause) {
        if (error_) error_->store(cause);
        return false;
    };
    // A disk the model cannot address to its end is not wiped at all: a
    // range cut at 32 bits would leave its tail as it was and report
    // success.
    if (beyond_reach_ || range_.count > 0xFFFFFFFFu || range_.first + range_.count > 0x100000000ull) return fail(wipe_failed_beyond_reach);
    // An empty range is a failure, not a wipe that had nothing to do. With at least one sector and
    // an end of at most 2^32, the casts below lose nothing: first 4294967288 with count 8 ends
    // exactly at 2^32 and still passes.
    if (!disk_ || !algorithm_ || range_.count == 0) return fail(wipe_failed_write);
    cause_keeping_wipe engine(disk_, algorithm_);
    engine.chunk_counter = 1;
    engine.pass_count = algorithm_->totalPasses();
    engine.current_pass = 1;
    engine.stop_verifying = false;
    if (engine.run(static_cast<std::uint32_t>(range_.first), static_cast<std::uint32_t>(range_.count)))
        return true;
    // Cancels, mismatches and failed reads note their own cause, so a run that stopped without one
    // is reported as a write failure.
    return fail(engine.cause ? engine.cause : wipe_failed_write);
}

// Picks one of three message lines by target and kind of holder. The title stays untouched when
// there is no algorithm or the formatting fails.
void AlgorithmWipeOperation::describe(FXWString& title) {
    if (!algorithm_) return;
    const icu::Formattable name(algorithm_name(*algorithm_));
    const icu::Formattable passes(std::int32_t(algorithm_->totalPasses()));
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    // Sizes are unsigned and multiplied in 64 bits: a target of 2^31
    // sectors or more is as large as it is.
    if (target_ == wipe_target::disk) {
        // The cast relies on the constructor having made an FXQDaDisk for this target; the other
        // two targets get an FXQDaHolder.
        const auto& disk = static_cast<const FXQDaDisk&>(*item_);
        // The order is a contract with the message text, which refers to arguments by position:
        // {0} is the disk's position, {1} the size, {2} the algorithm and {3} the passes.
        const icu::Formattable arguments[] = {
            number(disk.positionInComputer),
            icu::Formattable(size_text(double(disk.sectors * disk.sectorSize), disk.sizeUnit)),
            name,
            passes,
        };
        format_pattern(msg_wipe_disk_line, arguments, 4, out, status);
    } else {
        const auto& holder = static_cast<const FXQDaHolder&>(*item_);
        // Widened before the multiplication: 8388608 sectors of 512 bytes are 4294967296 bytes,
        // which would become 0 in 32 bits.
        const icu::Formattable size(size_text(double(std::uint64_t(holder.size) * holder.sectorSize), holder.sizeUnit));
        // The loaded kind decides, not target_, so a free holder queued as wipe_target::holder
        // gets the free-space line too.
        if (holder.kind == DA_FREE) {
            const icu::Formattable arguments[] = {number(holder.start), size, name, passes};
            format_pattern(msg_wipe_free_line, arguments, 4, out, status);
        } else {
            const FXWString type = column_text(holder, 0);
            // Arguments {2} and {5} are switches of 0 or 1 for the message: whether there is more
            // than one disk, and whether the type has a name. The disk count is read when the line
            // is made, unlike the figures from the item.
            const icu::Formattable arguments[] = {
                number(holder.disk),
                number(holder.number),
                number(da_get(api_disks) > 1 ? 1 : 0),
                number(holder.type),
                icu::Formattable(markupEscape(type)),
                number(type.isEmpty() ? 0 : 1),
                icu::Formattable(markupEscape(column_text(holder, 6))),
                icu::Formattable(markupEscape(column_text(holder, 3))),
                size,
                name,
                passes,
            };
            format_message(displayString(msg_wipe_holder_line), arguments, 11, out, status);
        }
    }
    if (U_SUCCESS(status)) title.append(out);
}
