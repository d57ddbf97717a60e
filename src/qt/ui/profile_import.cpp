/*
 * Turns a table from a file or the clipboard into profile points and asks about its columns only
 * when the reader says it needs them. ImportIntoProfile drives this: it reads once with default
 * options, puts the question if needed and reads again with the answer. AskColumnsWithDialog is
 * the dialog form of that question. The reader and the question are passed in as functions, so one
 * path serves files and pasted text alike.
 */
#include "ui/profile_import.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace varnok {

namespace {

// With three or more columns the two-column orders are offered as well, after the longer ones; the
// first order is the one the dialog preselects.
std::vector<std::vector<ColumnRole>> ColumnOrders(int columnCount)
{
    using Role = ColumnRole;
    if (columnCount <= 2) {
        return {{Role::Depth, Role::Speed}, {Role::Speed, Role::Depth}};
    }
    return {{Role::Depth, Role::Temperature, Role::Salinity}, {Role::Pressure, Role::Temperature, Role::Salinity}, {Role::Depth, Role::Speed}, {Role::Speed, Role::Depth}};
}

// Adds a space after each comma for display. The text also serves to find the chosen order again,
// so no two orders may give the same text.
QString OrderText(const std::vector<ColumnRole>& roles)
{
    QString text = QString::fromStdString(ColumnRolesText(roles));
    text.replace(QLatin1Char(','), QStringLiteral(", "));
    return text;
}

} // namespace

std::string SystemClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard == nullptr ? std::string() : clipboard->text().toStdString();
}

std::vector<std::string> ProfileImportFilters()
{
    const std::string tables = "*.csv *.txt *.tsv *.cnv *.dat";
    const std::string environments = "*.env";
    return {
        "Profiles (" + tables + " " + environments + ")",
        "Profile tables and CTD casts (" + tables + ")",
        "Acoustics Toolbox environments (" + environments + ")",
        "All Files (*)",
    };
}

std::optional<ColumnOptions> AskColumnsWithDialog(QWidget* parent, int columnCount, const std::string& source)
{
    const std::vector<std::vector<ColumnRole>> orders = ColumnOrders(columnCount);
    QStringList items;
    for (const auto& order : orders) {
        items << OrderText(order);
    }
    bool accepted = false;
    const QString label
        = QStringLiteral("%1 has %2 columns and no header that names them.\nWhich column is which, from the first?").arg(QString::fromStdString(source)).arg(columnCount);
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Columns of the profile"), label, items, 0, false, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    ColumnOptions options;
    // The items stand in the same sequence as the orders, so the index of the chosen text picks
    // the roles; a text not found gives -1, which is raised to 0, the first order.
    options.Columns = orders[static_cast<std::size_t>(std::max<qsizetype>(items.indexOf(chosen), 0))];
    // Cancelling this second dialog drops the column choice too.
    if (options.Columns.front() == ColumnRole::Pressure) {
        const double latitude = QInputDialog::getDouble(
            parent, QStringLiteral("Latitude of the cast"), QStringLiteral("Latitude in degrees, for the depth of each pressure:"), options.Latitude, -90, 90, 2, &accepted);
        if (!accepted) {
            return std::nullopt;
        }
        options.Latitude = latitude;
    }
    return options;
}

bool ImportIntoProfile(const std::string& source, const std::function<ImportedProfile(const ColumnOptions& options)>& read, const ColumnQuestion& ask, MessageSink& messages,
    SoundSpeedProfile& profile)
{
    ImportedProfile imported = read(ColumnOptions{});
    if (imported.NeedsColumns) {
        const std::optional<ColumnOptions> options = ask(imported.ColumnCount, source);
        if (!options) {
            return false;
        }
        // The source is read a second time from its start, so read must bear being called twice.
        // The question is not repeated: a result without points now ends in the branch below.
        imported = read(*options);
    }
    if (!imported.HasPoints()) {
        const std::string why = imported.MessageText();
        messages.Show(why + (why.empty() ? "" : " ") + "The profile was kept.");
        return false;
    }
    if (!imported.Messages.empty()) {
        messages.Show(imported.MessageText());
    }
    return imported.HasPoints() && ApplyProfilePoints(imported.Points, profile).IsOk();
}

} // namespace varnok
