#include "files/delimited_text.h"

#include "params/number_text.h"
#include "platform/text_characters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace varnok {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpaceInLine(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpaceInLine(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void BlankSeparated(std::string_view text, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            fields.push_back(text.substr(start, i - start));
        }
    }
}

bool IsPlainNumber(std::string_view text)
{
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
    };
    // At least one digit, and every digit that follows.
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        return i > first;
    };
    sign();
    if (!digits()) {
        return false;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        sign();
        if (!digits()) {
            return false;
        }
    }
    return i == text.size();
}

std::string_view Unquoted(std::string_view field)
{
    field = Trimmed(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = Trimmed(field.substr(1, field.size() - 2));
    }
    return field;
}

void MarkedFields(std::string_view text, char mark, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(mark, start);
        fields.push_back(Unquoted(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
}

bool ReadNumber(std::string_view field, double& value)
{
    const NumberText fileNumbers('.');
    double parsed = 0;
    if (field.empty() || !fileNumbers.TextToNumber(field, parsed) || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool IsNotFiniteNumber(std::string_view field)
{
    double ignored = 0;
    if (ReadNumber(field, ignored)) {
        return false;
    }
    if (IsPlainNumber(field)) {
        return true;
    }
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        field.remove_prefix(1);
    }
    if (field.size() > 8) {
        return false;
    }
    std::string word;
    for (const char c : field) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "nan" || word == "inf" || word == "infinity";
}

bool IsNumberLine(const std::vector<std::string_view>& fields)
{
    double ignored = 0;
    return !fields.empty() && std::all_of(fields.begin(), fields.end(), [&](std::string_view field) { return ReadNumber(field, ignored) || IsNotFiniteNumber(field); });
}

} // namespace varnok
