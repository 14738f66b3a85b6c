// AVL insertion and deletion over relative links.
//
// Insertion remembers the deepest node on the way down whose balance is not
// 0 (or the root): only that node can go out of balance. The direction
// byte of each node records the way taken, so that the balances from there
// down to the new node's parent can be set on a second walk. Deletion keeps
// the path (nodes and directions, the anchor first) in a fixed array and
// walks it back up, rotating where a balance would reach two, until a
// subtree keeps its height.

#include "platform/nt/snapshot/log_tree.h"

namespace snapshot {

namespace {
constexpr int left = 0;
constexpr int right = 1;
}  // namespace

log_tree::log_tree(log_view v, log_order order)
    : v_(v),
      order_(order),
      anchor_(order == log_order::by_sector ? log_data_anchor_at : log_free_anchor_at) {}

// The anchor counts as a node whose left child is the root, so a new root needs no case of its own
// here.
ULONG log_tree::child(ULONG node, int dir) const {
    return v_.link(node + (dir ? node_right_at : node_left_at));
}

void log_tree::set_child(ULONG node, int dir, ULONG target) const {
    v_.set_link(node + (dir ? node_right_at : node_left_at), target);
}

// Balances are stored as signed bytes: 255 leans left. While a rotation is
// due a balance of -2 or 2 is held for a moment.
int log_tree::balance(ULONG node) const { return static_cast<std::int8_t>(v_.u8(node + node_balance_at)); }

void log_tree::set_balance(ULONG node, int b) const {
    v_.set_u8(node + node_balance_at, static_cast<std::uint8_t>(static_cast<std::int8_t>(b)));
}

// Sizes may repeat, so the offset breaks ties: 64 bytes at 200 sorts before 64 bytes at 300. The
// key is read from the block itself, so its size or first sector must not change while it is in
// the tree.
log_key log_tree::key_of(ULONG node) const {
    if (order_ == log_order::by_sector) return {v_.first_sector(node), 0};
    return {v_.block_size(node), node};
}

int log_tree::compare(const log_key& a, const log_key& b) const {
    if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
    if (order_ == log_order::by_sector || a.secondary == b.secondary) return 0;
    return a.secondary < b.secondary ? -1 : 1;
}

ULONG log_tree::root() const { return child(anchor_, left); }

ULONG log_tree::first() const {
    ULONG p = root();
    if (!p) return 0;
    while (ULONG l = child(p, left)) p = l;
    return p;
}

// Finds the greatest key not above `key`. Among first sectors 10, 20 and 30, a key of 25 yields
// the block of 20, and 5 yields 0, for none.
ULONG log_tree::floor(const log_key& key) const {
    ULONG best = 0;
    for (ULONG p = root(); p;) {
        int c = compare(key, key_of(p));
        if (c == 0) return p;
        if (c > 0) {
            best = p;
            p = child(p, right);
        } else {
            p = child(p, left);
        }
    }
    return best;
}

// Finds the least key not below `key`. With blocks of 40 bytes, 64 at 200 and 64 at 300, the key
// {50, 0} yields the block at 200, the smallest that holds 50 bytes.
ULONG log_tree::ceiling(const log_key& key) const {
    ULONG best = 0;
    for (ULONG p = root(); p;) {
        int c = compare(key, key_of(p));
        if (c == 0) return p;
        if (c < 0) {
            best = p;
            p = child(p, left);
        } else {
            p = child(p, right);
        }
    }
    return best;
}

// The key fields of `n` must be written first. An equal key returns false before any link or the
// free total changes; only scratch direction bytes were written by then.
bool log_tree::insert(ULONG n) {
    const log_key key = key_of(n);
    ULONG z = anchor_;  // parent of y
    ULONG y = root();   // the node that may go out of balance
    ULONG q = anchor_;
    int dir = left;
    for (ULONG p = y; p; p = child(p, dir)) {
        int c = compare(key, key_of(p));
        if (c == 0) return false;
        if (balance(p) != 0) {
            z = q;
            y = p;
        }
        dir = c > 0 ? right : left;
        v_.set_u8(p + node_direction_at, static_cast<std::uint8_t>(dir));
        q = p;
    }
    set_balance(n, 0);
    v_.set_u8(n + node_direction_at, 0);
    v_.set_u8(n + 2, 0);
    v_.set_u8(n + 3, 0);
    set_child(n, left, 0);
    set_child(n, right, 0);
    // The anchor's direction byte is never written, so its side is given here.
    set_child(q, q == anchor_ ? left : v_.u8(q + node_direction_at), n);
    if (order_ == log_order::by_size) v_.set_u32(log_free_total_at, v_.free_total() + v_.block_size(n));
    // In an empty tree y is 0, which is no node but the header's offset, so the walk below must
    // not run.
    if (q == anchor_) return true;  // the first node

    // Nodes below y had balance 0 and now lean towards n. y itself starts to lean, evens out or
    // reaches two; in the last case a rotation gives it back its old height.
    for (ULONG p = y; p != n;) {
        int d = v_.u8(p + node_direction_at);
        set_balance(p, balance(p) + (d ? 1 : -1));
        p = child(p, d);
    }
    // Rebalance y only when it reached two.
    ULONG w;
    if (balance(y) == -2) {
        ULONG x = child(y, left);
        // Single rotation: inserting 30, 20, 10 gives y = 30 and x = 20, and 20 rises above both
        // others.
        if (balance(x) == -1) {
            w = x;
            set_child(y, left, child(x, right));
            set_child(x, right, y);
            set_balance(x, 0);
            set_balance(y, 0);
        } else {
            // Double rotation: inserting 30, 10, 20 gives x = 10 and w = 20, and w rises above
            // both. Its left subtree goes to x and its right one to y; the node that receives the
            // lower one leans away from it.
            w = child(x, right);
            set_child(x, right, child(w, left));
            set_child(w, left, x);
            set_child(y, left, child(w, right));
            set_child(w, right, y);
            int bw = balance(w);
            set_balance(x, bw == 1 ? -1 : 0);
            set_balance(y, bw == -1 ? 1 : 0);
            set_balance(w, 0);
        }
    } else if (balance(y) == 2) {
        ULONG x = child(y, right);
        if (balance(x) == 1) {
            w = x;
            set_child(y, right, child(x, left));
            set_child(x, left, y);
            set_balance(x, 0);
            set_balance(y, 0);
        } else {
            w = child(x, left);
            set_child(x, left, child(w, right));
            set_child(w, right, x);
            set_child(y, right, child(w, left));
            set_child(w, left, y);
            int bw = balance(w);
            set_balance(x, bw == -1 ? 1 : 0);
            set_balance(y, bw == 1 ? -1 : 0);
            set_balance(w, 0);
        }
    } else {
        return true;
    }
    // z still points at y, so its right link tells which side to change.
    set_child(z, (z != anchor_ && child(z, right) == y) ? right : left, w);
    return true;
}

bool log_tree::remove(ULONG node) {
    ULONG pa[max_depth];
    int da[max_depth];
    int k = 0;
    pa[k] = anchor_;
    da[k++] = left;
    const log_key key = key_of(node);
    ULONG p = root();
    for (;;) {
        if (!p) return false;
        int c = compare(key, key_of(p));
        if (c == 0) break;
        if (k >= max_depth) return false;  // deeper than any AVL tree of this buffer
        int dir = c > 0 ? right : left;
        pa[k] = p;
        da[k++] = dir;
        p = child(p, dir);
    }
    // An equal key may belong to another block; only `node` itself is taken out.
    if (p != node) return false;

    if (!child(p, right)) {
        set_child(pa[k - 1], da[k - 1], child(p, left));
    } else {
        ULONG r = child(p, right);
        // The depth limits are tested before any link changes, so a false return leaves the tree
        // as it was.
        if (k >= max_depth - 1) return false;
        if (!child(r, left)) {
            set_child(r, left, child(p, left));
            // r moves up with p's balance and joins the path going right, since its right side is
            // now one lower than p's was.
            set_balance(r, balance(p));
            set_child(pa[k - 1], da[k - 1], r);
            da[k] = right;
            pa[k++] = r;
        } else {
            // Slot j is kept for s, the next key after p, known only when this walk ends. Take 20
            // with children 10 and 40, and 30 and 50 below 40: removing 20 puts 30 in its place,
            // and the path holds 30 going right, then 40 going left.
            int j = k++;
            ULONG s;
            for (;;) {
                if (k >= max_depth) return false;
                da[k] = left;
                pa[k++] = r;
                s = child(r, left);
                if (!child(s, left)) break;
                r = s;
            }
            set_child(s, left, child(p, left));
            set_child(r, left, child(s, right));
            set_child(s, right, child(p, right));
            set_balance(s, balance(p));
            set_child(pa[j - 1], da[j - 1], s);
            da[j] = right;
            pa[j] = s;
        }
    }
    if (order_ == log_order::by_size) v_.set_u32(log_free_total_at, v_.free_total() - v_.block_size(node));

    // pa[0] is the anchor, which has no balance to mend, so the walk stops before it.
    while (--k > 0) {
        ULONG y = pa[k];
        if (da[k] == left) {
            set_balance(y, balance(y) + 1);
            // It was 0, so the right side still keeps the height and nothing above changes. A
            // result of 0 means the subtree got lower, and the walk goes on.
            if (balance(y) == 1) break;
            if (balance(y) == 2) {
                ULONG x = child(y, right);
                if (balance(x) == -1) {
                    ULONG w = child(x, left);
                    set_child(x, left, child(w, right));
                    set_child(w, right, x);
                    set_child(y, right, child(w, left));
                    set_child(w, left, y);
                    int bw = balance(w);
                    set_balance(x, bw == -1 ? 1 : 0);
                    set_balance(y, bw == 1 ? -1 : 0);
                    set_balance(w, 0);
                    set_child(pa[k - 1], da[k - 1], w);
                } else {
                    set_child(y, right, child(x, left));
                    set_child(x, left, y);
                    set_child(pa[k - 1], da[k - 1], x);
                    // Take 20 with children 10 and 30, and 25 and 40 below 30: removing 10 puts 30
                    // on top, with 20 on its left and 25 below 20. The height stays 3, so the walk
                    // ends; with x leaning right, a level is lost and it goes on.
                    if (balance(x) == 0) {
                        set_balance(x, -1);
                        set_balance(y, 1);
                        break;
                    }
                    set_balance(x, 0);
                    set_balance(y, 0);
                }
            }
        } else {
            // Mirror of the branch above: the right side got lower, so the left child rises when
            // the balance reaches -2.
            set_balance(y, balance(y) - 1);
            if (balance(y) == -1) break;
            if (balance(y) == -2) {
                ULONG x = child(y, left);
                if (balance(x) == 1) {
                    ULONG w = child(x, right);
                    set_child(x, right, child(w, left));
                    set_child(w, left, x);
                    set_child(y, left, child(w, right));
                    set_child(w, right, y);
                    int bw = balance(w);
                    set_balance(x, bw == 1 ? -1 : 0);
                    set_balance(y, bw == -1 ? 1 : 0);
                    set_balance(w, 0);
                    set_child(pa[k - 1], da[k - 1], w);
                } else {
                    set_child(y, left, child(x, right));
                    set_child(x, right, y);
                    set_child(pa[k - 1], da[k - 1], x);
                    if (balance(x) == 0) {
                        set_balance(x, 1);
                        set_balance(y, -1);
                        break;
                    }
                    set_balance(x, 0);
                    set_balance(y, 0);
                }
            }
        }
    }
    return true;
}

}  // namespace snapshot
