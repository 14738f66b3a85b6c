/*
 * Owns a list of algorithms, finds them by number or position, and fills itself from a file by
 * reading it whole and passing the text to parse. addAlgorithm gives a new algorithm the code page
 * and random source the container has at that moment, so both must be in place before it is
 * called.
 */
#include "wiper/container.h"
#include "files/layer/file.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t default_code_page_message = 290;

// The message's UTF-16 text as an ASCII code-page name; what is no ASCII
// cannot name a converter and becomes '?'.
std::string default_code_page() {
    std::string page;
    // Without a message table, or with a profile too short to contain the message, the name stays
    // empty.
    if (!message_table) return page;
    if (program_message_profile && program_message_profile->count <= default_code_page_message) return page;
    const char16_t* text = message_table[default_code_page_message];
    for (; text && *text && page.size() < WContainer::max_code_page; ++text)
        page += *text < 0x80 ? static_cast<char>(*text) : '?';
    return page;
}

}  // namespace

WContainer::WContainer() : code_page_(default_code_page()) {}

WContainer::~WContainer() { clear(); }

void WContainer::clear() {
    // The algorithms go first because they may borrow the random source that is released below.
    algorithms_.clear();
    last_number_ = 0;
    random_ = nullptr;
    own_random_.reset();
}

bool WContainer::addAlgorithm(std::int8_t number, const char* name) {
    auto a = std::make_unique<WAlgorithm>(number, name, random_);
    a->setCodePage(code_page_.c_str());
    algorithms_.push_back(std::move(a));
    return true;
}

// Takes ownership of the algorithm as it is; the container's code page and random source are not
// applied to it.
void WContainer::appendAlgorithm(std::unique_ptr<WAlgorithm> algorithm) {
    algorithms_.push_back(std::move(algorithm));
}

WAlgorithm* WContainer::findAlgorithm(int number) const {
    for (const auto& a : algorithms_)
        if (a->number() == number) return a.get();
    return nullptr;
}

WAlgorithm* WContainer::algorithmAt(std::size_t index) const {
    return index < algorithms_.size() ? algorithms_[index].get() : nullptr;
}

void WContainer::setCodePage(const char* text, std::size_t length) {
    // The limit is cut to length before the search for a zero byte, so text without one is not
    // read past its end.
    code_page_.assign(text, strnlen(text, std::min(length, max_code_page)));
}

int WContainer::advanceNumber() {
    // Wraps instead of overflowing; algorithm numbers keep the low byte.
    last_number_ = static_cast<int>(static_cast<unsigned>(last_number_) + 1u);
    return last_number_;
}

bool WContainer::load(si_file& file, WRandom* random) {
    std::uint64_t size = file.size();
    // One read takes at most 4 GiB - 1; a larger file reads short.
    auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
    std::unique_ptr<char[]> text(new (std::nothrow) char[want ? want : 1]);
    if (!text) {
        // An error already in the file is kept, here and for the short read below.
        if (file.error == fe_ok) file.error = fe_memory;
        return false;
    }
    std::uint32_t done = 0;
    file.read(text.get(), want, done);
    if (done < size && file.error == fe_ok) file.error = fe_end;
    // A short read does not stop the parse, so the result can be true while file.error is set;
    // callers have to look at both.
    return parse(text.get(), done, random) && !algorithms_.empty();
}
