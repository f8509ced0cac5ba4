// Registration lookups in the aircraft database: the spellings of a registration that
// differ in a hyphen, its entry, airline and operator, and a short key inside a text.
//
// They read gf_dbase() only: any thread, once the database is read. Case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/aircraft_database.h"

namespace tlx {

// The spellings to try, in order: for a registration of at least 5 characters that does
// not begin with "N" and has no "-", first "XY-rest" and "X-rest"; always the text itself last.
std::vector<std::string> gf_registrationVariants(std::string_view registration);

// The entry of the first spelling that is a key (the spellings of gf_registrationVariants);
// null for the empty text or when none is. Valid until the next read of the database.
const RegistrationInfo* gf_findRegistration(std::string_view registration);

// The entry's airline / operator, or the empty text when there is no entry.
std::string gf_airlineOfRegistration(std::string_view registration);
std::string gf_operatorOfRegistration(std::string_view registration);

// A key of at most five characters that occurs in the text (the key, not its entry): the
// longest such key, and of equally long ones the first in byte order.
std::optional<std::string> gf_findRegistrationPrefixEntry(std::string_view text);

}  // namespace tlx
