#pragma once

#include <cstddef>

namespace ui {

enum class KeyboardType { Default, NumberPad, DecimalPad, EmailAddress, URL, PhonePad };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class KeyboardAppearance { Default, Dark };

// How the keyboard behaves for one text input. Plain value.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType autocapitalization = AutocapitalizationType::Sentences;
    bool secureTextEntry = false;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
};

// A range of bytes in a text (UTF-8).
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

} // namespace ui
