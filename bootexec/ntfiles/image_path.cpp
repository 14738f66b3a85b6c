/*
 * Finds the path the program was started from and derives the common stem of its file names from
 * it. image_path reads the process parameters once and keeps the result for later calls, while
 * base_path builds a new string from it each time.
 */
#include "bootexec/ntfiles/image_path.h"

namespace {

nt_string kept_image_path;
bool image_path_known = false;

// Folds ASCII letters only, which is enough to compare with ".exe".
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

}  // namespace

nt_string image_path_of(const UNICODE_STRING& image_name) {
    // Length is in bytes, hence the halving; a null buffer counts as empty.
    ULONG n = image_name.Buffer ? image_name.Length / 2 : 0;
    const WCHAR* text = image_name.Buffer;
    ULONG start = 0;
    if (n && text[0] == u'\\') {
        ULONG next = 1;
        while (next < n && text[next] != u'\\') ++next;
        if (next >= n) return nt_string(u"");
        start = next + 1;
    }
    UNICODE_STRING rest{static_cast<USHORT>((n - start) * 2), static_cast<USHORT>((n - start) * 2),
                        const_cast<WCHAR*>(text + start)};
    return nt_string(rest);
}

nt_string base_path_of(const char16_t* path) {
    ULONG n = 0;
    while (path[n]) ++n;
    static constexpr char16_t extension[] = u".exe";
    // The length test also keeps n - 4 from wrapping below zero; "a.exe" has n = 5 and keeps one
    // character.
    bool cut = n > 4;
    for (ULONG i = 0; cut && i < 4; ++i) cut = lower(path[n - 4 + i]) == extension[i];
    UNICODE_STRING base{static_cast<USHORT>((cut ? n - 4 : n) * 2), static_cast<USHORT>(n * 2),
                        const_cast<WCHAR*>(path)};
    return nt_string(base);
}

const char16_t* image_path() {
    if (!image_path_known) {
        PEB* peb = nt_current_peb();
        if (peb && peb->ProcessParameters)
            kept_image_path = image_path_of(peb->ProcessParameters->ImagePathName);
        // Set even when there were no parameters, so an empty path is kept and not looked up
        // again.
        image_path_known = true;
    }
    return kept_image_path.wide();
}

nt_string base_path() { return base_path_of(image_path()); }
