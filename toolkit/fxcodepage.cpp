#include "toolkit/fxcodepage.h"
#include "files/text/formatting.h"
#include "files/text/icu_setup.h"

#include <cstring>
#include <string>

namespace {

// "" asks for plain ASCII; ICU names that converter "US-ASCII".
const char* icu_name(const char* codepage) { return *codepage ? codepage : "US-ASCII"; }

struct named_converter {
    // Names are compared over at most this many bytes; the byte after them
    // stays zero, so the kept name is always terminated.
    static constexpr size_t name_size = 256;
    char name[name_size + 1] = "dummy";
    UConverter* converter = nullptr;
    FXuint opens = 0;
    FXuint closes = 0;

    UConverter* get(const char* codepage) {
        if (std::strncmp(name, codepage, name_size) == 0) return converter;
        if (converter) {
            ucnv_close(converter);
            ++closes;
            converter = nullptr;
        }
        prepare_icu();
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open(icu_name(codepage), &status);
        ++opens;
        if (U_SUCCESS(status))
            converter = c;
        else if (c)
            ucnv_close(c);
        std::strncpy(name, codepage, name_size);
        return converter;
    }
};

named_converter named;

FXint text_length(const FXwchar* s) { return static_cast<FXint>(std::char_traits<FXwchar>::length(s)); }

}  // namespace

UConverter* fxconverter(const FXchar* codepage) {
    return codepage ? named.get(codepage) : default_converter();
}

namespace {
// One conversion through the cached converter; with none, an empty output.
template <class Out, class In, class Convert>
FXint convert(Out* dst, FXint dstcap, const In* src, FXint srclen, const FXchar* codepage, Convert run) {
    UConverter* c = fxconverter(codepage);
    if (!c) {
        if (dst && dstcap > 0) dst[0] = 0;
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    return run(c, dst, dstcap, src, srclen, &status);
}
}  // namespace

FXint fxencode(FXchar* dst, FXint dstcap, const FXwchar* src, FXint srclen, const FXchar* codepage) {
    return convert(dst, dstcap, src, srclen, codepage, &ucnv_fromUChars);
}

FXint fxdecode(FXwchar* dst, FXint dstcap, const FXchar* src, FXint srclen, const FXchar* codepage) {
    return convert(dst, dstcap, src, srclen, codepage, &ucnv_toUChars);
}

// A UTF-16 unit becomes at most 3 bytes in every code page the programs use
// (a surrogate pair 4 bytes for its two units), so the arrays never cut.
// Should a converter need more, the text is cut and still terminated.
void fxencodealloc(FXchar** dst, const FXwchar* src, const FXchar* codepage) {
    if (!src) {
        *dst = NULL;
        return;
    }
    FXint n = text_length(src);
    FXint cap = 3 * n + 1;
    FXchar* out = new FXchar[cap];
    FXint len = fxencode(out, cap, src, n, codepage);
    out[len < cap ? len : cap - 1] = 0;
    *dst = out;
}

void fxdecodealloc(FXwchar** dst, const FXchar* src, const FXchar* codepage) {
    if (!src) {
        *dst = NULL;
        return;
    }
    FXint n = static_cast<FXint>(std::strlen(src));
    FXint cap = n + 1;
    FXwchar* out = new FXwchar[cap];
    FXint len = fxdecode(out, cap, src, n, codepage);
    out[len < cap ? len : cap - 1] = 0;
    *dst = out;
}

namespace fxcodepage_testing {
FXuint named_opens() { return named.opens; }
FXuint named_closes() { return named.closes; }
}  // namespace fxcodepage_testing
