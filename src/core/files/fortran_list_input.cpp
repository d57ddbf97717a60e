/*
 * Splits lines into the items of Fortran list-directed reads, and turns such texts into numbers.
 * Read hands whole lines to TakeRecord until the items are filled, a slash comes or the input
 * ends; one ItemCursor carries the next slot and the pending comma from line to line. What is left
 * of the last line is dropped, so the next read starts on a fresh one. Items stay text until
 * ParseFortranNumber is called on them.
 */
#include "files/fortran_list_input.h"

#include "platform/text_characters.h"

#include <charconv>
#include <cmath>

namespace varnok {

namespace {

// The state of one read over its records.
struct ItemCursor {
    FortranListInput::Items& Items;
    std::size_t Next = 0;
    // A comma (or the start of the read) was the last separator, so a comma
    // now stands for a null value.
    bool AfterComma = true;
    bool Done = false;

    // A null value uses up its slot as an empty optional, so that later values keep their places.
    // Done is set once the last slot is filled, which stops the scan within the line.
    void Put(std::optional<std::string> value)
    {
        if (Next < Items.size()) {
            Items[Next] = std::move(value);
            ++Next;
        }
        Done = Next >= Items.size();
    }
};

// Takes the items of one record; true when the read is complete (all items
// or a '/').
bool TakeRecord(const std::string& record, ItemCursor& cursor)
{
    std::size_t i = 0;
    while (i < record.size() && !cursor.Done) {
        const char c = record[i];
        if (IsSpaceInLine(c)) {
            ++i;
        } else if (c == ',') {
            // In "1,,3" the first comma follows a value and just sets the flag; the second finds
            // it set and puts a null, so 3 lands in the third slot.
            if (cursor.AfterComma) {
                cursor.Put(std::nullopt);
            }
            cursor.AfterComma = true;
            ++i;
        } else if (c == '/') {
            cursor.Done = true;
        } else if (c == '\'' || c == '"') {
            std::string text;
            ++i;
            while (i < record.size()) {
                if (record[i] == c) {
                    if (i + 1 < record.size() && record[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += record[i++];
            }
            cursor.Put(std::move(text));
            cursor.AfterComma = false;
        } else {
            const std::size_t start = i;
            while (i < record.size() && !IsSpaceInLine(record[i]) && record[i] != ',' && record[i] != '/') {
                ++i;
            }
            std::string text = record.substr(start, i - start);
            const std::size_t star = text.find('*');
            std::size_t repeat = 0;
            const auto counted = std::from_chars(text.data(), text.data() + (star == std::string::npos ? 0 : star), repeat);
            // A repeat needs digits right up to the star and a count above 0: "3*0.5" fills three
            // slots with 0.5, and "2*" fills two with nulls. Otherwise, as with "0*5" or a count
            // too large for size_t, the whole token is one value.
            if (star != std::string::npos && star > 0 && counted.ec == std::errc() && counted.ptr == text.data() + star && repeat > 0) {
                const std::string value = text.substr(star + 1);
                // Stopping at Done bounds the work by the slots left, however large the count is.
                for (std::size_t k = 0; k < repeat && !cursor.Done; ++k) {
                    cursor.Put(value.empty() ? std::nullopt : std::optional<std::string>(value));
                }
            } else {
                cursor.Put(std::move(text));
            }
            cursor.AfterComma = false;
        }
    }
    return cursor.Done;
}

} // namespace

FortranListInput::FortranListInput(std::istream& in)
    : lines_(in)
{
}

bool FortranListInput::Read(Items& items)
{
    endedEarly_ = false;
    ItemCursor cursor{items};
    // With no items asked for, the read still takes one line, as a Fortran READ with an empty list
    // does.
    cursor.Done = items.empty();
    std::string record;
    bool started = false;
    for (;;) {
        if (!lines_.Next(record)) {
            endedEarly_ = started;
            return started;
        }
        ++line_;
        if (!started) {
            firstLine_ = line_;
            started = true;
        }
        if (TakeRecord(record, cursor)) {
            return true;
        }
    }
}

std::vector<int> FortranListInput::LinesOfLastRead() const
{
    std::vector<int> lines;
    for (int line = firstLine_; line <= line_ && firstLine_ > 0; ++line) {
        lines.push_back(line);
    }
    return lines;
}

bool ParseFortranNumber(const std::string& text, double& value)
{
    std::string plain = text;
    for (char& c : plain) {
        if (c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
            c = 'e';
        }
    }
    std::size_t start = 0;
    // from_chars takes a minus but no plus, so a leading plus is stepped over. The test after it
    // refuses "+-5", which would otherwise be read as -5.
    if (!plain.empty() && plain[0] == '+') {
        start = 1;
    }
    if (start < plain.size() && (plain[start] == '+' || plain[start] == '-') && start == 1) {
        return false;
    }
    double parsed = 0;
    const char* first = plain.data() + start;
    const char* last = plain.data() + plain.size();
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    // The whole text must be used up: "12abc" stops early, and "1e999" is out of range.
    if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) {
        return false;
    }
    // from_chars reads "inf" and "nan" too; a Fortran number starts with a
    // digit, a sign or a point.
    for (const char* p = first; p != last; ++p) {
        if (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N') {
            return false;
        }
    }
    value = parsed;
    return true;
}

} // namespace varnok
