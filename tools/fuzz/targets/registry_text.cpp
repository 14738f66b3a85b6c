/*
 * Checks that the registry store's written form is stable: what it writes after parsing an input
 * must parse again and be written identically.
 */
#include "tools/fuzz/targets/text_readers.h"

#include <string>

#include "platform/ntnative/registry_store.h"

namespace fuzzing {

std::string fuzz_registry_text(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ntnative::registry_store store;
    if (!store.parse(text)) return {};
    const std::string written = store.text();
    ntnative::registry_store again;
    int line = 0;
    if (!again.parse(written, &line)) return "the written registry does not read, line " + std::to_string(line);
    // Compares the two written texts, not the input, whose layout need not match the store's own.
    if (again.text() != written) return "the written registry reads back differently";
    return {};
}

}  // namespace fuzzing
