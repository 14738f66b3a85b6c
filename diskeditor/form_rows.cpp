/*
 * Builds the form widgets from a table of rows, handing the common kinds to the view's own add
 * functions and assembling the multi-part rows here. The rows are handled in table order, so
 * captions and fields enter the two-column matrix as pairs and must not be interleaved with other
 * children.
 */
#include "diskeditor/form_rows.h"

#include "diskeditor/form_text_fields.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_number.h"
#include "toolkit/fox/FXHorizontalFrame.h"

FXWString form_caption(uint32_t n) { return FXWString(icu::UnicodeString(sve_text(n))); }

namespace {

void add_parts(fx_form_view& view, FXComposite* matrix, const form_row& row) {
    view.addCaption(matrix, form_caption(row.message));
    FXHorizontalFrame* frame = make_hframe(matrix, &view, fx_form_view::ID_LABEL);
    // part_count may be at most 4, the size of parts; with 0 the row is a caption beside an empty
    // frame.
    for (uint32_t i = 0; i < row.part_count; ++i) {
        // The separator goes only between parts, so three parts get two labels and neither end of
        // the row has one.
        if (i > 0) view.addLabel(frame, FXWString(icu::UnicodeString(row.separator)));
        sve_form* field = nullptr;
        if (row.kind == form_row_kind::byte_parts)
            field = new fx_byte_field(&view, row.parts[i], frame, FRAME_SUNKEN, 4);
        else
            field = new fx_hex_word_field(&view, row.parts[i], frame, FRAME_SUNKEN, 6);
        // The field is created here with new rather than by an add function of the view, so it has
        // to be entered in the view's list here too, left to right.
        view.fields.append(field);
    }
}

}  // namespace

void add_form_rows(fx_form_view& view, FXComposite* matrix, std::initializer_list<form_row> rows) {
    for (const form_row& row : rows) {
        const FXWString caption = form_caption(row.message);
        switch (row.kind) {
            case form_row_kind::text: view.addTextField(matrix, row.length, row.offset, caption); break;
            case form_row_kind::byte: view.addByteField(matrix, row.offset, caption); break;
            case form_row_kind::word: view.addWordField(matrix, row.offset, caption); break;
            case form_row_kind::dword: view.addDwordField(matrix, row.offset, caption, nullptr); break;
            case form_row_kind::qword: view.addQwordField(matrix, row.offset, caption); break;
            case form_row_kind::hex_byte: view.addHexByteField(matrix, row.offset, caption, nullptr); break;
            case form_row_kind::hex_word: view.addHexWordField(matrix, row.offset, caption); break;
            case form_row_kind::hex_dword: view.addHexDwordField(matrix, row.offset, caption, nullptr); break;
            // Both part kinds share one path; add_parts looks at the kind again to choose the
            // field class.
            case form_row_kind::byte_parts:
            case form_row_kind::hex_word_parts: add_parts(view, matrix, row); break;
        }
    }
}
