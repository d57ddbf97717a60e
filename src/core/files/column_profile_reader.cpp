#include "files/column_profile_reader.h"

#include "files/delimited_text.h"
#include "files/sea_water.h"
#include "files/text_lines.h"
#include "platform/text_characters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace varnok {

namespace {

constexpr std::array<std::pair<ColumnRole, const char*>, 5> kRoleNames{{
    {ColumnRole::Depth, "depth"},
    {ColumnRole::Pressure, "pressure"},
    {ColumnRole::Speed, "speed"},
    {ColumnRole::Temperature, "temperature"},
    {ColumnRole::Salinity, "salinity"},
}};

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

enum class Cell { Number, NotFinite, Missing };

Cell CellOf(const std::vector<std::string_view>& fields, int index, double& value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) {
        return Cell::Missing;
    }
    const std::string_view field = fields[static_cast<std::size_t>(index)];
    if (ReadNumber(field, value)) {
        return Cell::Number;
    }
    return IsNotFiniteNumber(field) ? Cell::NotFinite : Cell::Missing;
}

// The worse of two cells.
Cell Worse(Cell a, Cell b)
{
    return std::max(a, b);
}

// One reading of a table, line by line as the lines come, with one choice
// of the separator. It keeps no text: from the lines before the first row of
// numbers the columns of the last header that names them, from the rows
// their points and the numbers of the lines it skipped.
class TableReading {
public:
    explicit TableReading(const ColumnOptions& options)
        : options_(&options)
    {
    }

    void Take(const std::vector<std::string_view>& fields, int line);
    ImportedProfile Finish(const std::string& fileName) &&;

private:
    void TakeHeader(const std::vector<std::string_view>& fields);
    void TakeFirstRow(const std::vector<std::string_view>& fields, int line);
    void TakeRow(const std::vector<std::string_view>& fields, int line);

    enum class Stage { BeforeNumbers, Rows, NeedsColumns };

    const ColumnOptions* options_;
    Stage stage_ = Stage::BeforeNumbers;
    // The header nearest the numbers that names the columns: a row of units
    // may come between.
    std::optional<ColumnIndices> header_;
    int columnCount_ = 0;
    ColumnIndices columns_;
    ReadPoints points_;
    std::vector<int> badLines_;
    std::vector<int> notFinite_;
    std::vector<int> outOfRange_;
};

void TableReading::Take(const std::vector<std::string_view>& fields, int line)
{
    switch (stage_) {
    case Stage::BeforeNumbers:
        if (IsNumberLine(fields)) {
            TakeFirstRow(fields, line);
        } else if (options_->Columns.empty()) {
            TakeHeader(fields);
        }
        break;
    case Stage::Rows:
        TakeRow(fields, line);
        break;
    case Stage::NeedsColumns:
        break;
    }
}

void TableReading::TakeHeader(const std::vector<std::string_view>& fields)
{
    ColumnIndices named;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (const auto role = RoleOfHeader(fields[i])) {
            int& index = named.Of(*role);
            if (index < 0) {
                index = static_cast<int>(i);
            }
        }
    }
    if (named.Complete()) {
        header_ = named;
    }
}

void TableReading::TakeFirstRow(const std::vector<std::string_view>& fields, int line)
{
    columnCount_ = static_cast<int>(fields.size());
    bool known = false;
    if (!options_->Columns.empty()) {
        columns_ = IndicesOf(options_->Columns);
        known = columns_.Complete();
    } else if (header_) {
        columns_ = *header_;
        known = true;
    }
    if (!known) {
        stage_ = Stage::NeedsColumns;
        return;
    }
    stage_ = Stage::Rows;
    TakeRow(fields, line);
}

void TableReading::TakeRow(const std::vector<std::string_view>& fields, int line)
{
    double depth = 0;
    double speed = 0;
    double temperature = 0;
    double salinity = 0;
    const Cell depthCell = columns_.Depth >= 0 ? CellOf(fields, columns_.Depth, depth) : CellOf(fields, columns_.Pressure, depth);
    const Cell speedCell
        = columns_.Speed >= 0 ? CellOf(fields, columns_.Speed, speed) : Worse(CellOf(fields, columns_.Temperature, temperature), CellOf(fields, columns_.Salinity, salinity));
    const Cell row = Worse(depthCell, speedCell);
    if (row != Cell::Number) {
        (row == Cell::NotFinite ? notFinite_ : badLines_).push_back(line);
        return;
    }
    if (columns_.Depth < 0) {
        depth = DepthFromPressure(depth, options_->Latitude);
    }
    if (columns_.Speed < 0) {
        if (!InMackenzieRange(temperature, salinity, depth)) {
            outOfRange_.push_back(line);
            return;
        }
        speed = MackenzieSoundSpeed(temperature, salinity, depth);
    }
    if (!std::isfinite(depth) || !std::isfinite(speed)) {
        badLines_.push_back(line);
        return;
    }
    points_.push_back(ReadPoint{ProfilePoint{depth, speed}, line});
}

ImportedProfile TableReading::Finish(const std::string& fileName) &&
{
    if (stage_ == Stage::BeforeNumbers) {
        return FinishImport({}, {}, fileName);
    }
    if (stage_ == Stage::NeedsColumns) {
        ImportedProfile ask;
        ask.NeedsColumns = true;
        ask.ColumnCount = columnCount_;
        ask.Messages.push_back(fileName + ": which column holds the depth or pressure and which the speed, or the temperature and salinity, is not named in a header.");
        return ask;
    }
    const auto wasOrWere = [](const std::vector<int>& lines) { return lines.size() == 1 ? "was" : "were"; };
    std::vector<std::string> messages;
    if (!badLines_.empty()) {
        messages.push_back(fileName + ": " + LineNumbersText(badLines_) + " did not hold the numbers of the columns and " + wasOrWere(badLines_) + " skipped; "
            + std::to_string(points_.size() + outOfRange_.size()) + " other lines were read.");
    }
    if (!notFinite_.empty()) {
        messages.push_back(fileName + ": " + LineNumbersText(notFinite_) + (notFinite_.size() == 1 ? " holds" : " hold")
            + " a number that is not finite (nan, inf, or beyond the range of a double) in the columns read and " + wasOrWere(notFinite_) + " skipped.");
    }
    if (!outOfRange_.empty()) {
        messages.push_back(fileName + ": " + LineNumbersText(outOfRange_) + (outOfRange_.size() == 1 ? " lies" : " lie")
            + " outside the range of Mackenzie's equation (-2 to 30 \xC2\xB0"
              "C, 25 to 40 PSU, 0 to 8000 m) and "
            + wasOrWere(outOfRange_) + " skipped.");
    }
    return FinishImport(std::move(points_), std::move(messages), fileName);
}

// The readings of a table by each separator it may turn out to have. One
// separator holds for the whole file: tabs (a spreadsheet's paste) before
// semicolons before commas, and commas are decimal marks instead when every
// line that has one reads as blank-separated numbers; a line without the
// file's separator (typed by hand among pasted ones) is read at its blanks.
// Which separator it is, only the last line may tell. But up to the first
// line with a tab, the reading by tabs is the reading at blanks, and so is
// the reading by semicolons up to the first line with a semicolon: so two
// readings at a time stand for all four, and no line is kept.
class TableReadings {
public:
    explicit TableReadings(const ColumnOptions& options)
        : atBlanks_(options)
        , atMark_(options)
    {
    }

    void Take(std::string_view line, int number);
    ImportedProfile Finish(const std::string& fileName) &&;

private:
    // Every line at its blanks; no longer needed once a tab was seen.
    TableReading atBlanks_;
    // By mark_: a comma, then a semicolon once one was seen, then a tab.
    TableReading atMark_;
    char mark_ = ',';
    bool commasSeparate_ = false;
    std::vector<std::string_view> blankFields_;
    std::vector<std::string_view> markFields_;
};

void TableReadings::Take(std::string_view line, int number)
{
    if (mark_ != '\t' && line.find('\t') != std::string_view::npos) {
        atMark_ = std::move(atBlanks_);
        mark_ = '\t';
    } else if (mark_ == ',' && line.find(';') != std::string_view::npos) {
        atMark_ = atBlanks_;
        mark_ = ';';
    }
    const bool hasMark = line.find(mark_) != std::string_view::npos;
    if (mark_ != '\t' || !hasMark) {
        BlankSeparated(line, blankFields_);
        if (mark_ == ',' && hasMark && (blankFields_.size() < 2 || !std::all_of(blankFields_.begin(), blankFields_.end(), IsPlainNumber))) {
            commasSeparate_ = true;
        }
        for (std::string_view& field : blankFields_) {
            field = Unquoted(field);
        }
    }
    if (hasMark) {
        MarkedFields(line, mark_, markFields_);
    }
    atMark_.Take(hasMark ? markFields_ : blankFields_, number);
    if (mark_ != '\t') {
        atBlanks_.Take(blankFields_, number);
    }
}

ImportedProfile TableReadings::Finish(const std::string& fileName) &&
{
    const bool byMark = mark_ != ',' || commasSeparate_;
    return byMark ? std::move(atMark_).Finish(fileName) : std::move(atBlanks_).Finish(fileName);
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
            error = Quoted(ShownText(name)) + " is not a column: say depth or pressure, then speed, or temperature and salinity";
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
        error = Quoted(ShownText(text))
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
    const std::string shownName = EscapeControlCharacters(fileName);
    const auto refused = [&](const std::string& why) {
        ImportedProfile nothing;
        nothing.Messages.push_back(shownName + why);
        return nothing;
    };
    if (StartsAsUtf16(in)) {
        return refused(" is UTF-16 text, which this reader does not take: save it as plain (ASCII or UTF-8) text; nothing was imported.");
    }
    SkipByteOrderMark(in);
    TableReadings readings(options);
    TextLineReader lines(in);
    std::string text;
    while (lines.Next(text)) {
        const std::string_view trimmed = Trimmed(text);
        if (!trimmed.empty() && trimmed.front() != '#') {
            readings.Take(trimmed, lines.LinesRead());
        }
    }
    // What was read before would be only part of the table.
    switch (lines.Stop()) {
    case TextLinesEnd::LineTooLong:
        return refused(": line " + std::to_string(lines.LinesRead() + 1) + " is longer than " + MebibytesText(kMaxLineLength)
            + ", which no line of a profile table is; nothing was imported.");
    case TextLinesEnd::InputTooLarge:
        return refused(" is larger than " + MebibytesText(kMaxInputSize) + ", far more than any profile table holds; nothing was imported.");
    case TextLinesEnd::ReadError:
        return refused(" could not be read to its end.");
    case TextLinesEnd::NotYet:
    case TextLinesEnd::End:
        break;
    }
    return std::move(readings).Finish(shownName);
}

} // namespace varnok
