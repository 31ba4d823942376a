#pragma once
// Between the fields of the reflection tables and values: reading a field, a list element or a
// whole record as a value, testing a field against one, and which values a field can take.

#include <cstddef>

#include "app/runner/fields.h"
#include "app/runner/value.h"

namespace rf::app {

bool is_list(FieldKind k);
std::size_t list_size(const Field& f, void* base);
// One element of a list field; null when out of range.
Value element_value(const Field& f, void* base, std::size_t i);
Value field_value(const Field& f, void* base);
Value record_value(const RecordType& type, void* base);
// Whether a scalar field holds the value, without building a value.
bool field_equals(const Field& f, void* base, const Value& v);
// "a real", "a list of texts", ... for messages.
const char* kind_word(FieldKind k);
// The kind of one element of a list field.
FieldKind element_kind(FieldKind k);
// Whether a field of this kind can take the value.
bool fits(FieldKind k, const Value& v);

}  // namespace rf::app
