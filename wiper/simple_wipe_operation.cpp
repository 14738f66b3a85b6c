/*
 * Weighs, titles and runs a one-pass wipe of a sector range. The pass weight given at construction
 * scales the weight, appears in the title and is handed to the wipe engine. The engine lives only
 * for the length of execute.
 */
#include "wiper/simple_wipe_operation.h"

#include <algorithm>

#include <unicode/fmtable.h>
#include <unicode/msgfmt.h>

#include "diskmodel/diskmodel.h"
#include "framework/display_messages.h"
#include "wiper/da_wipe.h"

namespace {

constexpr std::uint32_t msg_simple_wipe_line = 1018;

}  // namespace

SimpleWipeOperation::SimpleWipeOperation(stddisk* disk, std::uint32_t first, std::uint32_t count,
                                         std::uint32_t passWeight)
    : disk_(disk), first_(first), count_(count), pass_weight_(passWeight) {}

FXuint SimpleWipeOperation::weight() {
    // Multiplied in 64 bits because 32 would wrap: 0x80000000 sectors at weight 2 make
    // 0x100000000, which is cut to 0xFFFFFFFF.
    return FXuint(std::min<std::uint64_t>(std::uint64_t(count_) * pass_weight_, 0xFFFFFFFFu));
}

void SimpleWipeOperation::describe(FXWString& title) {
    // The message text refers to these by position, so their order must match its placeholders.
    const icu::Formattable arguments[] = {
        icu::Formattable(std::int64_t(pass_weight_)),
        icu::Formattable(std::int64_t(disk_ ? disk_->disk_num() : 0)),
        icu::Formattable(std::int64_t(count_)),
    };
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format(displayString(msg_simple_wipe_line), icu::Locale::getDefault(), status);
    icu::UnicodeString out;
    icu::FieldPosition ignore;
    if (U_SUCCESS(status)) format.format(arguments, 3, out, ignore, status);
    title = U_SUCCESS(status) ? FXWString(out) : FXWString();
}

bool SimpleWipeOperation::execute() {
    if (!disk_ || count_ == 0) return false;
    da_simple_wipe engine(disk_, std::int32_t(pass_weight_));
    // Set before run, since starting at 1 counts the first part as already done.
    engine.pass_count = 1;
    engine.chunk_counter = 1;
    engine.own_chunk_counter = 1;
    engine.current_pass = 1;
    engine.pass_offset = 1;
    return engine.run(first_, count_);
}
