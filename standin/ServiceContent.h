#pragma once

#include <string_view>

// The stand-in service's database schema and its demo content (readers, prices, reading media,
// packages, shop decks), written for this project. The demo accounts are made in code, since
// their passwords are stored only as hashes.
namespace ServiceContent {

extern const std::string_view schema;
extern const std::string_view demo;

} // namespace ServiceContent
