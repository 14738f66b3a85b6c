#pragma once
#include <cstdint>

// Doubly linked lists whose elements carry their own links, named by the
// member pointers Next and Prev (computers, disks, holders). The list itself
// is a head and a tail pointer kept by its owner.

template <auto Next, auto Prev, class T>
void list_push_back(T*& head, T*& tail, T* e) {
    e->*Next = nullptr;
    e->*Prev = tail;
    if (tail)
        tail->*Next = e;
    else
        head = e;
    tail = e;
}

template <auto Next, auto Prev, class T>
void list_push_front(T*& head, T*& tail, T* e) {
    e->*Prev = nullptr;
    e->*Next = head;
    if (head)
        head->*Prev = e;
    else
        tail = e;
    head = e;
}

// Inserts e after `after`, or at the head when `after` is null.
template <auto Next, auto Prev, class T>
void list_insert_after(T*& head, T*& tail, T* after, T* e) {
    if (!after) {
        list_push_front<Next, Prev>(head, tail, e);
        return;
    }
    e->*Prev = after;
    e->*Next = after->*Next;
    if (after->*Next)
        (after->*Next)->*Prev = e;
    else
        tail = e;
    after->*Next = e;
}

// Unlinks e only when it is in this list: an element without a previous
// link must be the head, one without a next link the tail. Answers whether
// it was unlinked; its links are then cleared.
template <auto Next, auto Prev, class T>
bool list_remove(T*& head, T*& tail, T* e) {
    if (!e) return false;
    if (!(e->*Prev) && head != e) return false;
    if (!(e->*Next) && tail != e) return false;
    if (e->*Prev)
        (e->*Prev)->*Next = e->*Next;
    else
        head = e->*Next;
    if (e->*Next)
        (e->*Next)->*Prev = e->*Prev;
    else
        tail = e->*Prev;
    e->*Next = nullptr;
    e->*Prev = nullptr;
    return true;
}

// The n-th element counting from 1; null for 0 or past the end.
template <auto Next, class T>
T* list_nth(T* head, uint32_t n) {
    if (n == 0) return nullptr;
    T* e = head;
    while (e && --n) e = e->*Next;
    return e;
}

template <auto Next, class T>
uint32_t list_count(const T* head) {
    uint32_t n = 0;
    for (const T* e = head; e; e = e->*Next) ++n;
    return n;
}

// Position of e counting from 1; 0 when it is not in the list.
template <auto Next, class T>
uint32_t list_position(const T* head, const T* e) {
    uint32_t n = 1;
    for (const T* x = head; x; x = x->*Next, ++n)
        if (x == e) return n;
    return 0;
}

// Unlinks the head and deletes it (through its virtual destructor) until the
// list is empty.
template <auto Next, auto Prev, class T>
void list_delete_all(T*& head, T*& tail) {
    while (head) {
        T* e = head;
        list_remove<Next, Prev>(head, tail, e);
        delete e;
    }
}
