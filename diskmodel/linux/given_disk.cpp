/*
 * Chooses how to open a named disk. A block device returns at once with whatever create_linux_disk
 * gives, leaving why empty; any other path, even one stat fails on, is tried as an image, whose
 * exception text becomes why. An opened image is released from its unique_ptr into the local
 * computer's list.
 */
#include "diskmodel/linux/given_disk.h"

#include <exception>
#include <memory>
#include <sys/stat.h>

#include "diskmodel/disks/computer.h"
#include "diskmodel/linux/image_disk.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/linux/device_enumeration.h"

stddisk* open_given_disk(const std::string& path, uint32_t sector_size, std::string& why) {
    why.clear();
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return create_linux_disk(path);
    std::unique_ptr<image_disk> image;
    try {
        image = image_disk::open(path, sector_size);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!image) return nullptr;
    stddisk* d = image.release();
    d->present = true;
    disk_list_push_back(*local_computer::instance(), d);
    return d;
}
