#pragma once
// The two AVL trees of the change log, over block headers inside the
// buffer; the client and the simulated driver share this code. The data
// tree orders blocks in use by their first sector; the free tree orders
// free blocks by size and equal sizes by offset, so no two nodes compare
// equal. Inserting a node whose key equals an existing node's inserts
// nothing. The free tree keeps the free total of the header.

#include "platform/nt/snapshot/log_layout.h"

namespace snapshot {

enum class log_order { by_sector, by_size };

struct log_key {
    ULONG primary;    // first sector, or size
    ULONG secondary;  // the block's offset in the free tree
};

class log_tree {
public:
    log_tree(log_view v, log_order order);

    // False when a node with an equal key is in the tree already.
    bool insert(ULONG node);
    // False when the node is not in the tree.
    bool remove(ULONG node);

    // Offsets of nodes, 0 for none.
    ULONG root() const;
    ULONG first() const;
    // The node with the greatest key not above `key`, and the one with the
    // smallest key not below it.
    ULONG floor(const log_key& key) const;
    ULONG ceiling(const log_key& key) const;

    log_key key_of(ULONG node) const;
    int compare(const log_key& a, const log_key& b) const;

    // Deletion records its path in this many entries: 2 MiB of blocks of
    // at least 20 bytes make at most about 105,000 nodes, and an AVL tree
    // of that many nodes stays below 25 levels.
    static constexpr int max_depth = 32;

private:
    ULONG child(ULONG node, int dir) const;
    void set_child(ULONG node, int dir, ULONG target) const;
    int balance(ULONG node) const;
    void set_balance(ULONG node, int b) const;

    log_view v_;
    log_order order_;
    ULONG anchor_;
};

}  // namespace snapshot
