/*
 * Links objects into a doubly linked list that owns them, with an optional mutant around each link
 * change. The owner pointer ties both sides together: add sets it, remove clears it, and the
 * object's destructor uses it to unlink itself.
 */
#include "platform/nt/snapshot/kobj_list.h"

#include "platform/nt/snapshot/kmemory.h"

#include <new>

namespace snapshot {

kobj_list::~kobj_list() {
    // Each removal takes the lock, so the mutant must outlive this call.
    delete_all();
    if (lock_) {
        lock_->~kmutant();
        kmemory_free(lock_);
    }
}

NTSTATUS kobj_list::create_lock(kdevice* device) {
    if (lock_) return STATUS_SUCCESS;
    void* memory = kmemory_allocate(sizeof(kmutant));
    if (!memory) return STATUS_NO_MEMORY;
    auto* m = new (memory) kmutant;
    NTSTATUS status = m->create(device);
    if (!nt_success(status)) {
        m->~kmutant();
        kmemory_free(memory);
        return status;
    }
    // Stored only once the mutant exists, so take and give never use a half-made lock.
    lock_ = m;
    return STATUS_SUCCESS;
}

void kobj_list::take() {
    if (lock_) lock_->wait(wait_forever);
}

void kobj_list::give() {
    if (lock_) lock_->release();
}

void kobj_list::add(kobj* o) {
    if (!o || o->owner_) return;
    take();
    o->owner_ = this;
    o->next_ = nullptr;
    o->previous_ = tail_;
    if (tail_)
        tail_->next_ = o;
    else
        head_ = o;
    tail_ = o;
    ++count_;
    give();
}

void kobj_list::remove(kobj* o) {
    if (!o || o->owner_ != this) return;
    take();
    if (o->previous_)
        o->previous_->next_ = o->next_;
    else
        head_ = o->next_;
    if (o->next_)
        o->next_->previous_ = o->previous_;
    else
        tail_ = o->previous_;
    o->next_ = o->previous_ = nullptr;
    o->owner_ = nullptr;
    --count_;
    give();
}

void kobj_list::delete_all() {
    while (kobj* o = head_) {
        // Clears the owner first, so the destructor does not call remove again, and moves head_
        // on, which ends the loop.
        remove(o);
        delete o;
    }
}

}  // namespace snapshot
