// Events and mutants over one mutex and condition variable per object.
// Unlike the rest of the stand-in, these calls are made from several
// threads at once: a waiter blocks only in its own object's condition
// variable, never in the stand-in's state.

#include "platform/ntnative/state.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

using namespace ntnative;

namespace {

using steady = std::chrono::steady_clock;

// Seconds from 1601-01-01 to 1970-01-01, for absolute timeouts.
constexpr std::int64_t epoch_difference = 11644473600LL;

// The common base lets ZwWaitForSingleObject serve events and mutants alike through one lookup.
class waitable : public object {
public:
    // Waits until the object is signalled (and takes it, for a
    // synchronisation event or a mutant) or the deadline passes.
    virtual NTSTATUS wait(const std::optional<steady::time_point>& deadline) = 0;
};

// A notification event stays signalled until it is reset; a synchronization event is cleared by
// the waiter it lets through.
class event_object : public waitable {
public:
    event_object(bool notification, bool signalled) : notification_(notification), signalled_(signalled) {}

    NTSTATUS wait(const std::optional<steady::time_point>& deadline) override {
        std::unique_lock<std::mutex> hold(lock_);
        // The condition is tested under the lock before sleeping and after each wake-up, so an
        // early set is not missed and a spurious wake-up does not end the wait.
        auto ready = [this] { return signalled_; };
        if (deadline) {
            // The condition counts even when the deadline has already passed: a wait with timeout
            // 0 on a signalled event succeeds, and on an unsignalled one returns STATUS_TIMEOUT at
            // once.
            if (!changed_.wait_until(hold, *deadline, ready)) return STATUS_TIMEOUT;
        } else {
            changed_.wait(hold, ready);
        }
        // Cleared under the same lock that saw the signal, so no second waiter can take it as
        // well.
        if (!notification_) signalled_ = false;  // one waiter is released
        return STATUS_WAIT_0;
    }

    LONG set() {
        std::lock_guard<std::mutex> hold(lock_);
        LONG previous = signalled_;
        signalled_ = true;
        // All waiters wake for both kinds. For a synchronization event the first to get the lock
        // clears the signal, and the others find it gone and sleep on.
        changed_.notify_all();
        return previous;
    }

    LONG reset() {
        std::lock_guard<std::mutex> hold(lock_);
        LONG previous = signalled_;
        signalled_ = false;
        return previous;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    const bool notification_;
    bool signalled_;
};

// A lock that its owning thread may take again; it must be released as many times as it was taken.
class mutant_object : public waitable {
public:
    explicit mutant_object(bool owned) {
        if (owned) {
            // The creating thread becomes the owner. No lock is needed, as no other thread can
            // reach the object yet.
            owner_ = std::this_thread::get_id();
            count_ = 1;
        }
    }

    NTSTATUS wait(const std::optional<steady::time_point>& deadline) override {
        const auto me = std::this_thread::get_id();
        std::unique_lock<std::mutex> hold(lock_);
        // Free, or already held by this thread; without the second part a thread would block on
        // its own mutant.
        auto ready = [this, me] { return count_ == 0 || owner_ == me; };
        if (deadline) {
            if (!changed_.wait_until(hold, *deadline, ready)) return STATUS_TIMEOUT;
        } else {
            changed_.wait(hold, ready);
        }
        owner_ = me;
        // Goes from 0 to 1 for a new owner and one higher for each further wait by the same
        // thread.
        ++count_;
        return STATUS_WAIT_0;
    }

    // The system's count: 1 while free, 0 owned once, -1 owned twice, ...
    NTSTATUS release(LONG& previous) {
        std::lock_guard<std::mutex> hold(lock_);
        // Only the owning thread may release; previous is left untouched otherwise.
        if (count_ == 0 || owner_ != std::this_thread::get_id()) return STATUS_MUTANT_NOT_OWNED;
        // Taken before the count drops. A mutant held twice has count_ 2 and reports -1; the next
        // release reports 0 and frees it.
        previous = 1 - static_cast<LONG>(count_);
        if (--count_ == 0) {
            // The owner is cleared with the last release, and only then can a waiter's condition
            // become true.
            owner_ = std::thread::id();
            changed_.notify_all();
        }
        return STATUS_SUCCESS;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread::id owner_;
    unsigned count_ = 0;
};

template <class T>
std::shared_ptr<T> find_as(HANDLE h) {
    // Null both for an unknown handle and for an object of another kind, so callers answer
    // STATUS_INVALID_HANDLE to either. The shared pointer keeps the object alive during a wait
    // even if its handle is closed meanwhile.
    return std::dynamic_pointer_cast<T>(current().handles.find(h));
}

// A native timeout as a deadline: negative relative times in 100 ns units,
// positive ones absolute system times, none no deadline at all.
std::optional<steady::time_point> deadline_of(const LARGE_INTEGER* timeout) {
    // No timeout at all means waiting without end, unlike a timeout of 0.
    if (!timeout) return std::nullopt;
    std::int64_t units = timeout->QuadPart;
    if (units >= 0) {
        auto since_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
        // Brings the host's clock to the same scale: nanoseconds to 100 ns units, plus the seconds
        // between the two epochs times ten million.
        std::int64_t now = since_1970 / 100 + epoch_difference * 10000000LL;
        // An absolute time becomes a relative one: 5000000 units ahead gives -5000000, which is
        // 500 ms. A time already past, 0 included, gives 0 and so just a test of the object. From
        // here on, changes to the system clock do not move the deadline.
        units = units > now ? -(units - now) : 0;
    }
    // Rounded up, so that a wait never ends before its time.
    return steady::now() + std::chrono::nanoseconds(-units * 100);
}

void log_creation(const char* kind, HANDLE h, ACCESS_MASK access, const char* extra) {
    char line[128];
    // A notification event with handle value 4 reads "EVENT 0x4 access=0x001F0003
    // type=notification". A line too long for the buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "%s 0x%lX access=0x%08X%s", kind,
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)),
                  static_cast<unsigned>(access), extra);
    log_event(line);
}

}  // namespace

namespace ntnative {

// Both parts of the completion are optional: without a status block or an event, that step is left
// out.
void complete(const completion& c, NTSTATUS status, ULONG_PTR information) {
    if (c.io) {
        c.io->Information = information;
        c.io->Status = status;
    }
    // The event is set last, so that a thread it wakes finds the status and information already
    // filled in. A handle that is no event is passed over.
    if (c.event)
        if (auto e = find_as<event_object>(c.event)) e->set();
}

}  // namespace ntnative

extern "C" {

NTSTATUS NTAPI ZwCreateEvent(HANDLE* event, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                             ULONG event_type, BOOLEAN initial_state) {
    if (!enter("ZwCreateEvent")) return STATUS_UNSUCCESSFUL;
    // The two event types are the lowest values, so one comparison rejects all others.
    if (!event || event_type > SynchronizationEvent) return STATUS_INVALID_PARAMETER;
    if (attributes && attributes->ObjectName) return STATUS_NOT_SUPPORTED;  // named events are not served
    *event = insert_handle(
        std::make_shared<event_object>(event_type == NotificationEvent, initial_state != 0), access);
    log_creation("EVENT", *event, access,
                 event_type == NotificationEvent ? " type=notification" : " type=synchronization");
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwSetEvent(HANDLE event, LONG* previous_state) {
    if (!enter("ZwSetEvent")) return STATUS_UNSUCCESSFUL;
    auto e = find_as<event_object>(event);
    if (!e) return STATUS_INVALID_HANDLE;
    LONG previous = e->set();
    if (previous_state) *previous_state = previous;
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwResetEvent(HANDLE event, LONG* previous_state) {
    if (!enter("ZwResetEvent")) return STATUS_UNSUCCESSFUL;
    auto e = find_as<event_object>(event);
    if (!e) return STATUS_INVALID_HANDLE;
    LONG previous = e->reset();
    if (previous_state) *previous_state = previous;
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwWaitForSingleObject(HANDLE object, BOOLEAN, LARGE_INTEGER* timeout) {
    if (!enter("ZwWaitForSingleObject")) return STATUS_UNSUCCESSFUL;
    auto w = find_as<waitable>(object);
    if (!w) return STATUS_INVALID_HANDLE;
    // The deadline is fixed once before the wait, so wake-ups in between do not lengthen it. The
    // alertable flag has no name and no effect.
    return w->wait(deadline_of(timeout));
}

NTSTATUS NTAPI ZwCreateMutant(HANDLE* mutant, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                              BOOLEAN initial_owner) {
    if (!enter("ZwCreateMutant")) return STATUS_UNSUCCESSFUL;
    if (!mutant) return STATUS_INVALID_PARAMETER;
    // As with events, attributes are accepted as long as they carry no name.
    if (attributes && attributes->ObjectName) return STATUS_NOT_SUPPORTED;
    *mutant = insert_handle(std::make_shared<mutant_object>(initial_owner != 0), access);
    log_creation("MUTANT", *mutant, access, initial_owner ? " owned" : "");
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwReleaseMutant(HANDLE mutant, LONG* previous_count) {
    if (!enter("ZwReleaseMutant")) return STATUS_UNSUCCESSFUL;
    auto m = find_as<mutant_object>(mutant);
    if (!m) return STATUS_INVALID_HANDLE;
    LONG previous = 0;
    NTSTATUS status = m->release(previous);
    // The caller's count is written only when the release took place.
    if (nt_success(status) && previous_count) *previous_count = previous;
    return status;
}

}  // extern "C"
