#pragma once
#include <cstdint>
#include <memory>

#include "diskmodel/disks/disk.h"

// A whole-disk item of an image read sector by sector: a plain disk over
// the disk object that the archive object opened for the item. It belongs
// to no computer and is not present; its partition tables are read from
// the item, so that copies of the image disk find the item's partitions.
class arc_pln_disk : public plain_disk {
public:
    // Takes the source's last sector, geometry and sector size. The disk
    // owns the source and deletes it with itself: it reads through it for
    // as long as it lives.
    explicit arc_pln_disk(std::unique_ptr<simpledisk> source);

    // Hands the run to the source's transfer, which counts the sectors and
    // asks about failing ones itself.
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;

private:
    std::unique_ptr<simpledisk> source_;
};

// The file-backed disk of an image disk that stands for a whole-disk item:
// made on the first call (its tables read quietly, partitions taking no
// identifiers) and kept until the image disk goes. None for any other disk,
// or when the archive object cannot open the item.
arc_pln_disk* archive_file_disk(stddisk* disk);
