#include "diskeditor/sve_pattern.h"

#include <cstring>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_messages.h"

namespace {
constexpr uint32_t msg_utf16_name = 1433;  // the UTF-16 code page's converter name, 8-bit

// The collator's verdict on two single UTF-16 units.
bool same_character(const icu::Collator& collator, char16_t a, char16_t b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator.compare(&a, 1, &b, 1, status);
    return U_SUCCESS(status) && r == UCOL_EQUAL;
}
}  // namespace

void sve_pattern::setLength(uint32_t n) {
    bytes = n ? std::make_unique<uint8_t[]>(n) : nullptr;
    length = n;
}

const char* sve_pattern::codePageName(const sve_codepages& pages) const {
    const char* name = pages.names.item(codePage);
    return name ? name : "";
}

bool sve_pattern::isUtf16(const sve_codepages& pages) const {
    const char* name = codePageName(pages);
    return *name && std::strcmp(name, sve_byte_text(msg_utf16_name)) == 0;
}

void sve_pattern::prepare(const sve_codepages& pages, bool utf16, const icu::Collator* collator) {
    if (table) return;
    const bool wide = wideUnits(utf16);
    const uint32_t size = tableSize(utf16);
    const uint32_t n = units(utf16);
    table = std::make_unique<uint8_t[]>(size);
    std::memset(table.get(), int(n), size);

    // Bytes of a code page are compared as its characters only when the
    // code page has a converter; without one they are raw bytes.
    UConverter* converter = wide || utf16 ? nullptr : codepage_converter(pages, codePage);
    const bool by_character = ignoreCase && collator && (wide || converter);
    std::unique_ptr<icu::Collator> primary;
    if (by_character) {
        primary.reset(collator->clone());
        if (!primary) return;  // the table stays exact
        primary->setStrength(icu::Collator::PRIMARY);
    }

    auto unit_at = [&](uint32_t i) -> uint32_t {
        return wide ? uint32_t(bytes[2 * i]) | uint32_t(bytes[2 * i + 1]) << 8 : bytes[i];
    };

    if (!by_character) {
        for (uint32_t i = n; i-- > 0;) {
            const uint32_t u = unit_at(i);
            if (table[u] == n) table[u] = uint8_t(n - 1 - i);
        }
        return;
    }

    // The character of every unit value, once.
    std::unique_ptr<char16_t[]> character = std::make_unique<char16_t[]>(size);
    std::unique_ptr<bool[]> converts = std::make_unique<bool[]>(size);
    if (!wide) codepage_watch_unmappable(converter);
    for (uint32_t v = 0; v < size; ++v) {
        if (wide) {
            character[v] = char16_t(v);
            converts[v] = true;
        } else {
            converts[v] = codepage_decode_byte(converter, character[v], uint8_t(v));
        }
    }

    for (uint32_t i = n; i-- > 0;) {
        const uint32_t u = unit_at(i);
        if (table[u] != n) continue;
        const uint8_t entry = uint8_t(n - 1 - i);
        if (!converts[u]) {
            table[u] = entry;
            continue;
        }
        // A value keeps the entry of the last position it equals.
        for (uint32_t v = 0; v < size; ++v)
            if (converts[v] && table[v] == n && same_character(*primary, character[u], character[v]))
                table[v] = entry;
    }
}
