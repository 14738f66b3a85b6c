#pragma once
// The host's word on what the editor may do. The host registers one object
// with sve_init and keeps it alive until sve_exit; the editor never deletes
// it.
class stddisk;
class sve_editor;

class sve_specimen {
public:
    virtual ~sve_specimen() = default;
    // Whether the editor may change and write sectors at all.
    virtual bool canEdit() = 0;
    // Whether the editor is an application of its own rather than a dialog
    // of its host.
    virtual bool isStandalone() = 0;
};

// The edit condition: an edit, undo, paste, fill, save or file import is
// offered and performed only while the host allows editing and the disk may
// be written. False without a permission object or disk.
bool sve_edit_allowed(const sve_editor& editor, const stddisk* disk);
