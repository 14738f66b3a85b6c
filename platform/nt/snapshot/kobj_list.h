#pragma once
// A list that owns library objects. Every change takes the list's lock (a
// mutant, when the list has one) without a time limit.

#include "platform/nt/snapshot/kmutant.h"
#include "platform/nt/snapshot/kobj.h"

namespace snapshot {

class kobj_list {
public:
    kobj_list() = default;
    // Destroys every object still in the list.
    ~kobj_list();
    kobj_list(const kobj_list&) = delete;
    kobj_list& operator=(const kobj_list&) = delete;

    // Gives the list its own lock.
    NTSTATUS create_lock(kdevice* device = nullptr);

    // An object that already has an owner is left alone.
    void add(kobj* o);
    // Clears the object's owner; an object of another list is left alone.
    void remove(kobj* o);
    // Removes and destroys every object, first to last.
    void delete_all();

    ULONG count() const { return count_; }
    kobj* first() const { return head_; }
    static kobj* next(const kobj* o) { return o->next_; }
    kmutant* lock() const { return lock_; }

private:
    void take();
    void give();

    kobj* head_ = nullptr;
    kobj* tail_ = nullptr;
    ULONG count_ = 0;
    kmutant* lock_ = nullptr;
};

}  // namespace snapshot
