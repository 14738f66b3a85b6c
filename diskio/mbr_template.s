# Master boot record code written into every MBR the model creates.
#
# The BIOS loads this sector to 0000:7C00 with the boot drive in DL. The code
# moves itself to 0000:0600, then chooses what to load:
#   - when the boot-manager extension record at 0x1AA is present in its
#     14-byte form (length word 14 at 0x1B6, the 14 bytes summing to 0) and
#     its pointer is in use (bit 7 of the drive byte at 0x1B2), the sector
#     the pointer names on the BIOS drive it names;
#   - otherwise the first sector of the first active partition of this disk.
# The chosen sector is read to 0000:7C00 through the enhanced disk services
# (the disk address packet at 0x1A0), falling back to CHS for a partition
# entry when the BIOS lacks them, checked for 0xAA55 and jumped to with
# DL = drive and DS:SI = the partition entry (0 for a pointer).
#
# The packet's LBA field (0x1A8-0x1AF) lies over the extension record, so the
# record is read before the packet is filled.
#
# Assembled with `as --32` and turned into a flat image with objcopy; every
# address is written relative to the relocated base because nothing links it.

        .code16
        .text
        .globl  _start

        .set    BASE, 0x0600            # where the code runs after the move
        .set    LOAD, 0x7C00            # where the BIOS put it, and where the next sector goes
        .set    RECORD, BASE + 0x1AA    # extension record
        .set    PACKET, BASE + 0x1A0    # disk address packet
        .set    ENTRIES, BASE + 0x1BE   # partition entries

_start:
        cli
        xorw    %ax, %ax
        movw    %ax, %ss
        movw    $LOAD, %sp
        movw    %ax, %ds
        movw    %ax, %es
        sti
        cld
        movw    $LOAD, %si
        movw    $BASE, %di
        movw    $256, %cx
        rep movsw
        ljmp    $0, $BASE + (relocated - _start)

relocated:
        movb    %dl, BASE + (boot_drive - _start)

        # The boot manager's pointer, when its record is intact.
        xorw    %bp, %bp                # no partition entry
        cmpw    $14, RECORD + 12
        jne     find_active
        movw    $RECORD, %si
        movw    $14, %cx
        xorb    %ah, %ah
sum_record:
        lodsb
        addb    %al, %ah
        loop    sum_record
        testb   %ah, %ah
        jnz     find_active
        movb    RECORD + 8, %dl
        testb   $0x80, %dl
        jz      find_active
        movl    RECORD, %eax
        jmp     load_sector

find_active:
        movb    BASE + (boot_drive - _start), %dl
        movw    $ENTRIES, %si
        movw    $4, %cx
next_entry:
        testb   $0x80, (%si)
        jnz     found_active
        addw    $16, %si
        loop    next_entry
        movb    $'1', %al               # no active partition
        jmp     fail

found_active:
        movw    %si, %bp
        movl    8(%si), %eax

load_sector:
        movl    %eax, PACKET + 8
        movl    $0, PACKET + 12
        movb    %dl, BASE + (load_drive - _start)
        movb    $0x41, %ah
        movw    $0x55AA, %bx
        int     $0x13
        jc      chs_read
        cmpw    $0xAA55, %bx
        jne     chs_read
        testb   $1, %cl
        jz      chs_read
        movb    BASE + (load_drive - _start), %dl
        movb    $0x42, %ah
        movw    $PACKET, %si
        int     $0x13
        jnc     check_signature
        movb    $'2', %al               # read failed
        jmp     fail

chs_read:
        testw   %bp, %bp                # a pointer has no CHS address
        jz      no_services
        movb    BASE + (load_drive - _start), %dl
        movb    1(%bp), %dh
        movw    2(%bp), %cx
        movw    $LOAD, %bx
        movw    $0x0201, %ax
        int     $0x13
        jnc     check_signature
        movb    $'2', %al
        jmp     fail
no_services:
        movb    $'4', %al               # no enhanced disk services
        jmp     fail

check_signature:
        cmpw    $0xAA55, LOAD + 0x1FE
        je      start_loaded
        movb    $'3', %al               # loaded sector is not bootable
        jmp     fail
start_loaded:
        movb    BASE + (load_drive - _start), %dl
        movw    %bp, %si
        ljmp    $0, $LOAD

# Reports error code AL, waits for a key and boots the first floppy drive.
fail:
        pushw   %ax
        movw    $BASE + (text_error - _start), %si
        call    print
        popw    %ax
        call    putc
        movw    $BASE + (text_newline - _start), %si
        call    print
        movb    $'P', %al
        call    putc
        movw    $BASE + (text_floppy - _start), %si
        call    print
        xorb    %ah, %ah
        int     $0x16
        xorw    %dx, %dx
        movw    $LOAD, %bx
        movw    $0x0001, %cx
        movw    $0x0201, %ax
        int     $0x13
        jc      no_floppy
        ljmp    $0, $LOAD
no_floppy:
        int     $0x18

print:
        lodsb
        testb   %al, %al
        jz      print_done
        call    putc
        jmp     print
print_done:
        ret

putc:
        movb    $0x0E, %ah
        movw    $0x0007, %bx
        int     $0x10
        ret

text_error:
        .asciz  "\r\nMBR Error "
text_newline:
        .asciz  "\r\n"
text_floppy:
        .asciz  "ress any key to boot from floppy..."
boot_drive:
        .byte   0
load_drive:
        .byte   0

        # Disk address packet: 16 bytes, one sector, to 0000:7C00.
        .org    0x1A0
        .byte   0x10, 0x00
        .word   1
        .word   LOAD, 0
        .long   0, 0

        .org    0x1FE
        .byte   0x55, 0xAA
