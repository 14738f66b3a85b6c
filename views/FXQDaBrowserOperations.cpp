#include <unicode/unistr.h>

#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/FXQuenmarApp.h"
#include "framework/display_messages.h"
#include "framework/partition_texts.h"
#include "resizer/generic/kinds.h"
#include "views/FXQDaBrowser.h"

namespace {

// Message numbers of the steps' names.
enum : std::uint32_t {
    msg_step_label = 1410,
    msg_step_letter = 1411,
    msg_step_type = 1412,
    msg_step_clear_disk = 1413,
    msg_step_convert = 1414,
    msg_step_copy = 1415,
    msg_step_create = 1417,
    msg_step_active = 1418,
    msg_step_delete = 1419,
    msg_step_format = 1420,
    msg_step_hide = 1421,
    msg_step_block = 1423,
    msg_step_resize = 1424,
    msg_step_unhide = 1425,
    msg_step_wipe_area = 1426,
};

constexpr std::uint8_t letter_none = 0x7f;

FXuint get32(std::uint32_t code) { return FXuint(model_get(code)); }

// The values an apply takes from the context, keeping the first error the
// model reports for them: a figure the context could not compute reads as 0,
// and placing a partition by it would move the partition.
class Reads {
public:
    FXuint get(std::uint32_t code) {
        const FXuint value = get32(code);
        if (!error) error = FXint(get32(api_error));
        return value;
    }
    FXint error = 0;
};

// Whether the current partition's letter can be set and is a real one.
bool hasSettableLetter() {
    return model_get(api_can_set_letter) != 0 && is_drive_letter(std::uint8_t(model_get(api_letter)));
}

// The whole pending work of the wait cursor, ended on every way out.
class WaitCursor {
public:
    explicit WaitCursor(FXApp* app) : app(app) {
        if (app) app->beginWaitCursor();
    }
    ~WaitCursor() {
        if (app) app->endWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    FXApp* app;
};

// The user operation that a wipe, delete or clear-disk step runs over its
// target: the one registered under the model's user property. The property
// is an id, never a number of passes. An id with no operation free to queue
// (none registered, or already queued by an earlier step) is refused: the
// user chose a method, and a step that wiped by another one, or not at all,
// would leave the data behind.
struct UserWipe {
    FXQUserDAOperation* operation = nullptr;
    FXint error = 0;
};
UserWipe chosenUserWipe(FXuint id) {
    if (id == 0) return {};
    const auto it = findUserOperation(id);
    if (it == userOperations().end() || (*it)->historySerial != 0) return {nullptr, api_property_refused};
    return {*it, 0};
}

}  // namespace

// The commands of one step; keeps the first error the model reports right
// after a command, since each later command clears it.
class FXQDaBrowser::Step {
public:
    void send(std::uint32_t code, std::uint64_t value) {
        model_set(code, value);
        note();
    }
    // Places the partition: a begin that the old size does not fit is
    // refused, and is sent again once the size is set.
    void place(FXuint begin, FXuint size) {
        model_set(api_begin, begin);
        const bool placed = get32(api_error) == 0;
        send(api_size, size);
        if (!placed) send(api_begin, begin);
    }
    void setLabel(const FXWString& text) {
        setVolumeLabelText(text);
        note();
    }
    // Queues the user operation over the sectors; the model runs it, in
    // the step's place in the history, when the step is committed.
    void runUserOperation(FXQUserDAOperation& operation, const FXQUserDATarget& sectors) {
        operation.aimAt(sectors);
        operation.historySerial = FXuint(model_set(api_user_property, operation.id));
        queued.push_back(&operation);
        note();
    }
    // A refused command takes the whole step back: the history drops every
    // command since the step's mark. The user operations it queued stay the
    // user's choice, free for a later step.
    void takeBack() {
        for (FXQUserDAOperation* operation : queued) operation->historySerial = 0;
        queued.clear();
        da_undo_redo(false, false, 0);
        da_discard_undone();
    }
    void note() {
        if (!error) error = FXint(get32(api_error));
    }
    FXint error = 0;

private:
    std::vector<FXQUserDAOperation*> queued;
};

void FXQDaBrowser::recordOperationObject() {
    if (!operationRecord) operationRecord = new DaOperationRecord;
    DaOperationRecord& r = *operationRecord;
    // The id decides where the disk and the range come from.
    r.id = get32(api_id);
    const bool holder = r.id != 0;
    r.disk = get32(holder ? api_disk : api_cur_disk);
    r.primary = get32(api_primary);
    r.begin = get32(holder ? api_full_begin : api_begin);
    r.size = get32(holder ? api_full_size : api_size);
    r.rootEntries = get32(api_root_entries);
    r.fileSystem = get32(api_fs);
    r.label = volumeLabelText();
    r.defaultBlock = get32(api_desired_block) == 0;
    r.block = get32(api_block);
    r.letter = get32(api_letter);
    r.inodeBytes = get32(api_inode_bytes);
    r.type = get32(api_type);
}

FXbool FXQDaBrowser::isOperationObjectChanged() {
    if (!operationRecord) return TRUE;
    const DaOperationRecord& r = *operationRecord;
    const FXuint id = get32(api_id);
    if (r.id != id) return TRUE;
    // A record taken without a holder is compared with what it was filled
    // from.
    const bool holder = id != 0;
    return r.disk != get32(holder ? api_disk : api_cur_disk) || r.primary != get32(api_primary) ||
           r.begin != get32(holder ? api_full_begin : api_begin) ||
           r.size != get32(holder ? api_full_size : api_size) || r.fileSystem != get32(api_fs) ||
           r.label != volumeLabelText() || r.defaultBlock != (get32(api_desired_block) == 0) ||
           r.block != get32(api_block) || r.letter != get32(api_letter) ||
           r.rootEntries != get32(api_root_entries) || r.inodeBytes != get32(api_inode_bytes) ||
           r.type != get32(api_type);
}

FXbool FXQDaBrowser::lockHolder(FXuint id) {
    model_set(api_id, id);
    WaitCursor wait(getApp());
    // The lock answers whether it succeeded; a refusal sets no error.
    return model_set(api_lock, 1) != 0;
}

void FXQDaBrowser::checkCurrent() { model_set(api_check, 0); }

void FXQDaBrowser::checkInBackground() {
    auto* app = dynamic_cast<FXQuenmarApp*>(getApp());
    if (!app) {
        checkCurrent();
        return;
    }
    FXQuenmarApp::runWorker(
        app,
        [](void*) -> FXint {
            checkCurrent();
            return 0;
        },
        nullptr);
}

FXbool FXQDaBrowser::acceptsKind(FXuint kind) {
    auto* app = dynamic_cast<FXQDaApp*>(getApp());
    return !app || app->acceptsFileSystem(kind);
}

void FXQDaBrowser::fileSystemGuard() {
    if (get32(api_fs_error) != 0 || !acceptsKind(get32(api_fs))) model_set(api_fs, 0);
}

FXint FXQDaBrowser::applyStep(FXint readError, std::uint32_t text, FXuint how, const std::function<void(Step&)>& commands,
                              const std::function<void(Step&)>& after) {
    if (!operationRecord) return -1;
    if (readError) return readError;
    const DaOperationRecord record = *operationRecord;
    Step step;
    if (!(how & STEP_NO_FIRST_FLUSH)) step.send(api_flush, 0);
    // What ends the earlier operation is no refusal of this step's commands.
    const FXint flushError = step.error;
    step.error = 0;
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_tmp);
    model_set(api_tmp, 0);
    // The table's own text, which lives until exit: undo and redo show it.
    model_set(api_op_mark, reinterpret_cast<std::uintptr_t>(displayText(text)));
    if (!(how & STEP_NO_SELECT)) step.send(api_id, record.id);
    commands(step);
    if (step.error) step.takeBack();
    model_set(api_pop, api_stack_mark);
    if (flushError) step.error = flushError;
    step.send(api_flush, 0);
    if (after) after(step);
    if (how & STEP_RESELECT) selectCurrentObject();
    notifyChanged(CHANGED_ALL);
    return step.error;
}

// ---- create ----

FXbool FXQDaBrowser::prepareCreate() {
    WaitCursor wait(getApp());
    const auto* item = dynamic_cast<const FXQDaHolder*>(currentItem);
    if (!item || item->kind < DA_HOLDER) return get32(api_is_context_filled) != 0;
    model_set(api_create, 0);
    model_set(api_disk, item->disk);
    model_set(api_begin, item->start);
    const FXint k0 = FXint(get32(api_fs));
    const FXint p = indexOfKind(k0);
    const FXint count = FXint(fileSystemOrder.size());
    bool triedPrimary = get32(api_primary) != 0;
    const auto filled = [] { return get32(api_is_context_filled) != 0; };
    const auto scan = [&](FXint from, FXint to) {
        for (FXint i = from; i < to; ++i) {
            if (!acceptsKind(FXuint(fileSystemOrder[std::size_t(i)]))) continue;
            model_set(api_fs, FXuint(fileSystemOrder[std::size_t(i)]));
            if (filled()) return;
        }
    };
    for (;;) {
        if (filled() && k0 == 0) break;
        scan(p, count);
        if (filled()) break;
        scan(0, p);
        if (triedPrimary) break;
        model_set(api_primary, 1);
        model_set(api_fs, 5);
        triedPrimary = true;
    }
    recordOperationObject();
    return filled();
}

FXint FXQDaBrowser::applyCreate() {
    if (!operationRecord) return -1;
    // The context answers no disk (it has no holder yet): the disk is the
    // one the proposal was made on, which the record took.
    Reads r;
    const FXuint disk = operationRecord->disk, begin = r.get(api_full_begin), size = r.get(api_full_size);
    const FXuint primary = r.get(api_primary), fs = r.get(api_fs);
    const FXWString label = volumeLabelText();
    return applyStep(r.error, msg_step_create, STEP_NO_SELECT | STEP_RESELECT, [&](Step& s) {
        s.send(api_create, 0);
        s.send(api_disk, disk);
        s.place(begin, size);
        s.send(api_primary, primary);
        s.send(api_fs, fs);
        s.setLabel(label);
    });
}

// ---- format ----

FXbool FXQDaBrowser::beginFormat(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    FXuint kind = get32(api_fs);
    const FXWString label = volumeLabelText();
    if (kind == 0) kind = FXuint(resizer::KindFromPartitionType(std::uint8_t(get32(api_type))));
    model_set(api_user_data, model_get(api_format));
    model_set(api_format, kind);
    model_set(api_context, 0);
    // The label and the kind are settled before the record is taken, so
    // that the record matches the context the caller is handed.
    setVolumeLabelText(label);
    fileSystemGuard();
    recordOperationObject();
    return get32(api_is_context_filled) != 0;
}

FXint FXQDaBrowser::applyFormat() {
    const FXWString label = volumeLabelText();
    Reads r;
    const FXuint fs = r.get(api_fs), block = r.get(api_block);
    const bool defaultBlock = r.get(api_desired_block) == 0;
    return applyStep(r.error, msg_step_format, STEP_RESELECT, [&](Step& s) {
        s.send(api_format, fs);
        s.send(api_context, 0);
        s.setLabel(label);
        s.send(api_block, defaultBlock ? 0 : block);
    });
}

// ---- delete ----

FXbool FXQDaBrowser::beginDelete(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyDelete() {
    Reads r;
    const std::uint32_t begin = r.get(api_begin), size = r.get(api_size);
    const UserWipe wipe = chosenUserWipe(r.get(api_user_property));
    const FXuint disk = operationRecord ? operationRecord->disk : 0;
    return applyStep(
        r.error ? r.error : wipe.error, msg_step_delete, STEP_RESELECT,
        [&](Step& s) {
            if (wipe.operation) s.runUserOperation(*wipe.operation, {disk, begin, size});
            s.send(api_delete, 0);
        },
        // The free area now covering the old centre becomes current.
        [&](Step&) { model_set(api_find_interior, begin + size / 2); });
}

// ---- label, letter, type, active flag, hiding, block size ----

FXbool FXQDaBrowser::beginLabel(FXuint id) {
    model_set(api_id, id);
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyLabel() {
    const FXWString label = volumeLabelText();
    return applyStep(0, msg_step_label, 0, [&](Step& s) { s.setLabel(label); });
}

FXbool FXQDaBrowser::beginLetter(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyLetter() {
    Reads r;
    const FXuint letter = r.get(api_letter);
    return applyStep(r.error, msg_step_letter, 0, [&](Step& s) { s.send(api_letter, letter); });
}

FXbool FXQDaBrowser::beginSetType(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applySetType() {
    Reads r;
    const FXuint type = r.get(api_type);
    return applyStep(r.error, msg_step_type, 0, [&](Step& s) { s.send(api_type, type); });
}

FXbool FXQDaBrowser::beginSetActive(FXuint id) {
    model_set(api_id, id);
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applySetActive() {
    return applyStep(0, msg_step_active, STEP_NO_FIRST_FLUSH, [](Step& s) { s.send(api_active, 1); });
}

FXbool FXQDaBrowser::beginHide(FXuint id) {
    model_set(api_id, id);
    if (hasSettableLetter() && !lockHolder(id)) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyHide() {
    return applyStep(0, msg_step_hide, 0, [](Step& s) {
        if (hasSettableLetter()) s.send(api_letter, letter_none);
        s.send(api_hidden, 1);
    });
}

FXbool FXQDaBrowser::beginUnhide(FXuint id) {
    model_set(api_id, id);
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyUnhide() {
    return applyStep(0, msg_step_unhide, 0, [](Step& s) { s.send(api_hidden, 0); });
}

FXbool FXQDaBrowser::beginBlockSize(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyBlockSize() {
    Reads r;
    const FXuint block = r.get(api_block);
    const bool defaultBlock = r.get(api_desired_block) == 0;
    return applyStep(r.error, msg_step_block, 0, [&](Step& s) { s.send(api_block, defaultBlock ? 0 : block); });
}

// ---- resize, copy, move ----

FXbool FXQDaBrowser::beginResize(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    checkInBackground();
    model_set(api_context, 0);
    // As for a format, the kind is settled before the record is taken.
    fileSystemGuard();
    recordOperationObject();
    return get32(api_is_context_filled) != 0;
}

FXint FXQDaBrowser::applyResize() {
    Reads r;
    const FXuint begin = r.get(api_full_begin), size = r.get(api_full_size);
    return applyStep(r.error, msg_step_resize, STEP_RESELECT, [&](Step& s) { s.place(begin, size); });
}

FXbool FXQDaBrowser::beginCopy(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    checkInBackground();
    recordOperationObject();
    return TRUE;
}

FXbool FXQDaBrowser::beginMove(FXuint id) { return beginCopy(id); }

FXint FXQDaBrowser::applyCopy(FXbool move) {
    Reads r;
    const FXuint disk = r.get(api_cur_disk), begin = r.get(api_full_begin), size = r.get(api_full_size);
    const FXuint primary = r.get(api_primary);
    return applyStep(r.error, msg_step_copy, 0, [&](Step& s) {
        if (move)
            s.send(api_context, 1);
        else
            s.send(api_copy, 1);
        s.send(api_disk, disk);
        s.place(begin, size);
        s.send(api_primary, primary);
    });
}

FXint FXQDaBrowser::applyMove() { return applyCopy(TRUE); }

// ---- convert, root entries, inode size ----

// The begin shared by the changes that keep the data: the lock, the check
// and the context.
FXbool FXQDaBrowser::beginChecked(FXuint id) {
    if (!lockHolder(id)) return FALSE;
    checkInBackground();
    model_set(api_context, 0);
    recordOperationObject();
    return TRUE;
}

FXbool FXQDaBrowser::beginConvert(FXuint id) { return beginChecked(id); }

FXint FXQDaBrowser::applyConvert() {
    if (!operationRecord) return -1;
    const DaOperationRecord record = *operationRecord;
    Reads r;
    const FXuint fs = r.get(api_fs), primary = r.get(api_primary);
    return applyStep(r.error, msg_step_convert, 0, [&](Step& s) {
        if (record.fileSystem != fs) {
            s.send(api_fs, fs);
            s.setLabel(record.label);
        }
        if (record.primary != primary) s.send(api_primary, primary);
    });
}

FXbool FXQDaBrowser::beginRootEntries(FXuint id) { return beginChecked(id); }

FXint FXQDaBrowser::applyRootEntries() {
    Reads r;
    const FXuint entries = r.get(api_root_entries);
    return applyStep(r.error, msg_step_resize, 0, [&](Step& s) { s.send(api_root_entries, entries); });
}

FXbool FXQDaBrowser::beginInodeSize(FXuint id) { return beginChecked(id); }

FXint FXQDaBrowser::applyInodeSize() {
    Reads r;
    const FXuint bytes = r.get(api_inode_bytes);
    return applyStep(r.error, msg_step_resize, 0, [&](Step& s) { s.send(api_inode_bytes, bytes); });
}

// ---- wipe of a free area, clearing of a disk ----

FXbool FXQDaBrowser::beginWipeArea(FXuint disk, FXuint sector) {
    model_set(api_cur_disk, disk);
    model_set(api_find_interior, sector);
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyWipeArea() {
    if (!operationRecord) return -1;
    const DaOperationRecord record = *operationRecord;
    Reads r;
    const UserWipe wipe = chosenUserWipe(r.get(api_user_property));
    return applyStep(r.error ? r.error : wipe.error, msg_step_wipe_area, STEP_NO_SELECT, [&](Step& s) {
        s.send(api_cur_disk, record.disk);
        s.send(api_find_interior, record.begin);
        if (wipe.operation)
            s.runUserOperation(*wipe.operation, {record.disk, record.begin, record.size});
        else
            s.send(api_wipe, 0);
    });
}

FXbool FXQDaBrowser::beginClearDisk(FXuint disk) {
    model_set(api_cur_disk, disk);
    if (model_set(api_disk_lock, 1) == 0) return FALSE;
    recordOperationObject();
    return TRUE;
}

FXint FXQDaBrowser::applyClearDisk() {
    if (!operationRecord) return -1;
    const DaOperationRecord record = *operationRecord;
    Reads r;
    const UserWipe wipe = chosenUserWipe(r.get(api_user_property));
    // Every sector of the disk, its last one included.
    const FXulong sectors = FXulong(r.get(api_disk_size1)) + 1;
    return applyStep(r.error ? r.error : wipe.error, msg_step_clear_disk, STEP_NO_SELECT, [&](Step& s) {
        s.send(api_cur_disk, record.disk);
        if (wipe.operation) s.runUserOperation(*wipe.operation, {record.disk, 0, sectors});
        s.send(api_clear_disk, 0);
    });
}
