#pragma once
// Stored progress: every read and write of the key-value store goes through these.

#include <string>
#include <string_view>

namespace rf {

struct Main;

// The number stored under key sF.
double storage_int_get(Main& m, std::string_view sF);
// The text stored under key sF.
std::string storage_str_get(Main& m, std::string_view sF);
// Stores number nF under key sF, truncated to a whole 32-bit number (beyond it, saturated).
void storage_int_set(Main& m, std::string_view sF, double nF);
// Stores text s2F under key sF.
void storage_str_set(Main& m, std::string_view sF, std::string_view s2F);
// Initialises the store on the first start and loads the purse and the items.
void storage_inicio(Main& m);

}  // namespace rf
