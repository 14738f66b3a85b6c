# Boot code of a new NTFS volume: the boot sector (loaded by the MBR at
# 0000:7C00) and its loader in the next six sectors. The loader reads the
# root directory's index for NTLDR, loads the file's data at 2000:0000 and
# jumps there with the BIOS drive number in DL.
#
# Runs with CS = DS = ES = 07C0, so that offsets are those of this file.
# Buffers: record 0 at 1000, other records at 2000, index blocks at 3000.
# The volume's parameters are read from the boot sector's own fields.

        .code16
        .text
        .globl  _start

        .set    BPS, 0x0B
        .set    SPC, 0x0D
        .set    SPT, 0x18
        .set    HEADS, 0x1A
        .set    HIDDEN, 0x1C
        .set    DRIVE, 0x24
        .set    MFT_LCN, 0x30
        .set    CLUSTERS_PER_RECORD, 0x40
        .set    CLUSTERS_PER_INDEX, 0x44

        .set    RECORD0, 0x1000
        .set    RECORD, 0x2000
        .set    INDEX_BLOCK, 0x3000
        .set    LOAD_SEGMENT, 0x2000

_start:
        jmp     boot_start
        nop
        .ascii  "NTFS    "
        .org    BPS
        .word   512
        .org    0x15
        .byte   0xF8                    # media: fixed disk
        .org    DRIVE
        .byte   0x80
        .org    0x26
        .byte   0x80
        .org    0x54

boot_start:
        cli
        xorw    %ax, %ax
        movw    %ax, %ss
        movl    $0x7C00, %esp
        ljmp    $0x07C0, $1f
1:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        sti
        cld
        movb    %dl, DRIVE

        # LBA reads when the BIOS has the extensions, CHS otherwise.
        movb    $0x41, %ah
        movw    $0x55AA, %bx
        int     $0x13
        jc      2f
        cmpw    $0xAA55, %bx
        jne     2f
        testb   $1, %cl
        jnz     3f
2:      movb    $1, use_chs
3:
        movl    $1, %eax
        movw    $0x200, %bx
4:      call    read_sector
        incl    %eax
        addw    $512, %bx
        cmpl    $7, %eax
        jb      4b
        jmp     loader

# Reads volume sector EAX into ES:BX. Keeps every register.
read_sector:
        pushal
        addl    HIDDEN, %eax
        cmpb    $0, use_chs
        jne     1f
        movl    %eax, dap_lba
        movw    %bx, dap_offset
        movw    %es, dap_segment
        movw    $dap, %si
        movb    $0x42, %ah
        movb    DRIVE, %dl
        int     $0x13
        jc      disk_error
        popal
        ret
1:      xorl    %edx, %edx
        movzwl  SPT, %ecx
        divl    %ecx                    # eax = track, edx = sector - 1
        incw    %dx
        movb    %dl, %cl
        xorl    %edx, %edx
        movzwl  HEADS, %esi
        divl    %esi                    # eax = cylinder, edx = head
        movb    %dl, %dh
        movb    %al, %ch
        shlb    $6, %ah
        orb     %ah, %cl
        movb    DRIVE, %dl
        movw    $0x0201, %ax
        int     $0x13
        jc      disk_error
        popal
        ret

disk_error:
        movw    $text_disk_error, %si
fail:
        call    print
        movw    $text_restart, %si
        call    print
5:      hlt
        jmp     5b

# Prints the zero-ended text at DS:SI.
print:
        lodsb
        orb     %al, %al
        jz      6f
        movb    $0x0E, %ah
        movw    $7, %bx
        int     $0x10
        jmp     print
6:      ret

use_chs:
        .byte   0
dap:
        .byte   16, 0
        .word   1
dap_offset:
        .word   0
dap_segment:
        .word   0
dap_lba:
        .long   0, 0

text_disk_error:
        .asciz  "A disk read error occurred\r\n"
text_missing:
        .asciz  "NTLDR is missing\r\n"
text_compressed:
        .asciz  "NTLDR is compressed\r\n"
text_restart:
        .asciz  "Press Ctrl+Alt+Del to restart\r\n"

        .org    0x1FE
        .byte   0x55, 0xAA

# ---- sector 1 on: the loader ----

name_ntldr:
        .word   5
        .byte   'N', 0, 'T', 0, 'L', 0, 'D', 0, 'R', 0
name_i30:
        .word   4
        .byte   '$', 0, 'I', 0, '3', 0, '0', 0

record_sectors:
        .word   0
index_sectors:
        .word   0
mft_pairs:
        .word   0
index_pairs:
        .word   0
index_bytes:
        .long   0
file_sectors:
        .long   0

# Sectors of a record or an index block from its boot sector byte (AL):
# clusters when positive, 2^-n bytes when negative. Answer in AX.
size_in_sectors:
        testb   %al, %al
        js      1f
        mulb    SPC
        ret
1:      negb    %al
        movb    %al, %cl
        movw    $1, %ax
        shlw    %cl, %ax
        shrw    $9, %ax
        ret

loader:
        movb    CLUSTERS_PER_RECORD, %al
        call    size_in_sectors
        movw    %ax, record_sectors
        movb    CLUSTERS_PER_INDEX, %al
        call    size_in_sectors
        movw    %ax, index_sectors

        # Record 0 lies at the MFT's first cluster; its $DATA maps the rest.
        movl    MFT_LCN, %eax
        movzbl  SPC, %ecx
        mull    %ecx
        movw    $RECORD0, %bx
        movw    record_sectors, %cx
1:      call    read_sector
        incl    %eax
        addw    $512, %bx
        loop    1b
        movw    $RECORD0, %di
        call    fixup
        movl    $0x80, %eax
        xorw    %si, %si
        call    find_attribute
        jc      disk_error
        call    runs_of
        movw    %ax, mft_pairs

        # The root directory: its index root, then every index block.
        movl    $5, %eax
        movw    $RECORD, %di
        call    read_record
        movl    $0x90, %eax
        movw    $name_i30, %si
        call    find_attribute
        jc      missing
        addw    0x14(%bx), %bx          # the value
        addw    $0x10, %bx              # its index header
        addw    (%bx), %bx              # the first entry
        call    search_entries
        jnc     found

        movw    $RECORD, %di
        movl    $0xA0, %eax
        movw    $name_i30, %si
        call    find_attribute
        jc      missing
        movl    0x30(%bx), %eax
        movl    %eax, index_bytes
        call    runs_of
        movw    %ax, index_pairs
        xorl    %eax, %eax              # virtual sector of the block
2:      movl    %eax, %edx
        shll    $9, %edx
        cmpl    index_bytes, %edx
        jae     missing
        movw    $INDEX_BLOCK, %bx
        movw    index_sectors, %cx
        movw    index_pairs, %si
        pushl   %eax
3:      call    read_virtual_sector
        incl    %eax
        addw    $512, %bx
        loop    3b
        popl    %eax
        movzwl  index_sectors, %ecx
        addl    %ecx, %eax
        cmpl    $0x58444E49, INDEX_BLOCK # "INDX"
        jne     2b
        pushl   %eax
        movw    $INDEX_BLOCK, %di
        call    fixup
        movw    $INDEX_BLOCK + 0x18, %bx
        addw    (%bx), %bx
        call    search_entries
        popl    %edx
        jnc     found
        movl    %edx, %eax
        jmp     2b

missing:
        movw    $text_missing, %si
        jmp     fail
compressed:
        movw    $text_compressed, %si
        jmp     fail

found:
        movw    $RECORD, %di
        call    read_record
        movl    $0x80, %eax
        xorw    %si, %si
        call    find_attribute
        jc      missing
        testb   $0xFF, 0x0C(%bx)        # compression method
        jnz     compressed
        cmpb    $0, 8(%bx)
        jne     4f
        # Resident: the value itself.
        movw    0x10(%bx), %cx
        movw    0x14(%bx), %si
        addw    %bx, %si
        movw    $LOAD_SEGMENT, %ax
        movw    %ax, %es
        xorw    %di, %di
        rep movsb
        jmp     start_ntldr
4:      movl    0x30(%bx), %eax
        addl    $511, %eax
        shrl    $9, %eax
        movl    %eax, file_sectors
        call    runs_of
        movw    %ax, %si
        movw    $LOAD_SEGMENT, %dx
        xorl    %eax, %eax
        xorw    %bx, %bx
5:      cmpl    file_sectors, %eax
        jae     start_ntldr
        movw    %dx, %es
        call    read_virtual_sector
        addw    $0x20, %dx
        incl    %eax
        jmp     5b

start_ntldr:
        movb    DRIVE, %dl
        ljmp    $LOAD_SEGMENT, $0

# The mapping pairs of the non-resident attribute at BX, in AX.
runs_of:
        cmpb    $0, 8(%bx)
        je      disk_error
        movw    0x20(%bx), %ax
        addw    %bx, %ax
        ret

# Reads MFT record EAX into DI and applies its update sequence.
read_record:
        pushal
        movzwl  record_sectors, %ecx
        mull    %ecx
        movw    %di, %bx
        movw    mft_pairs, %si
1:      call    read_virtual_sector
        incl    %eax
        addw    $512, %bx
        loop    1b
        popal
        # fall through

# Puts the saved sector tails of the record or index block at DI back.
fixup:
        pushaw
        movw    4(%di), %si
        addw    %di, %si
        movw    6(%di), %cx
        leaw    510(%di), %bx
        addw    $2, %si
        jcxz    2f
        decw    %cx
        jcxz    2f
1:      movw    (%si), %ax
        movw    %ax, (%bx)
        addw    $2, %si
        addw    $512, %bx
        loop    1b
2:      popaw
        ret

# Reads sector EAX of an attribute's data, mapped by the pairs at SI, into
# ES:BX. Keeps every register.
read_virtual_sector:
        pushal
        xorl    %edx, %edx
        movzbl  SPC, %ecx
        divl    %ecx                    # eax = VCN, edx = sector in it
        movl    %edx, %edi
        call    map_vcn
        jc      disk_error
        mull    %ecx
        addl    %edi, %eax
        call    read_sector
        popal
        ret

# The LCN of VCN EAX through the mapping pairs at SI; CF when it has none.
map_vcn:
        pushal
        movl    %eax, %ebp              # the VCN wanted
        xorl    %ebx, %ebx              # VCN of the run
        xorl    %edi, %edi              # LCN of the run
1:      lodsb
        testb   %al, %al
        jz      9f
        movb    %al, %cl
        andb    $0x0F, %cl
        movb    %al, %ch
        shrb    $4, %ch
        call    get_number
        movl    %edx, %eax              # run length
        movb    %ch, %cl
        call    get_number              # LCN change; none for a hole
        testb   %ch, %ch
        jz      2f
        addl    %edx, %edi
2:      movl    %ebp, %edx
        subl    %ebx, %edx              # the wanted VCN from the run's start
        addl    %eax, %ebx
        cmpl    %eax, %edx
        jae     1b
        testb   %ch, %ch
        jz      9f                      # inside a hole
        addl    %edi, %edx
        movl    %edx, %ss:28(%esp)      # the caller's EAX
        popal
        clc
        ret
9:      popal
        stc
        ret

# A signed number of CL bytes at SI into EDX; SI moves past it.
get_number:
        pushw   %cx
        pushw   %di
        xorl    %edx, %edx
        xorb    %ch, %ch
        jcxz    2f
        addw    %cx, %si
        movw    %si, %di
        decw    %di
        movsbl  (%di), %edx
1:      decw    %cx
        jz      2f
        decw    %di
        shll    $8, %edx
        movb    (%di), %dl
        jmp     1b
2:      popw    %di
        popw    %cx
        ret

# The attribute of type EAX named by the counted text at SI (none when SI
# is 0) in the record at DI, at BX; CF when the record has none.
find_attribute:
        movw    0x14(%di), %bx
        addw    %di, %bx
1:      cmpl    $0xFFFFFFFF, (%bx)
        je      8f
        cmpl    %eax, (%bx)
        jne     3f
        movzbw  9(%bx), %cx
        testw   %si, %si
        jnz     2f
        jcxz    9f
        jmp     3f
2:      cmpw    (%si), %cx
        jne     3f
        pushw   %si
        pushw   %di
        movw    0x0A(%bx), %di
        addw    %bx, %di
        addw    $2, %si
        repe cmpsw
        popw    %di
        popw    %si
        je      9f
3:      movw    4(%bx), %cx
        jcxz    8f
        addw    %cx, %bx
        jmp     1b
8:      stc
        ret
9:      clc
        ret

# Searches the index entries from BX for NTLDR, in any case; its record
# number in EAX, CF when none of them names it.
search_entries:
1:      testb   $2, 12(%bx)             # the last entry holds no name
        jnz     8f
        cmpb    $5, 0x50(%bx)
        jne     3f
        movw    $5, %cx
        leaw    0x52(%bx), %si
        movw    $name_ntldr + 2, %di
2:      lodsw
        cmpw    $'a', %ax
        jb      4f
        cmpw    $'z', %ax
        ja      4f
        subw    $0x20, %ax
4:      cmpw    (%di), %ax
        jne     3f
        addw    $2, %di
        loop    2b
        movl    (%bx), %eax
        clc
        ret
3:      movw    8(%bx), %cx
        jcxz    8f
        addw    %cx, %bx
        jmp     1b
8:      stc
        ret

        .org    3284
