# devfs_layout SYS DEV DEVFS
# Lays out the devfs names of the machine's SCSI disks (libata's IDE disks
# among them) under DEVFS, from the kernel's view of them under SYS: for
# each SYS/block/sdX at SCSI address H:C:T:L
#   DEVFS/scsi/hostH/busC/targetT/lunL/disc -> DEV/sdX
#   DEVFS/discs/discN -> ../scsi/hostH/busC/targetT/lunL
# with N counted from 0 in address order. Plain POSIX sh (busybox).
#
# The model takes the discs in directory order, and devfs lists them in the
# order they were registered, which is address order. A RAM file system
# lists a directory newest first: there the links are made last to first,
# so that disc0 still comes first in the listing.
devfs_layout() {
    _sys=$1 _dev=$2 _devfs=$3
    mkdir -p "$_devfs/discs" || return 1
    _order=-n
    devfs_lists_newest_first "$_devfs" && _order=-nr
    for _block in "$_sys"/block/sd*; do
        [ -d "$_block/device/scsi_device" ] || continue
        for _addr in "$_block"/device/scsi_device/*:*:*:*; do
            [ -e "$_addr" ] || continue
            echo "${_addr##*/} ${_block##*/}"
        done
    done | sort -t: -k1,1n -k2,2n -k3,3n -k4,4n | awk '{ print NR - 1, $0 }' | sort -k1,1 $_order | {
        while read -r _n _addr _name; do
            _old_ifs=$IFS
            IFS=:
            set -- $_addr
            IFS=$_old_ifs
            _place="scsi/host$1/bus$2/target$3/lun$4"
            mkdir -p "$_devfs/$_place"
            ln -sfn "$_dev/$_name" "$_devfs/$_place/disc"
            ln -sfn "../$_place" "$_devfs/discs/disc$_n"
        done
    }
}

# devfs_lists_newest_first DIR: whether a directory made in DIR lists the
# entry made last before the one made first.
devfs_lists_newest_first() {
    _probe="$1/.order-probe"
    rm -rf "$_probe"
    mkdir "$_probe" || return 1
    : >"$_probe/first"
    : >"$_probe/last"
    _listed=$(find "$_probe" -mindepth 1 -maxdepth 1 | head -n 1)
    rm -rf "$_probe"
    [ "${_listed##*/}" = last ]
}
