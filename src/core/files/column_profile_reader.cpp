#include "files/column_profile_reader.h"

#include "files/sea_water.h"
#include "files/text_lines.h"
#include "params/number_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace varnok {

namespace {

enum class Separator { Tab, Semicolon, Comma, Blanks };

struct Line {
    int Number = 0;
    std::string Text;
};

constexpr std::array<std::pair<ColumnRole, const char*>, 5> kRoleNames{{
    {ColumnRole::Depth, "depth"},
    {ColumnRole::Pressure, "pressure"},
    {ColumnRole::Speed, "speed"},
    {ColumnRole::Temperature, "temperature"},
    {ColumnRole::Salinity, "salinity"},
}};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\v' || text.front() == '\f')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\v' || text.back() == '\f')) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> BlankSeparated(std::string_view text)
{
    std::vector<std::string_view> fields;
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
    return fields;
}

// Digits with one decimal mark between digits, an optional sign and
// exponent: the form that makes a comma inside a number unambiguous.
bool IsPlainNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    if (i == digitsStart) {
        return false;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        const std::size_t decimalsStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == decimalsStart) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i == exponentStart) {
            return false;
        }
    }
    return i == text.size();
}

// One separator for the whole file: tabs (a spreadsheet's paste) before
// semicolons before commas; commas are decimal marks instead when every line
// that has one reads as blank-separated numbers.
Separator FindSeparator(const std::vector<Line>& lines)
{
    const auto any = [&](char c) { return std::any_of(lines.begin(), lines.end(), [c](const Line& line) { return line.Text.find(c) != std::string::npos; }); };
    if (any('\t')) {
        return Separator::Tab;
    }
    if (any(';')) {
        return Separator::Semicolon;
    }
    if (!any(',')) {
        return Separator::Blanks;
    }
    for (const Line& line : lines) {
        if (line.Text.find(',') == std::string::npos) {
            continue;
        }
        const std::vector<std::string_view> fields = BlankSeparated(line.Text);
        if (fields.size() < 2 || !std::all_of(fields.begin(), fields.end(), IsPlainNumber)) {
            return Separator::Comma;
        }
    }
    return Separator::Blanks;
}

std::string_view Unquoted(std::string_view field)
{
    field = Trimmed(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = Trimmed(field.substr(1, field.size() - 2));
    }
    return field;
}

std::vector<std::string_view> Fields(std::string_view text, Separator separator)
{
    const char mark = separator == Separator::Tab ? '\t' : separator == Separator::Semicolon ? ';' : ',';
    // A line without the file's separator (typed by hand among pasted ones)
    // is read as blank-separated.
    if (separator == Separator::Blanks || text.find(mark) == std::string_view::npos) {
        std::vector<std::string_view> fields = BlankSeparated(text);
        for (std::string_view& field : fields) {
            field = Unquoted(field);
        }
        return fields;
    }
    std::vector<std::string_view> fields;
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
    return fields;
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

bool IsNumberLine(const std::vector<std::string_view>& fields)
{
    double ignored = 0;
    return !fields.empty() && std::all_of(fields.begin(), fields.end(), [&](std::string_view field) { return ReadNumber(field, ignored); });
}

std::string Quoted(std::string_view text)
{
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The role a header names, from the name without its unit in brackets, in
// lower case and without anything but letters and digits ("Depth [m]",
// "depSM", "t090C", "Sound velocity (m/s)", "PSAL").
std::optional<ColumnRole> RoleOfHeader(std::string_view header)
{
    std::string name;
    for (const char c : header) {
        if (c == '(' || c == '[' || c == '{') {
            break;
        }
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (name == "z" || StartsWith(name, "dep")) {
        return ColumnRole::Depth;
    }
    if (name == "p" || StartsWith(name, "pres") || StartsWith(name, "prdm") || StartsWith(name, "prsm") || name == "dbar") {
        return ColumnRole::Pressure;
    }
    if (name == "c" || name == "sv" || name == "svel" || StartsWith(name, "svcm") || name == "ssp" || name.find("speed") != std::string::npos
        || name.find("velocity") != std::string::npos) {
        return ColumnRole::Speed;
    }
    if (name == "t" || StartsWith(name, "temp") || (name.size() > 1 && name[0] == 't' && IsDigit(name[1])) || StartsWith(name, "tv2")) {
        return ColumnRole::Temperature;
    }
    if (name == "s" || StartsWith(name, "sal") || name == "psal" || name == "psu") {
        return ColumnRole::Salinity;
    }
    return std::nullopt;
}

// Column numbers by role, -1 where none.
struct ColumnIndices {
    int Depth = -1;
    int Pressure = -1;
    int Speed = -1;
    int Temperature = -1;
    int Salinity = -1;

    int& Of(ColumnRole role)
    {
        switch (role) {
        case ColumnRole::Depth:
            return Depth;
        case ColumnRole::Pressure:
            return Pressure;
        case ColumnRole::Speed:
            return Speed;
        case ColumnRole::Temperature:
            return Temperature;
        case ColumnRole::Salinity:
            return Salinity;
        }
        return Depth;
    }
    // A depth (before a pressure) and a speed (before a temperature and a
    // salinity); the others are dropped.
    bool Complete()
    {
        if (Depth >= 0) {
            Pressure = -1;
        }
        if (Speed >= 0) {
            Temperature = Salinity = -1;
        }
        return (Depth >= 0 || Pressure >= 0) && (Speed >= 0 || (Temperature >= 0 && Salinity >= 0));
    }
};

ColumnIndices IndicesOf(const std::vector<ColumnRole>& roles)
{
    ColumnIndices indices;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        int& index = indices.Of(roles[i]);
        if (index < 0) {
            index = static_cast<int>(i);
        }
    }
    return indices;
}

bool NumberInColumn(const std::vector<std::string_view>& fields, int index, double& value)
{
    return index >= 0 && static_cast<std::size_t>(index) < fields.size() && ReadNumber(fields[static_cast<std::size_t>(index)], value);
}

} // namespace

std::optional<std::vector<ColumnRole>> ParseColumnRoles(std::string_view text, std::string& error)
{
    std::vector<ColumnRole> roles;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(',', start);
        const std::string_view name = Trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        const auto known = std::find_if(kRoleNames.begin(), kRoleNames.end(), [&](const auto& entry) { return name == entry.second; });
        if (known == kRoleNames.end()) {
            error = Quoted(name) + " is not a column: say depth or pressure, then speed, or temperature and salinity";
            return std::nullopt;
        }
        roles.push_back(known->first);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    const auto count = [&](ColumnRole role) { return std::count(roles.begin(), roles.end(), role); };
    const bool oneDepth = count(ColumnRole::Depth) + count(ColumnRole::Pressure) == 1;
    const bool speed = count(ColumnRole::Speed) == 1 && count(ColumnRole::Temperature) == 0 && count(ColumnRole::Salinity) == 0;
    const bool cast = count(ColumnRole::Speed) == 0 && count(ColumnRole::Temperature) == 1 && count(ColumnRole::Salinity) == 1;
    if (!oneDepth || !(speed || cast)) {
        error = Quoted(text)
            + " does not say the columns of a profile: give depth or pressure once, and speed or temperature and salinity, such as depth,speed or "
              "pressure,temperature,salinity";
        return std::nullopt;
    }
    return roles;
}

std::string ColumnRolesText(const std::vector<ColumnRole>& roles)
{
    std::string text;
    for (const ColumnRole role : roles) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::find_if(kRoleNames.begin(), kRoleNames.end(), [&](const auto& entry) { return entry.first == role; })->second;
    }
    return text;
}

ImportedProfile ReadProfileColumns(std::istream& in, const ColumnOptions& options, const std::string& fileName)
{
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    bool tooLong = false;
    SkipByteOrderMark(in);
    while (ReadTextLine(in, text, tooLong)) {
        ++number;
        const std::string_view trimmed = Trimmed(text);
        if (!trimmed.empty() && trimmed.front() != '#') {
            lines.push_back(Line{number, std::string(trimmed)});
        }
    }
    // The lines before it would be only part of the table.
    if (tooLong) {
        ImportedProfile refused;
        refused.Messages.push_back(fileName + ": line " + std::to_string(number + 1) + " is longer than " + std::to_string(kMaxLineLength / (1024 * 1024))
            + " MiB, which no line of a profile table is; nothing was imported.");
        return refused;
    }
    if (in.bad()) {
        ImportedProfile unreadable;
        unreadable.Messages.push_back(fileName + " could not be read to its end.");
        return unreadable;
    }
    const Separator separator = FindSeparator(lines);
    std::vector<std::vector<std::string_view>> fields;
    fields.reserve(lines.size());
    for (const Line& line : lines) {
        fields.push_back(Fields(line.Text, separator));
    }
    std::size_t firstNumbers = 0;
    while (firstNumbers < lines.size() && !IsNumberLine(fields[firstNumbers])) {
        ++firstNumbers;
    }
    if (firstNumbers == lines.size()) {
        return FinishImport({}, {}, fileName);
    }

    ColumnIndices columns;
    bool known = false;
    if (!options.Columns.empty()) {
        columns = IndicesOf(options.Columns);
        known = columns.Complete();
    } else {
        // The header nearest the numbers that names the columns: a row of
        // units may come between.
        for (std::size_t header = firstNumbers; header-- > 0 && !known;) {
            ColumnIndices named;
            for (std::size_t i = 0; i < fields[header].size(); ++i) {
                if (const auto role = RoleOfHeader(fields[header][i])) {
                    int& index = named.Of(*role);
                    if (index < 0) {
                        index = static_cast<int>(i);
                    }
                }
            }
            columns = named;
            known = columns.Complete();
        }
    }
    if (!known) {
        ImportedProfile ask;
        ask.NeedsColumns = true;
        ask.ColumnCount = static_cast<int>(fields[firstNumbers].size());
        ask.Messages.push_back(fileName + ": which column holds the depth or pressure and which the speed, or the temperature and salinity, is not named in a header.");
        return ask;
    }

    std::vector<ReadPoint> points;
    std::vector<int> badLines;
    std::vector<int> outOfRange;
    for (std::size_t i = firstNumbers; i < lines.size(); ++i) {
        const std::vector<std::string_view>& row = fields[i];
        double depth = 0;
        double speed = 0;
        double temperature = 0;
        double salinity = 0;
        const bool hasDepth = columns.Depth >= 0 ? NumberInColumn(row, columns.Depth, depth) : NumberInColumn(row, columns.Pressure, depth);
        const bool hasSpeed = columns.Speed >= 0 ? NumberInColumn(row, columns.Speed, speed)
                                                 : NumberInColumn(row, columns.Temperature, temperature) && NumberInColumn(row, columns.Salinity, salinity);
        if (!hasDepth || !hasSpeed) {
            badLines.push_back(lines[i].Number);
            continue;
        }
        if (columns.Depth < 0) {
            depth = DepthFromPressure(depth, options.Latitude);
        }
        if (columns.Speed < 0) {
            if (!InMackenzieRange(temperature, salinity, depth)) {
                outOfRange.push_back(lines[i].Number);
                continue;
            }
            speed = MackenzieSoundSpeed(temperature, salinity, depth);
        }
        if (!std::isfinite(depth) || !std::isfinite(speed)) {
            badLines.push_back(lines[i].Number);
            continue;
        }
        points.push_back(ReadPoint{ProfilePoint{depth, speed}, lines[i].Number});
    }
    std::vector<std::string> messages;
    if (!badLines.empty()) {
        messages.push_back(fileName + ": " + LineNumbersText(badLines) + " did not hold the numbers of the columns and " + (badLines.size() == 1 ? "was" : "were") + " skipped; "
            + std::to_string(points.size() + outOfRange.size()) + " other lines were read.");
    }
    if (!outOfRange.empty()) {
        messages.push_back(fileName + ": " + LineNumbersText(outOfRange) + (outOfRange.size() == 1 ? " lies" : " lie")
            + " outside the range of Mackenzie's equation (-2 to 30 \xC2\xB0"
              "C, 25 to 40 PSU, 0 to 8000 m) and "
            + (outOfRange.size() == 1 ? "was" : "were") + " skipped.");
    }
    return FinishImport(std::move(points), std::move(messages), fileName);
}

} // namespace varnok
