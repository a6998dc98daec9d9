#include "placement.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
constexpr int kGap = 8;

long long Area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

QRect Inside(QRect r, const QRect& available) {
    r.moveLeft(std::max(available.left(), std::min(r.left(), available.right() + 1 - r.width())));
    r.moveTop(std::max(available.top(), std::min(r.top(), available.bottom() + 1 - r.height())));
    return r;
}

// The places a window of this size may take, best first: beside the main window, then beside
// each other window, then along the screen's edges; each at the main window's top, at an other
// window's top, below or above it, or at the screen's top or bottom. Where there is less room
// than the size asks, down to least wide, the room's width.
std::vector<QRect> Places(const QRect& main, const QList<QRect>& others, const QSize& size,
                          int least, const QRect& available) {
    std::vector<QRect> obstacles{main};
    obstacles.insert(obstacles.end(), others.begin(), others.end());
    const int h = size.height();
    std::vector<int> ys{main.top()};
    for (const QRect& o : others)
        ys.insert(ys.end(), {o.top(), o.bottom() + 1 + kGap, o.top() - kGap - h});
    ys.insert(ys.end(), {available.top(), available.bottom() + 1 - h});
    // Left edges a window may start at, and right edges (one past) it may end at.
    std::vector<int> starts, ends;
    for (const QRect& o : obstacles) {
        starts.push_back(o.right() + 1 + kGap);
        ends.push_back(o.left() - kGap);
    }
    starts.push_back(available.left());
    ends.push_back(available.right() + 1);
    std::vector<QRect> places;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each edge with its own side's room: right of an obstacle, left of it.
        for (const int y : ys) {
            places.push_back(Inside(QRect(QPoint(starts[i], y), size), available));
            places.push_back(Inside(QRect(QPoint(ends[i] - size.width(), y), size), available));
        }
    }
    if (least < size.width()) {
        for (const int start : starts)
            for (const int end : ends) {
                const int room =
                    std::min(end, available.right() + 1) - std::max(start, available.left());
                if (room < least || room >= size.width()) continue;
                for (const int y : ys)
                    places.push_back(
                        Inside(QRect(QPoint(std::max(start, available.left()), y), QSize(room, h)),
                               available));
            }
    }
    return places;
}

struct Hidden {
    long long main = 0, others = 0;
    bool None() const { return main == 0 && others == 0; }
    bool operator<(const Hidden& o) const {
        return main != o.main ? main < o.main : others < o.others;
    }
};

Hidden HiddenBy(const QRect& r, const QRect& main, const QList<QRect>& others) {
    Hidden h;
    h.main = Area(r.intersected(main));
    for (const QRect& o : others) h.others += Area(r.intersected(o));
    return h;
}

// The widest free place, the first of the widest; a null rectangle when there is none.
QRect FreePlace(const QRect& main, const QList<QRect>& others, const QSize& size, int least,
                const QRect& available) {
    QRect best;
    for (const QRect& r : Places(main, others, size, least, available))
        if (HiddenBy(r, main, others).None() && r.width() > best.width()) best = r;
    return best;
}
}  // namespace

QRect PlaceBeside(QRect& main, const QSize& asked, const QRect& available, int minWidth,
                  const QList<QRect>& others) {
    const QSize size = asked.boundedTo(available.size());
    const int least = minWidth > 0 ? std::min(minWidth, size.width()) : size.width();
    if (const QRect r = FreePlace(main, others, size, least, available); !r.isNull()) return r;
    // Neither side has room: the main window goes to its nearer edge, the window beside it,
    // unless that puts the main window over another.
    QRect moved = main;
    const bool toLeft = main.center().x() <= available.center().x();
    moved.moveLeft(toLeft ? available.left() : available.right() + 1 - main.width());
    const bool clear = std::none_of(others.begin(), others.end(),
                                    [&](const QRect& o) { return o.intersects(moved); });
    if (moved != main && clear) {
        if (const QRect r = FreePlace(moved, others, size, least, available); !r.isNull()) {
            main = moved;
            return r;
        }
    }
    // No free place: where the window hides least of the main window, then of the others.
    QRect best;
    Hidden fewest;
    for (const QSize s : {size, QSize(least, size.height())})
        for (const QRect& r : Places(main, others, s, s.width(), available)) {
            const Hidden h = HiddenBy(r, main, others);
            if (best.isNull() || h < fewest) best = r, fewest = h;
        }
    return best;
}

bool RememberedPlaceStands(const QRect& frame, const QRect& mainFrame, const QRect& available,
                           const QList<QRect>& others) {
    return available.contains(frame) && !frame.intersects(mainFrame) &&
           std::none_of(others.begin(), others.end(),
                        [&](const QRect& o) { return frame.intersects(o); });
}

QList<QRect> OtherWindows(const QWidget* window, const QWidget* main) {
    QList<QRect> frames;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w != main && w->isVisible() && !w->isMinimized() &&
            w->windowType() == Qt::Window)
            frames << w->frameGeometry();
    return frames;
}

void PlaceWindowBeside(QWidget* window, QWidget* main, int minWidth) {
    const QScreen* screen = main->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4000, 4000);
    QSize extra = window->frameGeometry().size() - window->size();
    QPoint inset = window->geometry().topLeft() - window->frameGeometry().topLeft();
    if (extra.isEmpty()) {
        // A resizable window's frame may have a grip below that the main window has not: a
        // few pixels more, so that no edge leaves the screen.
        constexpr int kGrip = 8;
        extra = main->frameGeometry().size() - main->size() + QSize(0, kGrip);
        inset = main->geometry().topLeft() - main->frameGeometry().topLeft();
    }
    const QSize frame = window->size() + extra;
    if (frame.width() > available.width() || frame.height() > available.height())
        window->resize(window->size().boundedTo(available.size() - extra));
    QRect mainFrame = main->frameGeometry();
    const QRect r =
        PlaceBeside(mainFrame, window->size() + extra, available,
                    minWidth > 0 ? minWidth + extra.width() : 0, OtherWindows(window, main));
    // The main window first, when it had to make room.
    if (mainFrame != main->frameGeometry()) main->move(mainFrame.topLeft());
    // The window itself inside its frame: the frame's top-left is where it was placed.
    window->setGeometry(QRect(r.topLeft() + inset, r.size() - extra));
}

void ShowWindowBeside(QWidget* window, QWidget* main, int minWidth) {
    PlaceWindowBeside(window, main, minWidth);
    window->show();
    // The frame is the window manager's, known a moment after the window is mapped.
    QTimer::singleShot(kFramedAfterMs, window, [window, main = QPointer<QWidget>(main), minWidth] {
        if (main && window->isVisible()) PlaceWindowBeside(window, main, minWidth);
    });
}
