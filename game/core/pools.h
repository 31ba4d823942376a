#pragma once
// Slot checks and slot access for the world's pools, spelt once. An index that comes from a
// record (a victim, a stored slot) is checked with in_pool before it is used; at() is for
// indices the caller knows to be inside, at_or_null() for routines that treat an index outside
// the pool as the pool's never-used slot 0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/core/world.h"

namespace rf {

// Whether i is a slot of the pool.
template <class T, std::size_t N>
constexpr bool in_pool(const std::array<T, N>&, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < N;
}

// The record at slot i, which the caller knows to be inside the pool.
template <class T, std::size_t N>
constexpr T& at(std::array<T, N>& pool, std::int32_t i) {
    return pool[static_cast<std::size_t>(i)];
}

template <class T, std::size_t N>
constexpr const T& at(const std::array<T, N>& pool, std::int32_t i) {
    return pool[static_cast<std::size_t>(i)];
}

// i itself when it is a slot of the pool, else 0: the pool's never-used slot.
template <class T, std::size_t N>
constexpr std::int32_t slot_or_null(const std::array<T, N>& pool, std::int32_t i) {
    return in_pool(pool, i) ? i : 0;
}

// The record at slot i, or the never-used slot 0 when i is outside the pool.
template <class T, std::size_t N>
constexpr T& at_or_null(std::array<T, N>& pool, std::int32_t i) {
    return at(pool, slot_or_null(pool, i));
}

// The same for the unit pool, the one most routines index: whether i is a unit slot, and the
// unit at slot i.
inline bool unit_slot(std::int32_t i) { return i >= 0 && i < kUnits; }
inline class8_unit& unit_at(Main& m, std::int32_t i) { return at(m.unit, i); }
inline const class8_unit& unit_at(const Main& m, std::int32_t i) { return at(m.unit, i); }

}  // namespace rf
