#pragma once
// Which addresses the game may hand to the system opener: only the store schemes and
// https, printable ASCII with no spaces, of a sane length.
#include <string>
#include <string_view>

namespace nt {

enum class AddressVerdict { Allowed, Empty, TooLong, SchemeNotAllowed, NothingAfterScheme, BadCharacter };

inline constexpr std::size_t kMaxAddressLength = 2048;

AddressVerdict check_address(std::string_view address);
std::string_view describe(AddressVerdict verdict);

// The address with anything unprintable shown as '?', for log lines.
std::string printable_address(std::string_view address);

} // namespace nt
