// Reads the partition tables of a disk image and prints the tree the table
// walk built, one holder per line in walk order; then the holder list with
// the free areas, where partitions can still be created, and each
// partition's numbers and predicted drive letters. The image stands as the
// first BIOS disk of its computer.
#include <cstdio>
#include <memory>

#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/holder.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/tables/table_walker.h"
#include "diskmodel/linux/image_disk.h"

namespace {

// The walker gives only the depth, which indents two blanks per nesting level; everything else
// comes from the holder. A table with a parent prints as EMBR, one without as MBR.
void print_holder(const table_walker& w, const holder& h) {
    int depth = int(w.nesting());
    std::printf("%*s", 2 * depth, "");
    if (h.is_table()) {
        std::printf("%s at %u", h.parent ? "EMBR" : "MBR", h.start);
    } else {
        const char* name = partition_type_name(h.partition_type());
        std::printf("partition %u: start=%u size=%u type=%02x (%s)", h.partition_number(0), h.start, h.size,
                    h.partition_type(), name ? name : "?");
        if (h.is_active()) std::printf(" active");
        if (h.hidden_state()) std::printf(" hidden=%u", h.hidden_state());
        std::printf(" id=%u", h.holder_id());
    }
    if (h.flags) std::printf(" flags=0x%x", h.flags);
    std::printf("\n");
}

char letter_or_dash(uint8_t l) { return is_drive_letter(l) ? char(l) : '-'; }

void print_holder_list(const stddisk& disk) {
    std::printf("primary creatable=%d logical creatable=%d FAT-or-full=%d\n", disk.primary_creatable(),
                disk.logical_creatable(), disk.fat_or_full());
    std::printf("%-10s %10s %10s  numbers     letters 01234567\n", "holder", "start", "last");
    for (const holder* h = disk.first_holder; h; h = h->next) {
        // The last sector is inclusive, and a holder of size 0 counts as one sector, so that its
        // last equals its start instead of falling below it: start 2048 with size 100 gives 2147,
        // start 63 with size 0 gives 63. The sum is made in 64 bits so that it cannot wrap.
        uint64_t last = uint64_t(h->start) + (h->size ? h->size : 1) - 1;
        const char* kind = h->is_free() ? "free" : h->is_table() ? "table" : "partition";
        std::printf("%-10s %10u %10llu", kind, h->start, static_cast<unsigned long long>(last));
        if (h->is_partition()) {
            std::printf("  ");
            // One column per numbering mode; a mode in which the partition has no number prints
            // dashes, which keeps the columns in line.
            for (uint32_t m = 0; m < numbering_modes; ++m) {
                uint32_t n = h->partition_number(m);
                if (n == no_number)
                    std::printf(" --");
                else
                    std::printf(" %2u", n);
            }
            std::printf("             ");
            for (uint32_t m = 0; m < letter_modes; ++m) std::printf("%c", letter_or_dash(h->drive_letter(m)));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tabledemo IMAGE\n");
        return 2;
    }
    auto image = image_disk::open(argv[1], 512, true);
    if (!image) {
        std::fprintf(stderr, "tabledemo: cannot open %s\n", argv[1]);
        return 1;
    }
    auto* computer = new da_computer;
    // release() ends the unique_ptr's ownership; from here on the disk is reached through the
    // computer's list.
    stddisk* disk = image.release();
    disk_list_push_back(*computer, disk);
    // These fields are set before the sync, so that it meets the disk as present and as BIOS drive
    // 0x80.
    disk->present = true;
    disk->bios_number = 0x80;
    disk->has_bios_number = true;
    sync_disk_tables(computer, 0, nullptr);

    std::printf("NT signature 0x%08x\n", disk->nt_serial());
    table_walker w(*disk, walk_quiet);
    // The walk ends when load() answers true or next() answers false. A step without a current
    // holder, or with type 0, prints nothing but does not stop the walk.
    while (!w.load()) {
        if (holder* h = w.current(); h && w.cur_type != 0) print_holder(w, *h);
        if (!w.next()) break;
    }
    print_holder_list(*disk);
    delete computer;
    return 0;
}
