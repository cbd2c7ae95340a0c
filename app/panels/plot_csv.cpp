/*
 * Puts two plot histories side by side as CSV text and saves it as a numbered file. Each history
 * gives a counter column and then one column per series. The rows are aligned at the end, so both
 * histories' last samples share the last row and the shorter one begins with empty cells. The text
 * is complete before the file is created.
 */
#include "app/panels/plot_csv.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include "app/panels/numbered_file.h"
#include "framework/plot_history.h"
#include "io/file_writer.h"

namespace {

void AppendHeader(std::string& text, const PlotHistory& history, const char* counter)
{
    text += counter;
    for (int i = 0; i < history.SeriesCount(); ++i) {
        const PlotSeries& s = history.Series(i);
        text += ',';
        text += s.name;
        text += " (";
        text += *s.unit ? s.unit : "count";
        text += ')';
    }
}

// Sample `sample` of the history, or empty cells where it has none.
void AppendCells(std::string& text, const PlotHistory& history, int sample)
{
    char cell[32];
    if (sample >= 0) {
        std::snprintf(cell, sizeof(cell), "%ld", history.Step(sample));
        text += cell;
    }
    for (int i = 0; i < history.SeriesCount(); ++i) {
        text += ',';
        // The comma is already written, so a missing sample still fills its columns and later ones
        // don't shift.
        if (sample < 0)
            continue;
        std::snprintf(cell, sizeof(cell), "%.9g", static_cast<double>(history.Value(i, sample)));
        text += cell;
    }
}

} // namespace

std::string PlotCsvText(const PlotHistory* scene, const PlotHistory& cost)
{
    const PlotHistory empty;
    const PlotHistory& own = scene ? *scene : empty;
    std::string text;
    AppendHeader(text, own, "step (n)");
    text += ',';
    AppendHeader(text, cost, "frame (n)");
    text += '\n';
    const int rows = own.Count() > cost.Count() ? own.Count() : cost.Count();
    for (int row = 0; row < rows; ++row) {
        // With 5 rows and 3 samples, row 0 asks for sample -2, which is left empty, and row 4 for
        // sample 2, the last.
        AppendCells(text, own, row - (rows - own.Count()));
        text += ',';
        AppendCells(text, cost, row - (rows - cost.Count()));
        text += '\n';
    }
    return text;
}

bool SavePlotCsv(const PlotHistory* scene, const PlotHistory& cost, char* name, size_t nameSize)
{
    const std::string text = PlotCsvText(scene, cost);
    const int fd = CreateNumberedFile("plots", "csv", name, nameSize);
    if (fd < 0)
        return false;
    bool written = WriteFully(fd, text.data(), text.size());
    // Kept here because close and unlink may overwrite errno before the caller reads it.
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // A half-written file is worse than none.
    if (!written) {
        ::unlink(name);
        errno = error;
    }
    return written;
}
