#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// Decodes an application/x-www-form-urlencoded body as it arrives, piece by piece, straight into
// the fields: the body itself is never held, so a form costs its decoded fields and no more. '+'
// reads as a space and "%XX" as its byte; a '%' not followed by two hex digits stays as it is.
// Counts the fields and stops taking more past a limit. A value that grows large takes room for
// the rest of the declared body at once, instead of doubling its room again and again (and leaving
// each smaller copy behind). One request's; one thread.
class FormDecoder final {
  public:
    // `declaredBytes`: the body's announced length (0 when unknown).
    FormDecoder(std::multimap<std::string, std::string>& fields, std::size_t largestFieldCount,
                std::size_t declaredBytes = 0);

    // False once the form has more fields than the limit; the rest is then not decoded.
    bool take(std::string_view piece);
    // Ends the last field; false when the form had too many.
    bool finish();

  private:
    void put(char c);
    void endEscape();
    void endField();

    std::multimap<std::string, std::string>& fields;
    std::size_t largestFieldCount;
    std::size_t declaredBytes;
    std::size_t taken = 0;
    std::size_t count = 0;
    std::string name;
    std::string value;
    bool inValue = false;
    // The '%' and the hex digit of an escape that is not complete yet.
    std::string escape;
};
