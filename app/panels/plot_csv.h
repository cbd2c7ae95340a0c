// The plotted history as CSV: one row a sample, oldest first, under a header row naming each
// column and its unit ("count" for a series without one).
#pragma once

#include <cstddef>
#include <string>

class PlotHistory;

// The scene's series (none when `scene` is null) beside the frame cost's. The two keep a sample
// a frame but the scene's pause while its world does, so each has its own number column and the
// shorter history's rows are empty at the start: the last row holds the newest of both.
std::string PlotCsvText(const PlotHistory* scene, const PlotHistory& cost);

// Writes it as the first free plots-N.csv of the working folder, never over a file; `name` gets
// the file's name. False with errno set when it could not, and then no file is left.
bool SavePlotCsv(const PlotHistory* scene, const PlotHistory& cost, char* name, size_t nameSize);
