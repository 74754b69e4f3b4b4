/*
 * Decides whether an address may be opened and renders any address for a log line. check_address()
 * runs its tests in a fixed order and returns the first verdict that applies, so a long text with
 * a bad scheme is TooLong. describe() words that verdict for the log, and no state is kept between
 * calls.
 */
#include "engine/services/address.h"

#include <cctype>

namespace nt {

namespace {

constexpr std::string_view kSchemes[] = {"market://", "tizenstore://", "https://"};

// Only the text is lowered, so the prefix must already be lower case, as the entries of kSchemes
// are.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

AddressVerdict check_address(std::string_view address) {
    if (address.empty()) return AddressVerdict::Empty;
    if (address.size() > kMaxAddressLength) return AddressVerdict::TooLong;
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        // 0x20 is the space and 0x7f is DEL; the unsigned cast places UTF-8 bytes at 0x80 and
        // above, so they fail here too.
        if (c <= 0x20 || c >= 0x7f) return AddressVerdict::BadCharacter;
    }
    for (std::string_view scheme : kSchemes)
        if (starts_with_nocase(address, scheme))
            return address.size() > scheme.size() ? AddressVerdict::Allowed : AddressVerdict::NothingAfterScheme;
    return AddressVerdict::SchemeNotAllowed;
}

std::string_view describe(AddressVerdict verdict) {
    switch (verdict) {
    case AddressVerdict::Allowed: return "allowed";
    case AddressVerdict::Empty: return "empty address";
    case AddressVerdict::TooLong: return "address too long";
    case AddressVerdict::SchemeNotAllowed: return "scheme not allowed";
    case AddressVerdict::NothingAfterScheme: return "nothing after the scheme";
    case AddressVerdict::BadCharacter: return "space, control or non-ASCII character";
    }
    return "unknown";
}

std::string printable_address(std::string_view address) {
    std::string out;
    // Cuts at 200 bytes: a 2500-byte address gives 200 characters and "...".
    const std::size_t n = std::min<std::size_t>(address.size(), 200);
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
    }
    if (address.size() > n) out += "...";
    return out;
}

} // namespace nt
