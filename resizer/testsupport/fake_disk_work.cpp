/*
 * Gives the scripted processors real sector transfers and keeps a record of each run. The public
 * methods store settings per kind and operation and register an action; when a processor reaches
 * that operation, the action calls Work, which takes the settings, writes through the processor
 * and notes the outcome. Writer sits in front of each write and sizes or stops the transfers, so a
 * scripted cancel or failure comes at an exact sector count.
 */
#include "resizer/testsupport/fake_disk_work.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/library/error.h"

namespace resizer::testing {

namespace {

constexpr std::uint32_t kChunk = 64;  // sectors per transfer

// Counts written sectors and applies the scripted stop: a cancel sets the
// processor's cancel byte before the write that reaches the count (at least
// 1; the transfer then stops the run as a real cancel would, unless the
// engine disabled cancelling); a failure throws once the count is reached,
// or at the end of a shorter run.
class Writer {
public:
    Writer(FakeProcessor& p, bool has_stop, std::uint32_t stop_sectors, bool cancel,
           const EngineMessage* message)
        : p_(p), has_stop_(has_stop), limit_(stop_sectors), cancel_(cancel), message_(message) {}

    // How much of count may go in the next transfer.
    std::uint32_t Allowed(std::uint32_t count) const {
        if (!has_stop_) return count;
        // With a failure after 100 sectors a copy makes transfers of 64, then 36, then 0, and the
        // 0 tells the caller to let BeforeWrite throw. Past a cancel count the full amount is
        // allowed, so a run that cannot be cancelled still finishes.
        if (written >= limit_) return cancel_ ? count : 0;
        return std::min(count, limit_ - written);
    }

    void BeforeWrite(std::uint32_t count) {
        if (!has_stop_) return;
        if (!cancel_ && written >= limit_) Throw(*message_);
        if (cancel_ && written + count >= limit_ && p_.cancel_given) *p_.cancel_given = 1;
    }

    // Covers a run that wrote fewer sectors than the stop asks for, and one that wrote exactly
    // that many and so made no further transfer. A cancel count that was not reached has no
    // effect.
    void End() {
        if (has_stop_ && !cancel_) Throw(*message_);
    }

    std::uint32_t written = 0;

private:
    FakeProcessor& p_;
    bool has_stop_;
    std::uint32_t limit_;
    bool cancel_;
    const EngineMessage* message_;
};

}  // namespace

std::string FakeDiskWork::FakeMarker(FileSystemKind kind) {
    std::string m = "FAKEVOLUME-KIND";
    m += char('0' + kind);
    return m;
}

// A std::map keeps its entries in place, so the returned reference, and the one PlanSize captures,
// survive later insertions. An existing script keeps its other settings: CancelAfter following a
// Copy with a shift still shifts. The action captures this, so the object must outlive the runs of
// its fakes.
FakeDiskWork::Script& FakeDiskWork::Install(FileSystemKind kind, const std::string& op) {
    Script& s = scripts_[{kind, op}];
    fakes_.On(kind, op, [this, op](FakeProcessor& p) { Work(p, op); });
    return s;
}

void FakeDiskWork::Format(FileSystemKind kind) { Install(kind, "Format"); }

void FakeDiskWork::Copy(FileSystemKind kind, std::uint32_t shift) { Install(kind, "Copy").shift = shift; }

void FakeDiskWork::SetLabel(FileSystemKind kind, std::uint32_t label_length) {
    Install(kind, "SetLabel").label_length = label_length;
}

void FakeDiskWork::PlanSize(FileSystemKind kind, std::uint32_t sectors) {
    Script& s = scripts_[{kind, "Plan"}];
    s.plan_size = sectors;
    fakes_.On(kind, "Plan", [&s](FakeProcessor& p) {
        p.fs_size = std::min(p.partition_size, s.plan_size);
        p.blocks = p.fs_size;
    });
}

void FakeDiskWork::CancelAfter(FileSystemKind kind, const std::string& op, std::uint32_t sectors) {
    Script& s = Install(kind, op);
    s.has_stop = true;
    s.stop = Stop{true, sectors, nullptr};
}

void FakeDiskWork::FailAfter(FileSystemKind kind, const std::string& op, std::uint32_t sectors,
                             const EngineMessage& message) {
    Script& s = Install(kind, op);
    s.has_stop = true;
    s.stop = Stop{false, sectors, &message};
}

void FakeDiskWork::Work(FakeProcessor& p, const std::string& op) {
    Script& script = scripts_[{p.GetKind(), op}];
    // The stop is copied out before the flag is cleared, so it applies to this run even though the
    // run may leave by an exception.
    bool has_stop = script.has_stop;
    Stop stop = script.stop;
    script.has_stop = false;  // a scripted stop holds for one run

    // The start goes up and the sizes go down by the same amount, so the end stays put: start 100
    // and size 500 with shift 8 become 108 and 492, both ending at 600.
    if (op == "Copy" && script.shift) {
        p.start += script.shift;
        p.partition_size -= script.shift;
        p.fs_size -= script.shift;
    }
    const FormatParameters* planned = p.plan_params;
    runs.push_back(Run{p.GetKind(),
                       op,
                       p.start,
                       p.partition_size,
                       0,
                       {},
                       "done",
                       planned ? planned->block128 : std::uint8_t(0),
                       planned ? planned->hidden_base : 0});
    // An index, unlike a reference, stays valid when runs grows and moves its elements.
    const std::size_t index = runs.size() - 1;
    auto finish = [&](const std::string& outcome) {
        Run& r = runs[index];
        r.written = p.sectors_written;
        std::memcpy(r.boot_copies, p.boot_copies, sizeof r.boot_copies);
        r.outcome = outcome;
    };
    Writer writer(p, has_stop, stop.sectors, stop.cancel, stop.message);
    std::vector<std::uint8_t> buffer(std::size_t{kChunk} * p.sector_size);
    auto write = [&](std::uint32_t first, std::uint32_t count) {
        writer.BeforeWrite(count);
        p.WriteSectors(first, count, buffer.data());
        writer.written += count;
    };

    try {
        if (op == "Format") {
            const std::uint32_t total = std::min(p.fs_size, kChunk);
            std::fill(buffer.begin(), buffer.end(), 0);
            const std::string marker = FakeMarker(p.GetKind());
            std::memcpy(buffer.data(), marker.data(), marker.size());
            for (std::uint32_t done = 0; done < total;) {
                std::uint32_t n = writer.Allowed(total - done);
                // Only a reached failure count allows 0 sectors, and this call then throws, so the
                // loop cannot spin.
                if (n == 0) writer.BeforeWrite(0);
                write(done, n);
                done += n;
            }
        } else if (op == "Copy") {
            FSProcessor& source = *p.copy_source;
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t b = source.boot_copies[i];
                // Source start 1000, a boot copy at 1006 and destination start 5000 give 5006. An
                // entry outside the source leaves the destination's own value.
                if (b >= source.start && b - source.start < source.fs_size)
                    p.boot_copies[i] = b - source.start + p.start;
            }
            const std::uint32_t total = std::min(source.fs_size, p.fs_size);
            const bool downwards = source.drive == p.drive && p.start > source.start;
            for (std::uint32_t done = 0; done < total;) {
                std::uint32_t n = writer.Allowed(std::min(kChunk, total - done));
                if (n == 0) writer.BeforeWrite(0);
                // Going down, 100 sectors are moved as 36 to 99 and then 0 to 35, so an
                // overlapping source sector is read before the destination covers it.
                const std::uint32_t first = downwards ? total - done - n : done;
                source.ReadSectors(first, n, buffer.data());
                write(first, n);
                done += n;
            }
        } else if (op == "SetLabel") {
            // The clamp to the array's size keeps both the offset and the length inside label; a
            // length of 3 keeps bytes 0 to 2 and clears the rest.
            std::memset(p.label + std::min<std::uint32_t>(script.label_length, sizeof p.label), 0,
                        sizeof p.label - std::min<std::uint32_t>(script.label_length, sizeof p.label));
            p.ReadSectors(0, 1, buffer.data());
            write(0, 1);
        }
        writer.End();
    } catch (const Error& e) {
        finish(e.message() == &msg::Canceled ? "canceled" : e.text());
        throw;
    }
    finish("done");
}

}  // namespace resizer::testing
