#include "files/text/name_conversion.h"
#include "files/text/icu_setup.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace {

const char* name_converter_name = nullptr;
UConverter* name_converter = nullptr;

// Bytes the code page cannot decode become marks instead of failing.
void byte_to_mark_callback(const void*, UConverterToUnicodeArgs* args, const char* units, int32_t length,
                           UConverterCallbackReason reason, UErrorCode* err) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
    *err = U_ZERO_ERROR;
    for (int32_t i = 0; i < length; ++i) {
        UChar mark = byte_mark(static_cast<unsigned char>(units[i]));
        ucnv_cbToUWriteUChars(args, &mark, 1, 0, err);
        if (U_FAILURE(*err)) return;
    }
}

bool plain(const char16_t* text) {
    for (const char16_t* p = text; *p; ++p)
        if (*p >= 0x80 && mark_byte(*p) < 0) return false;
    return true;
}

// Marks are written as their bytes here and ICU sees only the runs between
// them: every Unicode code page encodes the private-use marks as ordinary
// characters, so leaving them to ICU would change the bytes of any name
// that is not valid in the code page.
std::optional<std::string> encode(const char16_t* text, std::size_t length) {
    std::string out;
    std::size_t i = 0;
    while (i < length) {
        int b = mark_byte(text[i]);
        if (b >= 0) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < length && mark_byte(text[end]) < 0) ++end;
        auto run = reinterpret_cast<const UChar*>(text + i);
        auto run_length = static_cast<int32_t>(end - i);
        UErrorCode status = U_ZERO_ERROR;
        int32_t need = ucnv_fromUChars(name_converter, nullptr, 0, run, run_length, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR || need <= 0) return std::nullopt;
        std::string part(static_cast<std::size_t>(need), '\0');
        status = U_ZERO_ERROR;
        ucnv_fromUChars(name_converter, part.data(), need, run, run_length, &status);
        if (U_FAILURE(status)) return std::nullopt;
        out += part;
        i = end;
    }
    return out;
}

std::unique_ptr<char[]> bytes_copy(const char* data, std::size_t length) {
    auto out = std::make_unique<char[]>(length + 1);
    std::memcpy(out.get(), data, length);
    out[length] = 0;
    return out;
}

std::unique_ptr<char16_t[]> text_copy(const char16_t* data, std::size_t length) {
    auto out = std::make_unique<char16_t[]>(length + 1);
    std::memcpy(out.get(), data, length * sizeof(char16_t));
    out[length] = 0;
    return out;
}

}  // namespace

void set_name_converter_name(const char* icu_name) { name_converter_name = icu_name; }

bool name_converter_is_open() { return name_converter != nullptr; }

void open_name_converter() {
    if (name_converter) return;
    prepare_icu();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name_converter_name, &status);
    if (U_SUCCESS(status)) ucnv_setToUCallBack(c, byte_to_mark_callback, nullptr, nullptr, nullptr, &status);
    if (U_SUCCESS(status))
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) std::abort();
    name_converter = c;
}

std::unique_ptr<char[]> name_to_bytes(const char16_t* text) {
    if (!text) return nullptr;
    std::size_t length = std::char_traits<char16_t>::length(text);
    if (!name_converter && plain(text)) {
        auto out = std::make_unique<char[]>(length + 1);
        for (std::size_t i = 0; i <= length; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
        return out;
    }
    open_name_converter();
    auto bytes = encode(text, length);
    if (!bytes) return nullptr;
    return bytes_copy(bytes->data(), bytes->size());
}

std::unique_ptr<char16_t[]> name_from_bytes(const char* bytes) {
    if (!bytes) return nullptr;
    open_name_converter();
    std::size_t length = std::strlen(bytes);
    if (length == 0) return text_copy(u"", 0);
    auto src_length = static_cast<int32_t>(length);
    UErrorCode status = U_ZERO_ERROR;
    int32_t need = ucnv_toUChars(name_converter, nullptr, 0, bytes, src_length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR || need <= 0) return nullptr;
    std::u16string decoded(static_cast<std::size_t>(need), u'\0');
    status = U_ZERO_ERROR;
    ucnv_toUChars(name_converter, reinterpret_cast<UChar*>(decoded.data()), need, bytes, src_length, &status);
    if (U_FAILURE(status)) return nullptr;
    // Bytes that decode to a mark (EF A3 A9 in UTF-8) or that share a
    // character with other bytes would not come back as themselves: such a
    // name is given byte for mark, which always comes back unchanged.
    auto again = encode(decoded.data(), decoded.size());
    if (!again || *again != std::string_view(bytes, length)) {
        decoded.resize(length);
        for (std::size_t i = 0; i < length; ++i) decoded[i] = byte_mark(static_cast<unsigned char>(bytes[i]));
    }
    return text_copy(decoded.data(), decoded.size());
}

namespace name_conversion_testing {

void reset(const char* icu_name) {
    if (name_converter) ucnv_close(name_converter);
    name_converter = nullptr;
    name_converter_name = icu_name;
}

}  // namespace name_conversion_testing
