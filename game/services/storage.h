#pragma once
// Stored progress: every read and write of the key-value store goes through these.

#include <string>
#include <string_view>

namespace rf {

struct Main;

double storage_int_get(Main& m, std::string_view sF);
std::string storage_str_get(Main& m, std::string_view sF);
void storage_int_set(Main& m, std::string_view sF, double nF);
void storage_str_set(Main& m, std::string_view sF, std::string_view s2F);
// Initialises the store on the first start and loads the purse and the items.
void storage_inicio(Main& m);

}  // namespace rf
