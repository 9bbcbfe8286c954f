#pragma once
/// A store key assembled in a buffer that is kept between calls. The timed save writes well over
/// a hundred keys, most longer than a string holds without allocating; built afresh, each would
/// allocate on every save.

#include <string>
#include <string_view>

class StoreKey {
public:
    /// Every key made next starts with `stem`.
    StoreKey& stem(std::string_view stem);
    /// The stem followed by `name`; valid until the next call.
    const std::string& operator()(std::string_view name);
    /// The stem followed by `format` printed with `number` (keys of numbered rows).
    const std::string& operator()(const char* format, int number);

private:
    std::string m_text;
    size_t m_stem = 0;
};
