// What the sequence's window and its report read of a file, a mixture and a sample: one text
// for each, with decimal commas, so that the page says what the screen does.
#pragma once

#include <QString>
#include <QStringList>

#include "sequence.h"

// A height as measured: the number, with its u when the fit gave one ("30,508 ± 0,068");
// "—" when there is none.
QString HeightCell(const FileHeights& f, int k);
// A mixture's mean height with its u: "2,5794 ± 0,51"; the height alone when u is 0.
QString MeanCell(const MixtureRow& r, int k);
// Where both heights came from: "сигнал", or "H1: таблица пиков, H2: сигнал".
QString SourceCell(const FileHeights& f);
// A result with its U: "2,96 ± 0,13"; "—" when there is none.
QString ResultCell(const SampleResult& s, int k);
// How a pair of windows reads: each window and its source, a line each.
QString WindowsText(const SequenceWindows& w);
