/*
 * Makes each key by cutting one kept buffer back to the stem and appending the new ending.
 */
#include "Utils/StoreKey.h"

#include <cstdio>

#include "core/Log.h"

StoreKey& StoreKey::stem(std::string_view stem) {
    m_text.assign(stem);
    m_stem = m_text.size();
    return *this;
}

const std::string& StoreKey::operator()(std::string_view name) {
    m_text.resize(m_stem);
    m_text.append(name);
    return m_text;
}

const std::string& StoreKey::operator()(const char* format, int number) {
    m_text.resize(m_stem);
    char printed[64];
    const int length = std::snprintf(printed, sizeof printed, format, number);
    // A failed print leaves the stem alone as the key.
    if (length < 0) return m_text;
    if (static_cast<size_t>(length) < sizeof printed) {
        m_text.append(printed, static_cast<size_t>(length));
    } else {
        // snprintf returns the full length, so 64 or more means the text was cut and must be
        // printed again.
        m_text.append(pollen::stringFormat(format, number));
    }
    return m_text;
}
