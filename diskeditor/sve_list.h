#pragma once
// The editor's list: a singly linked list of nodes that point at elements
// (views, cached sectors, undo and history records, form fields). Nodes
// belong to the list; elements belong to it only when it owns them.
//
// Removal is guarded by the number of live iterators: while someone walks a
// list, only that walker (and only when it is the one walker) may unlink the
// node it stands on. Every other removal is refused and changes nothing.
#include <cstdint>

// The base of everything kept in an sve_list, so that an owning list can
// delete its elements through it.
class list_element {
public:
    virtual ~list_element() = default;
};

class sve_list_iterator;

class sve_list {
public:
    struct node {
        list_element* element;
        node* next;
    };

    explicit sve_list(bool owns = false) : owns_(owns) {}
    ~sve_list() { clear(); }
    sve_list(const sve_list&) = delete;
    sve_list& operator=(const sve_list&) = delete;

    void append(list_element* element);
    // Unlinks the first node that holds the element; the element, or null
    // when it is not listed or an iterator is live. Never deletes it.
    list_element* remove(list_element* element);
    // Unlinks the node when exactly `expected` iterators are live; its
    // element, or null when refused.
    list_element* removeNode(node* n, uint32_t expected);
    // Frees every node, deleting the elements first when the list owns them.
    void clear();

    node* head() const { return head_; }
    node* tail() const { return tail_; }
    bool empty() const { return head_ == nullptr; }
    bool owns() const { return owns_; }
    uint32_t iterators() const { return iterators_; }

private:
    friend class sve_list_iterator;
    node* head_ = nullptr;
    node* tail_ = nullptr;
    bool owns_;
    uint32_t iterators_ = 0;
};

class sve_list_iterator {
public:
    explicit sve_list_iterator(sve_list& list);
    ~sve_list_iterator();
    sve_list_iterator(const sve_list_iterator&) = delete;
    sve_list_iterator& operator=(const sve_list_iterator&) = delete;

    bool valid() const { return current_ != nullptr; }
    list_element* current() const { return current_ ? current_->element : nullptr; }
    void advance();
    // Unlinks the current node when this is the list's one live iterator
    // and answers its element (which the caller may then delete); null and
    // the list unchanged otherwise. Either way the iterator leaves the node:
    // the next advance lands on the node that followed it.
    list_element* removeCurrent();

private:
    sve_list& list_;
    sve_list::node* current_;
    sve_list::node* saved_next_ = nullptr;
};

namespace sve_list_testing {
// Removals refused since the program started (or the last reset): a walker
// that tried to change a list another walker was on.
uint32_t refused_removals();
void reset_refused_removals();
}  // namespace sve_list_testing
