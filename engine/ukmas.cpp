/*
 * Turns a pair of heights into two concentrations by way of calibration points held as ratios.
 * LoadCalib empties the table, passes complete grid rows to AddRow and ends with Close, which
 * sorts the points and sets the ratio limits. SolveConc then refines a ratio, using the lines
 * FitLine stored or those SegmentLine draws between neighbouring points; in StraightMode 1 FitLine
 * must have run for both components first.
 */
#include "ukmas.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ansistring.h"
#include "fperror.h"
#include "numbers.h"
#include "strutil.h"

ukmas* Calib = new ukmas;
EngineSeams Seams;
char LastStatus[256];

void SetStatusText(const char* text) {
    CopyN(LastStatus, text, sizeof LastStatus - 1);
    if (Seams.status) Seams.status(text);
}

void ukmas::Empty() {
    Clear();
}

void ukmas::AddRow(double c1, double h1, double c2, double h2) {
    // Both concentrations are divisors below, so a row with either near zero is dropped without a
    // message.
    if (std::fabs(c1) <= kZero || std::fabs(c2) <= kZero) return;
    // Each quotient is checked before anything is stored, so a failing one leaves no
    // half-written point behind.
    double h1c1 = fp::Div(h1, c1), c2c1 = fp::Div(c2, c1);
    double h2c2 = fp::Div(h2, c2), c1c2 = fp::Div(c1, c2);
    if (!Append()) return;
    Current->H1byC1 = h1c1;
    Current->C2byC1 = c2c1;
    Current->H2byC2 = h2c2;
    Current->C1byC2 = c1c2;
}

void ukmas::Close() {
    SetKey("d", reinterpret_cast<unsigned char*>(Current) + offsetof(CalibPoint, C2byC1));
    Sort(1);
    First();
    // Taking the limits from the end points relies on the sort running upwards in C2byC1; points
    // added later need another Close.
    RatioMin = Current->C2byC1;
    Last();
    RatioMax = Current->C2byC1;
}

namespace {
void Take(const CalibPoint& p, int component, double& x, double& y) {
    x = component == 0 ? p.C2byC1 : p.C1byC2;
    y = component == 0 ? p.H1byC1 : p.H2byC2;
}
}  // namespace

bool ukmas::FitLine(int component) {
    using namespace fp;
    Rewind();
    double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, x, y;
    while (Next()) {
        Take(*Current, component, x, y);
        sx = Add(sx, x);
        sy = Add(sy, y);
        sxy = Add(sxy, Mul(x, y));
        sxx = Add(sxx, Mul(x, x));
        n += 1;
    }
    // For the points (1, 3) and (2, 5) det is 2*5 - 3*3 = 1, the intercept 8*5 - 3*13 = 1 and the
    // slope 2*13 - 3*8 = 2. Fewer than two points, or equal x values, bring det to zero and give
    // no line.
    double det = Sub(Mul(n, sxx), Mul(sx, sx));
    if (std::fabs(det) <= kZero) return false;
    double intercept = Div(Sub(Mul(sy, sxx), Mul(sx, sxy)), det);
    (component == 0 ? Intercept1 : Intercept2) = intercept;
    double slope = Div(Sub(Mul(n, sxy), Mul(sx, sy)), det);
    (component == 0 ? Slope1 : Slope2) = slope;
    double& dev = component == 0 ? MaxDev1 : MaxDev2;
    dev = 0;
    Rewind();
    while (Next()) {
        Take(*Current, component, x, y);
        double d = Mul(std::fabs(Div(Sub(y, Add(Mul(x, slope), intercept)), y)), 100);
        if (d > dev) dev = d;
    }
    return true;
}

bool ukmas::SegmentLine(double r, double& slope, double& intercept, double component) {
    using namespace fp;
    int comp = component == 0.0 ? 0 : 1;
    First();
    bool inside = !(r < RatioMin || r > RatioMax);
    CalibPoint a{}, b{};
    bool firstPair = true;
    if (inside) {
        Rewind();
        while (Next())
            if (Current->C2byC1 >= r) break;
        // With ratios 0.5, 1 and 2, r = 1.5 stops at 2: a is that point, b the one at 1. An r
        // equal to RatioMin stops at the first point, which has none before it, so the first pair
        // serves.
        if (Index > 1) {
            a = *Current;
            Prev();
            b = *Current;
            firstPair = false;
        }
    }
    if (firstPair) {
        First();
        a = *Current;
        Next();
        b = *Current;
    }
    double xa, ya, xb, yb;
    Take(a, comp, xa, ya);
    Take(b, comp, xb, yb);
    slope = Div(Sub(yb, ya), Sub(xb, xa));
    intercept = Sub(ya, Mul(xa, slope));
    return inside;
}

bool ukmas::SolveConc(double h1, double h2) {
    using namespace fp;
    double r = Div(h2, h1);
    double c1 = 0, c2 = 0;
    for (int round = 0; round < 20; ++round) {
        double s1, i1, s2, i2;
        if (StraightMode == 1) {
            s1 = Slope1, i1 = Intercept1, s2 = Slope2, i2 = Intercept2;
        } else {
            SegmentLine(r, s1, i1, 0.0);
            SegmentLine(r, s2, i2, 1.0);
        }
        if (std::fabs(s1) < kZero || std::fabs(s2) < kZero) return false;
        // The second line runs over C1/C2, hence s2 / r. Heights 10 and 20 start r at 2; slope 1
        // and intercept 3 give c1 = 10 / 5 = 2, slope 4 and intercept 2 give c2 = 20 / 4 = 5, and
        // the next round uses 2.5.
        c1 = Div(h1, Add(Mul(s1, r), i1));
        c2 = Div(h2, Add(Div(s2, r), i2));
        r = Div(c2, c1);
    }
    Conc1 = c1;
    Conc2 = c2;
    // A ratio outside the limits only warns: the results are already stored and the call still
    // succeeds.
    if (r < RatioMin || r > RatioMax)
        SetStatusText(Ansi("  Отношение концентраций выходит за границы калибровки!").c_str());
    else
        SetStatusText("");
    return true;
}

namespace {
// A calibration cell is read whole: the store keeps up to 62 characters, and cutting a
// long number would silently change its value.
constexpr int kCellBuf = 512;

void ReadCell(int col, int row, char* buf) {
    buf[0] = 0;
    if (Seams.cell) Seams.cell(col, row, buf, kCellBuf);
}
}  // namespace

bool RowComplete(int row) {
    char buf[kCellBuf + 6];
    int counted = 0;
    for (int col = 0; col < 4; ++col) {
        ReadCell(col, row, buf);
        DelSpaces(buf);
        if (buf[0]) ++counted;
    }
    return counted == 4;
}

void ukmas::LoadCalib() {
    Empty();
    int rows = Seams.rowCount ? Seams.rowCount() : 0;
    char buf[kCellBuf + 6];
    // Row 0 is passed over, so a row count of 11 reads rows 1 to 10.
    for (int r = 1; r < rows; ++r) {
        if (!RowComplete(r)) continue;
        double v[4];
        for (int col = 0; col < 4; ++col) {
            ReadCell(col, r, buf);
            DelSpaces(buf);
            ReplChar(buf, ',', '.');
            v[col] = ReadNumber(buf);
        }
        AddRow(v[0], v[1], v[2], v[3]);
    }
    Close();
}
