/*
 * Keeps a singly linked list whose removals depend on how many iterators are alive. Each iterator
 * raises the list's count when built and lowers it when destroyed, and both ways of removing an
 * element end in removeNode, which compares that count with the one its caller expects. Refusals
 * on that ground add to one counter shared by every list.
 */
#include "diskeditor/sve_list.h"

namespace {
uint32_t refused = 0;
}

void sve_list::append(list_element* element) {
    node* n = new node{element, nullptr};
    if (tail_)
        tail_->next = n;
    else
        head_ = n;
    tail_ = n;
}

list_element* sve_list::remove(list_element* element) {
    for (node* n = head_; n; n = n->next)
        if (n->element == element) return removeNode(n, 0);
    return nullptr;
}

list_element* sve_list::removeNode(node* n, uint32_t expected) {
    if (!n) return nullptr;
    // remove passes 0 and removeCurrent passes 1, so with two walkers alive both are refused.
    if (iterators_ != expected) {
        ++refused;
        return nullptr;
    }
    node* before = nullptr;
    if (head_ == n) {
        head_ = n->next;
    } else {
        before = head_;
        while (before && before->next != n) before = before->next;
        if (!before) return nullptr;  // not a node of this list
        before->next = n->next;
    }
    // Removing the last node makes its predecessor the tail; for a sole node that is null,
    // matching the head.
    if (tail_ == n) tail_ = before;
    list_element* element = n->element;
    delete n;
    return element;
}

void sve_list::clear() {
    node* n = head_;
    // Detached first, so the list already reads as empty while element destructors run.
    head_ = tail_ = nullptr;
    while (n) {
        node* next = n->next;
        if (owns_) delete n->element;
        delete n;
        n = next;
    }
}

sve_list_iterator::sve_list_iterator(sve_list& list) : list_(list), current_(list.head_) { ++list_.iterators_; }

sve_list_iterator::~sve_list_iterator() { --list_.iterators_; }

void sve_list_iterator::advance() {
    // After removeCurrent there is no current node, and the walk resumes from the saved follower.
    current_ = current_ ? current_->next : saved_next_;
    saved_next_ = nullptr;
}

list_element* sve_list_iterator::removeCurrent() {
    if (!current_) return nullptr;
    // The walk goes on after the node whether or not it could be unlinked,
    // so a refused removal never keeps a walker on the same node.
    saved_next_ = current_->next;
    list_element* element = list_.removeNode(current_, 1);
    current_ = nullptr;
    return element;
}

namespace sve_list_testing {
uint32_t refused_removals() { return refused; }
void reset_refused_removals() { refused = 0; }
}  // namespace sve_list_testing
